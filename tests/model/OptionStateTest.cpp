#include "model/OptionState.h"
#include "TestSupport.h"
#include "model/GroupScan.h"
#include "model/OptionsManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each case reads one option, then writes it as Enable. Where the comment names the literal
// reading, the line-search rules "first line that contains the name with a define at the define
// position" and "first line that contains the exact define text" would get it wrong.
struct StateCase {
    const char* Label;
    std::vector<std::string> Lines;
    std::string Name;
    bool Nested;
    bool ExpectedEnabled;
    bool Enable;
    std::vector<std::string> ExpectedAfter;
};
CORVALA_PRINT_LABEL(StateCase)

class OptionState : public testing::TestWithParam<StateCase> {};

TEST_P(OptionState, ReadsAndRewritesOnlyTheOwnDefineLine) {
    const StateCase& Case = GetParam();
    RawTextBuffer Buffer = RawTextBuffer::FromLines(Case.Lines);
    EXPECT_EQ(IsOptionEnabled(Buffer, Case.Name, Case.Nested), Case.ExpectedEnabled);
    SetOptionState(Buffer, Case.Name, Case.Enable, Case.Nested);
    EXPECT_EQ(Buffer.CopyLines(), Case.ExpectedAfter);
}

using Lines = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionState,
    testing::Values(
        StateCase{"Enabled", {"{$define Foo}"}, "Foo", false, true, false, {"{.$define Foo}"}},
        StateCase{"DisabledNested", {"  {.$define Foo}"}, "Foo", true, false, true, {"  {$define Foo}"}},
        StateCase{
            "NestedQueryPassesOverUnnested", {"{$define Foo}"}, "Foo", true, false, true, {"{$define Foo}"}},
        StateCase{"UnnestedQueryPassesOverNested",
                  {"  {$define Foo}"},
                  "Foo",
                  false,
                  false,
                  false,
                  {"  {$define Foo}"}},
        // literal: FooBar's line decides (true), so a Save of the read state enables Foo
        StateCase{"LongerNameAboveDoesNotDecide",
                  {"{$define FooBar}", "{.$define Foo}"},
                  "Foo",
                  false,
                  false,
                  false,
                  {"{$define FooBar}", "{.$define Foo}"}},
        StateCase{"CommentNamingTheOptionDoesNotDecide",
                  {"{Foo starts here}", "{$define Foo}"},
                  "Foo",
                  false,
                  true,
                  true,
                  {"{Foo starts here}", "{$define Foo}"}},
        // literal: the comment is replaced as a whole by the define line
        StateCase{"CommentQuotingTheDefineIsNotRewritten",
                  {"{Write {.$define Foo} to turn it off}", "{$define Foo}"},
                  "Foo",
                  false,
                  true,
                  false,
                  {"{Write {.$define Foo} to turn it off}", "{.$define Foo}"}},
        // literal: read as disabled, so a Save flips it off
        StateCase{"OneSpaceIndentReadFromItsState",
                  {" {$define Foo}"},
                  "Foo",
                  false,
                  true,
                  true,
                  {"{$define Foo}"}},
        StateCase{
            "TabIndentReadFromItsState", {"\t{$define Foo}"}, "Foo", false, true, true, {"{$define Foo}"}},
        StateCase{"ThreeSpacesNestedReadFromItsState",
                  {"   {$define Foo}"},
                  "Foo",
                  true,
                  true,
                  true,
                  {"  {$define Foo}"}},
        // literal: the trailing note is dropped
        StateCase{"TrailingTextKept",
                  {"{$define Foo} { keep me }  "},
                  "Foo",
                  false,
                  true,
                  false,
                  {"{.$define Foo} { keep me }  "}},
        StateCase{"UpperOfTwoDecidesAndIsRewritten",
                  {"{.$define Foo}", "{$define Foo}"},
                  "Foo",
                  false,
                  false,
                  true,
                  {"{$define Foo}", "{$define Foo}"}},
        StateCase{"TwoSpacesBeforeName", {"{$define  Foo}"}, " Foo", false, true, false, {"{.$define  Foo}"}},
        // the scan's name holds the directive, so a rewrite would rename the option: read, never rewritten
        StateCase{"TabBeforeNameIsReadButNotRewritten",
                  {"{$define\tFoo}"},
                  "{$define\tFoo",
                  false,
                  true,
                  false,
                  {"{$define\tFoo}"}},
        // a blank must end the directive; before, the glued line read on and blocked the rewrite of B
        StateCase{"GluedDirectiveAboveDoesNotDecide",
                  {"{$defineA B}", "{.$define B}"},
                  "B",
                  false,
                  false,
                  true,
                  {"{$defineA B}", "{$define B}"}},
        StateCase{"GluedDisabledDirectiveAboveDoesNotDecideNested",
                  {"  {.$defineA B}", "  {$define B}"},
                  "B",
                  true,
                  true,
                  false,
                  {"  {.$defineA B}", "  {.$define B}"}},
        // the scan names the line "{$defineX", which no directive of the line defines
        StateCase{
            "GluedDirectiveIsNobodysLine", {"{$defineX}"}, "{$defineX", false, false, true, {"{$defineX}"}},
        // the scan names B, the define names A: the tab's exception ends at a space
        StateCase{"TabThenSpaceDoesNotDecideTheLaterName",
                  {"{$define\tA B}", "{.$define B}"},
                  "B",
                  false,
                  false,
                  true,
                  {"{$define\tA B}", "{$define B}"}},
        StateCase{"MissingReadsDisabledAndChangesNothing",
                  {"{$define Bar}"},
                  "Foo",
                  false,
                  false,
                  true,
                  {"{$define Bar}"}},
        StateCase{"OtherDirectiveFirstIsNoDefineLine",
                  {"{$ifdef Wrap}{$define Inner}"},
                  "Wrap",
                  false,
                  false,
                  true,
                  {"{$ifdef Wrap}{$define Inner}"}},
        StateCase{"EmptyNameHasNoLine", {"{$define NoBrace"}, "", false, false, false, {"{$define NoBrace"}},
        // literal: the nested row's Save re-indents the unnested line above it
        StateCase{"NestedRowKeepsToItsOwnLine",
                  {"{$define Foo}", "  {.$define Foo}"},
                  "Foo",
                  true,
                  false,
                  true,
                  {"{$define Foo}", "  {$define Foo}"}}),
    [](const testing::TestParamInfo<StateCase>& Info) { return std::string(Info.param.Label); });

