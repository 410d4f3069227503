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

// The search over the whole file gives what std::string_view::find gives, wherever the part lies: across
// the sixteen- and thirty-two-byte steps, at the very end, after a near miss that shares its first and last
// bytes, and from every start.
TEST(TextMatch, FindFromAgreesWithFindEverywhere) {
    for (const std::string_view Part : {"$define", "ab", "a-a", "---Beta Options---"}) {
        const std::string NearMiss =
            std::string(1, Part.front()) + std::string(Part.size() - 2, '.') + std::string(1, Part.back());
        for (std::size_t Size = 0; Size < 90; Size += 7)
            for (std::size_t Place = 0; Place <= Size; Place += 3) {
                std::string Text(Size, 'x');
                Text.replace(Place / 2, 0, NearMiss);
                Text.replace(Place, 0, Part);
                for (std::size_t From = 0; From <= Text.size() + 1; ++From)
                    ASSERT_EQ(FindFrom(Text, Part, From), std::string_view(Text).find(Part, From))
                        << Part << " in " << Text << " from " << From;
            }
    }
    EXPECT_EQ(FindFrom("abc", "", 1), 1u);
    EXPECT_EQ(FindFrom(std::string(64, 'a'), "a", 5), 5u);
}
