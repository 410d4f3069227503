/*
 * Checks which options a walk over a text buffer registers, under which group and in which order.
 * Scan runs WalkOptionGroups into a manager, and Describe flattens that manager into one string,
 * so an expectation is a single string comparison. The table cases go through both, first on a
 * buffer built from lines, then on loaded bytes, then on the loaded buffer with its lines
 * rewritten. Two further tests check how a heading's name becomes the registered name and how the
 * fixture file scans with the default groups.
 */
#include "model/GroupScan.h"
#include "TestSupport.h"
#include "model/OptionsManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// "Group[A *B]" per group in registration order; * marks a nested option.
std::string Describe(const TOptionsManager& Manager) {
    std::string Text;
    for (const auto& Group : Manager.Groups()) {
        if (!Text.empty())
            Text += ' ';
        Text += Group->GroupName + "[";
        // A flag rather than a look at Text, since a registered name can be empty: Wrap, an empty
        // name and Trailing give "Wrap  Trailing", where the two blanks show the empty entry.
        bool First = true;
        for (const RegisteredOption& Entry : Group->Options()) {
            ((Text += First ? "" : " ") += Entry.IsNested() ? "*" : "") += Entry.Name;
            First = false;
        }
        Text += "]";
    }
    return Text;
}

std::string Scan(const RawTextBuffer& Buffer, const std::vector<std::string>& Groups,
                 const std::string& Delimiter = DefaultGroupDelimiter) {
    // New for each call, because a repeated define is registered again: a manager kept across
    // calls would turn Alpha[A] into Alpha[A A] on the second scan.
    TOptionsManager Manager;
    WalkOptionGroups(Buffer, Groups, Delimiter, Manager);
    return Describe(Manager);
}

struct ScanCase {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the table
    // and made of letters, digits and underscores.
    const char* Label;
    std::vector<std::string> Lines;
    // Order matters: a group's section ends at the heading of the next name in this list, whatever
    // order the text has. With Alpha listed before Beta and the text the other way round, the
    // search for Alpha ends at Beta's heading and both defines land in Beta, giving Beta[B A].
    std::vector<std::string> Groups;
    // Ends the last group's section. An empty one matches no line, so the last group then runs to
    // the end of the buffer.
    std::string Delimiter;
    // In the form Describe gives. A group that gets no option does not appear, so a walk that
    // registers nothing expects an empty string.
    std::string Expected;
};
CORVALA_PRINT_LABEL(ScanCase)

class GroupScan : public testing::TestWithParam<ScanCase> {};

// The same lines as loaded with each kind of break, and with every line rewritten as it was, so that the
// walk reads them one by one rather than searching the loaded text.
TEST_P(GroupScan, Registers) {
    const ScanCase& Case = GetParam();
    const RawTextBuffer Buffer = RawTextBuffer::FromLines(Case.Lines);
    EXPECT_EQ(Scan(Buffer, Case.Groups, Case.Delimiter), Case.Expected);
    for (const std::string Break : {"\n", "\r\n", "\r"}) {
        std::string Bytes;
        // The last line gets a break too. A case without lines leaves Bytes empty, which must
        // still scan to an empty string.
        for (const std::string& Line : Case.Lines)
            Bytes += Line + Break;
        RawTextBuffer Loaded = RawTextBuffer::FromBytes(Bytes);
        EXPECT_EQ(Scan(Loaded, Case.Groups, Case.Delimiter), Case.Expected) << "loaded with breaks";
        for (std::size_t I = 0; I < Loaded.LineCount(); ++I)
            Loaded.SetLine(I, std::string(Loaded.Line(I)));
        EXPECT_EQ(Scan(Loaded, Case.Groups, Case.Delimiter), Case.Expected) << "rewritten";
    }
}

