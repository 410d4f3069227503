#include "platform/DisplayText.h"

#include <gtest/gtest.h>

TEST(DisplayText, Utf8ElseLatin1AndCutAtACharacter) {
    EXPECT_EQ(DisplayText("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(DisplayText("caf\xe9"), QString::fromLatin1("caf\xe9"));
    EXPECT_EQ(DisplayText("abc", 3), "abc");
    EXPECT_EQ(DisplayText("abcd", 3), QString("abc") + QChar(0x2026));
    // a cut inside "é" backs off to before it, so the text stays UTF-8
    EXPECT_EQ(DisplayText("ab\xc3\xa9z", 3), QString("ab") + QChar(0x2026));
}

// The one text the page, Find and the tool show for an option: joined lines, decoded, cut only for the
// window.
TEST(DisplayText, AnOptionsDescriptionIsItsLinesJoinedAndCutOnlyForTheWindow) {
    const std::string Long(ShownDescriptionBytes + 10, 'x');
    const struct {
        const char* Label;
        std::vector<std::string> Lines;
        std::string Bytes;
        QString Window;
    } Cases[] = {
        {"none", {}, "", ""},
        {"one line", {"Pads blocks."}, "Pads blocks.", "Pads blocks."},
        {"lines joined by line breaks", {"One.", "", "Two."}, "One.\n\nTwo.", "One.\n\nTwo."},
        {"empty lines before the first text are dropped", {"", "Text."}, "Text.", "Text."},
        {"Latin-1 decoded, the bytes kept", {"caf\xe9"}, "caf\xe9", QString::fromLatin1("caf\xe9")},
        {"too long for the window", {Long}, Long, QString(ShownDescriptionBytes, 'x') + QChar(0x2026)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        EXPECT_EQ(DescriptionBytes(C.Lines), C.Bytes);
        EXPECT_EQ(ShownDescription(C.Lines), C.Window);
        EXPECT_EQ(ShownDescription(C.Lines, std::string::npos), DisplayText(C.Bytes)) << "whole for the tool";
    }
    EXPECT_EQ(ShownOptionName(std::string(ShownNameBytes + 1, 'n')),
              QString(ShownNameBytes, 'n') + QChar(0x2026));
}
