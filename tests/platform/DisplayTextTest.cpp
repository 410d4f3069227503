#include "platform/DisplayText.h"
#include "platform/DisplayUtf8.h"

#include <QStringDecoder>
#include <gtest/gtest.h>
#include <random>

namespace {

const std::string Ellipsis = "\xe2\x80\xa6";

// How Qt itself reads bytes for display: its decoder, and Latin-1 wherever that finds an error.
QString QtReading(std::string_view Bytes) {
    QStringDecoder Decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QByteArrayView View(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    QString Text = Decoder(View);
    return Decoder.hasError() ? QString::fromLatin1(View) : Text;
}

// Every string of up to three bytes over the bytes where decoders go wrong: leads of each length, the
// edges of the continuation range, the first bytes of overlong forms, surrogates, the byte order mark and
// what lies past U+10FFFF; then longer random strings of them.
std::vector<std::string> HardBytes() {
    const std::string Alphabet = std::string("A\x7f\x80\x8f\x90\x9f\xa0\xbb\xbf\xc0\xc1\xc2\xdf\xe0\xed\xef"
                                             "\xf0\xf4\xf5\xff") +
                                 '\0';
    std::vector<std::string> Found = {""};
    for (std::size_t From = 0, Length = 0; Length < 3; ++Length) {
        const std::size_t To = Found.size();
        for (std::size_t I = From; I < To; ++I)
            for (const char C : Alphabet)
                Found.push_back(Found[I] + C);
        From = To;
    }
    std::mt19937 Random(7);
    for (int N = 0; N < 20000; ++N) {
        std::string S(Random() % 12, ' ');
        for (char& C : S)
            C = Alphabet[Random() % Alphabet.size()];
        Found.push_back(S);
        Found.push_back("\xef\xbb\xbf" + S);
    }
    return Found;
}

} // namespace

TEST(DisplayText, Utf8ElseLatin1AndCutAtACharacter) {
    const struct {
        const char* Label;
        std::string Bytes;
        std::size_t MaxBytes;
        std::string Shown;
    } Cases[] = {
        {"UTF-8 as it is", "caf\xc3\xa9", std::string::npos, "caf\xc3\xa9"},
        {"else Latin-1", "caf\xe9", std::string::npos, "caf\xc3\xa9"},
        {"one bad byte makes all of it Latin-1", "\xc3\xa9t\xe9", std::string::npos,
         "\xc3\x83\xc2\xa9t\xc3\xa9"},
        {"a sequence cut off by the end is not UTF-8", "ab\xe2\x82", std::string::npos, "ab\xc3\xa2\xc2\x82"},
        {"a byte order mark before UTF-8 is not shown", "\xef\xbb\xbfName", std::string::npos, "Name"},
        {"in Latin-1 it is three characters", "\xef\xbb\xbfN\xe9", std::string::npos,
         "\xc3\xaf\xc2\xbb\xc2\xbfN\xc3\xa9"},
        {"no longer than the most", "abc", 3, "abc"},
        {"longer is cut and marked", "abcd", 3, "abc" + Ellipsis},
        {"a cut inside a character backs off before it", "ab\xc3\xa9z", 3, "ab" + Ellipsis},
        {"the part kept decides how it reads", "a\xe9\xc3\xa9z", 2, "a\xc3\xa9" + Ellipsis},
        {"a Latin-1 tail cut off leaves UTF-8", "a\xc3\xa9z\xe9", 4, "a\xc3\xa9z" + Ellipsis},
        {"nothing kept", "\xc3\xa9", 1, Ellipsis},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        EXPECT_EQ(DisplayUtf8(C.Bytes, C.MaxBytes), C.Shown);
        EXPECT_EQ(DisplayText(C.Bytes, C.MaxBytes), QString::fromUtf8(C.Shown))
            << "the window shows the same";
    }
}

// The tool prints what the window shows, and both read bytes as Qt does.
TEST(DisplayText, TheToolAndTheWindowReadBytesAsQtDoes) {
    for (const std::string& Bytes : HardBytes()) {
        const QString Qt = QtReading(Bytes);
        ASSERT_EQ(DisplayText(Bytes), Qt) << testing::PrintToString(Bytes);
        ASSERT_EQ(DisplayUtf8(Bytes), Qt.toUtf8().toStdString()) << testing::PrintToString(Bytes);
        for (std::size_t Max = 0; Max < Bytes.size(); ++Max)
            ASSERT_EQ(DisplayUtf8(Bytes, Max), DisplayText(Bytes, Max).toUtf8().toStdString())
                << testing::PrintToString(Bytes) << " cut at " << Max;
    }
}

// A path or a message naming one is shown with a replacement mark for each byte Qt cannot read, in the
// window as in the tool.
TEST(DisplayText, PathsReadAsQtReadsThem) {
    EXPECT_EQ(ValidUtf8("/tmp/caf\xc3\xa9.inc"), "/tmp/caf\xc3\xa9.inc");
    EXPECT_EQ(ValidUtf8("/tmp/caf\xe9.inc"), "/tmp/caf\xef\xbf\xbd.inc");
    EXPECT_EQ(ValidUtf8("a\xf0\x9f\x98"), "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd")
        << "each byte of a cut-off one";
    for (const std::string& Bytes : HardBytes())
        ASSERT_EQ(ValidUtf8(Bytes), DisplayPath(Bytes).toUtf8().toStdString())
            << testing::PrintToString(Bytes);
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
