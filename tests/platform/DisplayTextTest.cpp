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
