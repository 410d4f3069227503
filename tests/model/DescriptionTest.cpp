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

// Where the text differs from what the literal rule of walking up to a "{" at the define position
// gave, the comment above the row says what that was.
INSTANTIATE_TEST_SUITE_P(
    Cases, Description,
    testing::Values(
        // the brace at the define position is markup even with text before it, which stays
        DescriptionCase{"TextBeforeTheBraceAtTheDefinePosition",
                        {"x {about it.}", "  {$define Foo}"},
                        "Foo",
                        true,
                        {"x  about it."}},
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
        // literal: "Only line.}"
        DescriptionCase{
            "OneLineCommentLosesBothBraces", {"{Only line.}", "{$define Foo}"}, "Foo", false, {"Only line."}},
        // literal: "Spaced out. }", the brace not being the line's last byte
        DescriptionCase{"ClosingBraceBeforeTrailingBlanks",
                        {"{ Spaced out. }  \t", "{$define Foo}"},
                        "Foo",
                        false,
                        {"Spaced out."}},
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
        // literal: "{Top comment {$define Parent {Child comment", up through the parent
        DescriptionCase{"NestedCommentAtPositionOneEndsAtItsFirstLine",
                        {"{Top comment}", "{$define Parent}", "{Child comment}", "  {$define Child}"},
                        "Child",
                        true,
                        {"Child comment"}},
        // literal: "{Header." then "{Child first second.", up to the top
        DescriptionCase{"NestedCommentAtPositionOneDoesNotReachTheHeader",
                        {"{Header.}", "", "{Child first", "second.}", "", "  {$define Child}"},
                        "Child",
                        true,
                        {"Child first second."}},
        // literal: "$define Other}"
        DescriptionCase{
            "DefineDirectlyAboveGivesNothing", {"{$define Other}", "{$define Foo}"}, "Foo", false, {}},
        // literal: ".$define Other} plain words"
        DescriptionCase{"DisabledDefineAboveEndsTheWalk",
                        {"{About Other.}", "{.$define Other}", "plain words", "{$define Foo}"},
                        "Foo",
                        false,
                        {"plain words"}},
        // literal: ".$define Sibling}"
        DescriptionCase{
            "NestedSiblingDefineAbove", {"  {.$define Sibling}", "  {$define Child}"}, "Child", true, {}},
        // literal: "$define Parent} {Child." then "{$define Child", through the nested option above
        DescriptionCase{
            "NestedDefineAboveAnOptionWithoutComment",
            {"{Parent.}", "{$define Parent}", "  {Child.}", "  {$define Child}", "{$define Next}"},
            "Next",
            false,
            {}},
        // literal: "$define Other} {Indented note."
        DescriptionCase{"IndentedCommentLosesItsBraces",
                        {"{$define Other}", "  {Indented note.}", "{$define Foo}"},
                        "Foo",
                        false,
                        {"Indented note."}},
        // before: "$define B"
        DescriptionCase{"DefineWithoutBraceAboveIsNotText", {"{$define B", "{$define C}"}, "C", false, {}},
        // before: "About B." then ".$define B", the walk passing the indented line
        DescriptionCase{"IndentedDisabledDefineWithoutBraceEndsTheWalk",
                        {"{About B.}", "  {.$define B", "{$define C}"},
                        "C",
                        false,
                        {}},
        // before: the glued line was B's define line, so nothing was shown
        DescriptionCase{"GluedDirectiveIsNotTheDefineLine",
                        {"{$defineA B}", "{About B.}", "{.$define B}"},
                        "B",
                        false,
                        {"About B."}},
        DescriptionCase{"GluedDirectiveAboveEndsTheWalk",
                        {"{About A.}", "{$defineA B}", "plain words", "{$define C}"},
                        "C",
                        false,
                        {"plain words"}},
        DescriptionCase{
            "QuotedDefineInTheCommentIsText",
            {"{Traces every call.", "Needs the {$define Logging} switch too.", "Slow.}", "{$define Trace}"},
            "Trace",
            false,
            {"Traces every call.", "Needs the {$define Logging} switch too.", "Slow."}},
        DescriptionCase{"WalkEndsAtTheTop",
                        {"no brace here", "plain words.", "{$define Foo}"},
                        "Foo",
                        false,
                        {"no brace here plain words."}},
        DescriptionCase{"DefineOnFirstLine", {"{$define Foo}", "{Below}"}, "Foo", false, {}},
        DescriptionCase{"NoDefineLine", {"{Comment}", "{$define Bar}"}, "Foo", false, {}},
        // literal: FooBar's line is found first and its comment shown; by the own line, "About Foo.}"
        DescriptionCase{"LongerNameAboveIsNotTheDefineLine",
                        {"{About FooBar.}", "{$define FooBar}", "{About Foo.}", "{$define Foo}"},
                        "Foo",
                        false,
                        {"About Foo."}}),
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
    GetOptionDescription(Buffer, "BigSteps", Lines, false);
    EXPECT_EQ(Lines, (std::vector<std::string>{
                         "Ask the system for memory in big steps to cut the number of calls."}));
}

} // namespace