const std::vector<std::string> AB = {"Alpha Options", "Beta Options"};
// Three names, so that a heading in the middle can be missing. Without Beta's heading, Alpha runs
// past Gamma's to the end of the text and takes A, C and Last; Beta and Gamma then each begin on
// that last line and register Last again.
const std::vector<std::string> ABC = {"Alpha Options", "Beta Options", "Gamma"};
const std::string Delim = "---Option Grouping---";

// NameShapes pins how a name is cut: from after the line's first space to the first closing brace.
// Two spaces leave " Spaced", a tab leaves the whole "{$define\tTabbed", the ifdef line gives
// Wrap, and a line without a closing brace gives an empty name. Indentation pins nesting: two or
// three leading spaces nest, while one space, a tab, or a tab followed by two spaces do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupScan,
    testing::Values(
        ScanCase{"EmptyBuffer", {}, AB, Delim, ""},
        ScanCase{"MoreDashesStillMatch",
                 {"{-------Alpha Options-------}", "{$define A}", "{-----Beta Options----}", "{.$define B}",
                  "{---Option Grouping---}", "{$define Late}"},
                 AB,
                 Delim,
                 "Alpha[A] Beta[B]"},
        ScanCase{"HeadingInOtherCaseDoesNotMatch", {"{---alpha options---}", "{$define A}"}, AB, Delim, ""},
        ScanCase{"HeadingWithSpacesDoesNotMatch", {"{--- Alpha Options ---}", "{$define A}"}, AB, Delim, ""},
        ScanCase{"NameShapes",
                 {"---Alpha Options---", "{$define  Spaced}", "{$define\tTabbed}",
                  "{$ifdef Wrap}{$define Inner}", "{$define NoBrace", "{$define Trailing} {a note}",
                  "{.$define Off}"},
                 {"Alpha Options"},
                 Delim,
                 "Alpha[ Spaced {$define\tTabbed Wrap  Trailing Off]"},
        ScanCase{"Indentation",
                 {"---Alpha Options---", " {$define One}", "\t{$define Tab}", "   {$define Three}",
                  "  {$define Two}", "\t  {$define TabTwo}"},
                 {"Alpha Options"},
                 Delim,
                 "Alpha[One Tab *Three *Two TabTwo]"},
        ScanCase{"DefineAboveFirstHeadingIgnored",
                 {"{$define Early}", "---Alpha Options---", "{$define A}"},
                 {"Alpha Options"},
                 Delim,
                 "Alpha[A]"},
        ScanCase{"FirstHeadingMissing",
                 {"{$define A}", "---Beta Options---", "{$define B}", "---Option Grouping---"},
                 AB,
                 Delim,
                 "Beta[B]"},
        ScanCase{"FirstTwoHeadingsMissing",
                 {"{$define A}", "{$define B}", "---Gamma---", "{$define C}"},
                 ABC,
                 Delim,
                 ""},
        ScanCase{"FirstTwoMissingLastLineSeenByEveryGroup",
                 {"{$define A}", "{$define C} {---Gamma---}"},
                 ABC,
                 Delim,
                 "Gamma[C]"},
        ScanCase{"LaterHeadingMissing",
                 {"---Alpha Options---", "{$define A}", "---Gamma---", "{$define C}", "---Option Grouping---",
                  "{$define Last}"},
                 ABC,
                 Delim,
                 "Alpha[A C Last] Beta[Last] Gamma[Last]"},
        ScanCase{
            "DelimiterMissing",
            {"---Alpha Options---", "{$define A}", "---Beta Options---", "{$define B}", "{$define AfterAll}"},
            AB,
            Delim,
            "Alpha[A] Beta[B AfterAll]"},
        ScanCase{"EmptyDelimiterNeverMatches",
                 {"---Alpha Options---", "---Beta Options---", "{$define B}", "---Option Grouping---",
                  "{$define AfterAll}"},
                 AB,
                 "",
                 "Beta[B AfterAll]"},
        ScanCase{"HeadingsInOtherOrder",
                 {"---Beta Options---", "{$define B}", "---Alpha Options---", "{$define A}",
                  "---Option Grouping---"},
                 AB,
                 Delim,
                 "Beta[B A]"},
        ScanCase{"HeadingLineExaminedTwice",
                 {"---Alpha Options---", "{$define Both} {---Beta Options---}"},
                 AB,
                 Delim,
                 "Alpha[Both] Beta[Both]"},
        ScanCase{"SameRegisteredNameFeedsOneGroup",
                 {"---Beta Options---", "{$define One}", "---BETA---", "{$define Two}", "---Beta---",
                  "{$define Three}"},
                 {"Beta Options", "BETA", "Beta"},
                 Delim,
                 "Beta[One Two Three]"},
        // Lines held back to back: a heading or directive that only the two lines together spell is
        // neither.
        ScanCase{"HeadingSplitOverTwoLines",
                 {"---Alpha Opt", "ions---", "{$define A}", "---Alpha Options---", "{$def", "ine B}",
                  "{$define C}"},
                 {"Alpha Options"},
                 Delim,
                 "Alpha[C]"},
        ScanCase{"DefinesFarApartAndHeadingsInComments",
                 {"{no ---Alpha Options--- here}", "{x}", "{x}", "{x}", "{x}", "{x}", "{x}", "{$define A}",
                  "{x}", "{x}", "{x}", "{x}", "{x}", "{then ---Beta Options---, said the comment}", "{x}",
                  "{x}", "{$define B}", "{x}"},
                 AB,
                 Delim,
                 "Alpha[A] Beta[B]"},
        ScanCase{"DefineBesideHeadingsOrDelimiter",
                 {"{$define Early} ---Alpha Options---", "{$define A} {---Beta Options---}", "{$define B}",
                  "{$define Z} {---Option Grouping---}", "{$define Late}"},
                 AB,
                 Delim,
                 "Alpha[A] Beta[A B Z]"},
        ScanCase{"DuplicatesRegisteredTwice",
                 {"---Alpha Options---", "{$define A}", "{.$define A}"},
                 {"Alpha Options"},
                 Delim,
                 "Alpha[A A]"}),
    [](const testing::TestParamInfo<ScanCase>& Info) { return std::string(Info.param.Label); });

