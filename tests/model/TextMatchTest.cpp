#include "model/TextMatch.h"

#include <gtest/gtest.h>

TEST(TextMatch, SearchIsLeftmostCaseSensitiveAndFindsNothingForEmptyText) {
    EXPECT_EQ(FindText("a{$define}{$define}", "{$define"), 2u);
    EXPECT_EQ(FindText("{$DEFINE X}", "{$define"), 0u);
    EXPECT_EQ(FindText("anything", ""), 0u);
    EXPECT_EQ(FindText("", ""), 0u);
}

TEST(TextMatch, TrimRemovesCodesZeroToThirtyTwoOnly) {
    const std::string Text = std::string("\0\t\r\n \x1f", 6) + "a b" + std::string(" \x20\x01", 3);
    EXPECT_EQ(TrimText(Text), "a b");
    EXPECT_EQ(TrimText("\x7f"
                       "a\xa0"),
              "\x7f"
              "a\xa0");
    EXPECT_EQ(TrimText("   "), "");
}

TEST(TextMatch, CaseFoldingTouchesOnlyAsciiLetters) {
    EXPECT_TRUE(SameTextAscii("Memory Leak Reporting", "MEMORY leak rEPORTING"));
    EXPECT_FALSE(SameTextAscii("\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89")); // é vs É in UTF-8
    EXPECT_FALSE(SameTextAscii("\xe9", "\xc9"));                           // é vs É in Latin-1
    EXPECT_FALSE(SameTextAscii("[", "{"));
    EXPECT_TRUE(SameTextAscii("", ""));
    EXPECT_FALSE(SameTextAscii("", " "));
}

TEST(TextMatch, CutBeforeAbsentCharacterIsEmpty) {
    EXPECT_EQ(CutBefore("Name}rest}", '}'), "Name");
    EXPECT_EQ(CutBefore("Name", '}'), "");
}