TEST(OptionState, SavingTheReadStateOfEveryFixtureOptionChangesNoByte) {
    const std::string Bytes = ReadAll(FixturePath("SampleOptions.inc"));
    RawTextBuffer Buffer = RawTextBuffer::FromBytes(Bytes);
    TOptionsManager Manager;
    WalkOptionGroups(Buffer, DefaultGroupNames(), DefaultGroupDelimiter, Manager);
    std::size_t Count = 0;
    for (const auto& Group : Manager.Groups())
        for (const RegisteredOption& Entry : Group->Options()) {
            SetOptionState(Buffer, Entry.Name, IsOptionEnabled(Buffer, Entry.Name, Entry.IsNested()),
                           Entry.IsNested());
            ++Count;
        }
    EXPECT_EQ(Count, 16u);
    EXPECT_EQ(Buffer.ToBytes(), Bytes);
}

TEST(OptionState, FixtureStatesAndOneToggle) {
    RawTextBuffer Buffer = RawTextBuffer::FromBytes(ReadAll(FixturePath("SampleOptions.inc")));
    EXPECT_TRUE(IsOptionEnabled(Buffer, "WideMovesEverywhere", false));
    EXPECT_FALSE(IsOptionEnabled(Buffer, "WideMoves", false));
    EXPECT_TRUE(IsOptionEnabled(Buffer, "FillFreedBlocksCheck", true));
    const int Line = FindDefineLine(Buffer, "ReportLeaksByClass", true);
    ASSERT_GE(Line, 0);
    const RawTextBuffer Before = Buffer;
    SetOptionState(Buffer, "ReportLeaksByClass", true, true);
    EXPECT_EQ(Buffer.Line(static_cast<std::size_t>(Line)), "  {$define ReportLeaksByClass}");
    Buffer.SetLine(static_cast<std::size_t>(Line), std::string(Before.Line(static_cast<std::size_t>(Line))));
    EXPECT_EQ(Buffer.ToBytes(), Before.ToBytes());
}

} // namespace
