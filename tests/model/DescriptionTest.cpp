#include "model/Description.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct DescriptionCase {
    const char* Label;
    std::vector<std::string> Lines;
    std::string Name;
    bool Nested;
    std::vector<std::string> Expected;
};
CORVALA_PRINT_LABEL(DescriptionCase)

class Description : public testing::TestWithParam<DescriptionCase> {};

TEST_P(Description, IsTheCommentAboveTheOwnDefineLine) {
    const DescriptionCase& Case = GetParam();
    const RawTextBuffer Buffer = RawTextBuffer::FromLines(Case.Lines);
    std::vector<std::string> Lines{"left over from the previous row"};
    GetOptionDescription(Buffer, Case.Name, Lines, Case.Nested);
    EXPECT_EQ(Lines, Case.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Description,
    testing::Values(
        DescriptionCase{"BreakOnlyAfterADot",
                        {"{First line.", "second line", "third line.}", "{$define Foo}"},
                        "Foo",
                        false,
                        {"First line.", "second line third line."}},
        DescriptionCase{"EveryDotBreaks",
                        {"{One.", "Two.", "Three}", "{$define Foo}"},
                        "Foo",
                        false,
                        {"One.", "Two.", "Three"}},
        DescriptionCase{"OneLineCommentKeepsItsClosingBrace",
                        {"{Only line}", "{$define Foo}"},
                        "Foo",
                        false,
                        {"Only line}"}},
        DescriptionCase{"BlankLinesAddNothingAndDoNotStop",
                        {"{Alpha", "", "  beta}", "", "{$define Foo}"},
                        "Foo",
                        false,
                        {"Alpha beta"}},
        DescriptionCase{
            "NestedStopsAtBraceInPositionThree",
            {"{Parent.}", "{$define Parent}", "  {Child comment.", "  more}", "  {.$define Child}"},
            "Child",
            true,
            {"Child comment.", "more"}},
        DescriptionCase{"NestedCommentAtPositionOneWalksToTheTop",
                        {"{Top comment}", "{$define Parent}", "{Child comment}", "  {$define Child}"},
                        "Child",
                        true,
                        {"{Top comment {$define Parent {Child comment"}},
        DescriptionCase{
            "DefineDirectlyAbove", {"{$define Other}", "{$define Foo}"}, "Foo", false, {"$define Other}"}},
        DescriptionCase{"WalkEndsAtTheTop",
                        {"no brace here", "plain words.", "{$define Foo}"},
                        "Foo",
                        false,
                        {"no brace here plain words."}},
        DescriptionCase{"DefineOnFirstLine", {"{$define Foo}", "{Below}"}, "Foo", false, {}},
        DescriptionCase{"NoDefineLine", {"{Comment}", "{$define Bar}"}, "Foo", false, {}},
        // literal: FooBar's line is found first and its comment shown
        DescriptionCase{"LongerNameAboveIsNotTheDefineLine",
                        {"{About FooBar.}", "{$define FooBar}", "{About Foo.}", "{$define Foo}"},
                        "Foo",
                        false,
                        {"About Foo.}"}}),
    [](const testing::TestParamInfo<DescriptionCase>& Info) { return std::string(Info.param.Label); });

TEST(Description, FixtureNestedOption) {
    const RawTextBuffer Buffer = RawTextBuffer::FromBytes(ReadAll(FixturePath("SampleOptions.inc")));
    std::vector<std::string> Lines;
    GetOptionDescription(Buffer, "RoundToSixteenPages", Lines, true);
    EXPECT_EQ(Lines,
              (std::vector<std::string>{
                  "Round large requests to a page instead. Only read when RoundToSixteen is defined."}));
    GetOptionDescription(Buffer, "RoundToSixteen", Lines, false);
    EXPECT_EQ(Lines,
              (std::vector<std::string>{"Round every request up to the next multiple of sixteen bytes.",
                                        "This wastes a little space but keeps vector code happy."}));
}

} // namespace