// The match needs the space before the word, respects case and is not tied to the end of the name,
// hence "DebuggingMore".
TEST(GroupScan, RegisteredNameDropsOnlyTheFirstSpacedOptions) {
    EXPECT_EQ(RegisteredGroupName("Miscellaneous Options"), "Miscellaneous");
    EXPECT_EQ(RegisteredGroupName("Memory Leak Reporting"), "Memory Leak Reporting");
    EXPECT_EQ(RegisteredGroupName("Sharing Options Options"), "Sharing Options");
    EXPECT_EQ(RegisteredGroupName("Options First"), "Options First");
    EXPECT_EQ(RegisteredGroupName("Debugging options"), "Debugging options");
    EXPECT_EQ(RegisteredGroupName("Debugging OptionsMore"), "DebuggingMore");
}

TEST(GroupScan, FixtureHasFiveDefaultGroupsWithNestedOptions) {
    const RawTextBuffer Buffer = RawTextBuffer::FromBytes(ReadAll(FixturePath("SampleOptions.inc")));
    // Options that are off are listed like those that are on, WideMoves for one. The sixteen names
    // match the count that OptionStateTest expects of the same fixture, so adding an option there
    // changes both tests.
    EXPECT_EQ(Scan(Buffer, DefaultGroupNames()),
              "Miscellaneous[SeparateBookkeeping RoundToSixteen *RoundToSixteenPages BigSteps] "
              "Debugging[FillFreedBlocks *FillFreedBlocksCheck TraceCalls] "
              "Memory Leak Reporting[ReportLeaks *ReportLeaksUnderDebugger *ReportLeaksByClass] "
              "Instruction Set[WideMovesEverywhere WideMoves BaselineOnly] "
              "Memory Manager Sharing[ShareAllocator *ShareAcrossVersions FindSharedAllocator]");
}

} // namespace
