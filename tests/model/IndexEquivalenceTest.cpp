#include "TestSupport.h"
#include "generator/OptionsGenerator.h"
#include "model/Description.h"
#include "model/GroupScan.h"
#include "model/OptionState.h"
#include "model/OptionsManager.h"

#include <gtest/gtest.h>

namespace {

// Every registered option, and every name some define-like line would give, read, described and
// rewritten once through the index and once by reading from the top: the answers must agree. Read, the
// index is past its first lookups, which search for their name; narrowed, it reads the walk's define lines
// where the walk read them all.
void ExpectSameAnswers(const std::string& Bytes, bool Read, bool Narrowed) {
    RawTextBuffer ByIndex = RawTextBuffer::FromBytes(Bytes);
    RawTextBuffer ByScan = ByIndex;
    DefineLineIndex Index(ByIndex);
    TOptionsManager Manager;
    WalkedLines Walked;
    WalkOptionGroups(ByScan, DefaultGroupNames(), DefaultGroupDelimiter, Manager, &Walked);
    if (Narrowed)
        Index.Narrow(Walked.From, Walked.To, Walked.Defines);
    for (int I = 0; Read && I < 16; ++I)
        ASSERT_EQ(Index.Find("Missing" + std::to_string(I), false), -1);
    TOptionList Queries;
    for (const auto& Group : Manager.Groups())
        for (const RegisteredOption& Option : Group->Options())
            Queries.push_back(Option.Entry());
    for (std::size_t I = 0; I < ByScan.LineCount(); ++I)
        if (IsDefineLine(ByScan.Line(I)))
            for (int Nested : {0, 1})
                Queries.push_back({std::string(DefineLineOptionName(ByScan.Line(I))), Nested});
    ASSERT_FALSE(Queries.empty());
    for (const OptionEntry& Q : Queries) {
        const int Line = FindDefineLine(ByScan, Q.Name, Q.IsNested());
        ASSERT_EQ(Index.Find(Q.Name, Q.IsNested()), Line) << Q.Name;
        EXPECT_EQ(IsOptionEnabledAt(ByIndex, Index.Find(Q.Name, Q.IsNested())),
                  IsOptionEnabled(ByScan, Q.Name, Q.IsNested()));
        EXPECT_EQ(DescriptionAt(ByIndex, Index.Find(Q.Name, Q.IsNested()), Q.IsNested()),
                  OptionDescriptionText(ByScan, Q.Name, Q.IsNested()));
    }
    // Rewrites in the order Save makes them, each to the opposite state, on both buffers.
    for (const OptionEntry& Q : Queries) {
        const bool Enable = !IsOptionEnabled(ByScan, Q.Name, Q.IsNested());
        SetOptionStateAt(ByIndex, Index.Find(Q.Name, Q.IsNested()), Enable, Q.IsNested());
        SetOptionState(ByScan, Q.Name, Enable, Q.IsNested());
        ASSERT_EQ(Index.Find(Q.Name, Q.IsNested()), FindDefineLine(ByScan, Q.Name, Q.IsNested())) << Q.Name;
    }
    EXPECT_EQ(ByIndex.ToBytes(), ByScan.ToBytes());
}

void ExpectSameAnswers(const std::string& Bytes) {
    SCOPED_TRACE(Bytes.substr(0, 80));
    ExpectSameAnswers(Bytes, false, false);
    ExpectSameAnswers(Bytes, true, false);
    ExpectSameAnswers(Bytes, true, true);
}

TEST(IndexEquivalence, GeneratedFiles) {
    for (unsigned Seed = 1; Seed <= 3; ++Seed)
        ExpectSameAnswers(GenerateOptionsFile(1, Seed));
    ExpectSameAnswers(GenerateOptionsFile(3, 4));
}

TEST(IndexEquivalence, HandWrittenTrickyFiles) {
    ExpectSameAnswers(ReadAll(FixturePath("SampleOptions.inc")));
    ExpectSameAnswers(
        "---Miscellaneous Options---\n{$define FooBar}\n{.$define Foo}\n  {$define Foo}\n"
        "{Write {.$define Foo} to turn it off}\n {$define Foo}\n\t{.$define Tabbed}\n"
        "   {$define Deep}\n{$define  Spaced}\n{$define\tTab}\n{$ifdef Wrap}{$define Inner}\n"
        "{$define NoBrace\n{$define Trailing} {note}\n{.$define Foo}\n{$define Foo}\n{$defineGlued}\n"
        "{$define\tTab}\n{.$define\tTab}\n{$defineA B}\n{.$define B}\n  {.$defineA B}\n  {$define B}\n"
        "{$define\tA C}\n{.$define C}\n{$defineX}\n{.$define}\n{$define D\n{$define E}\n");
    ExpectSameAnswers(
        "---Debugging Options---\r\n  {.$define A}\r\n{$define A}\r\n  {$define A}\r\n{.$define B}");
    // Own lines where the walk reads none or reads them twice: above, on and after the headings, the
    // names again inside the groups.
    ExpectSameAnswers(
        "{$define Dup}\n{$define Early} {---Miscellaneous Options---}\n{$define Dup}\n"
        "  {$define Dup}\n{$define Early}\n{.$define X} {---Debugging Options---}\n{$define X}\n"
        "{$define Y} {---Memory Leak Reporting---}\n{$define Y}\n{$define Z} "
        "---Instruction Set Options--- ---Memory Manager Sharing Options---\n{$define Z}\n"
        "{.$define W} {---Option Grouping---}\n{$define Late}\n{$define W}\n{$define Dup}\n");
    ExpectSameAnswers("{$define A}\n{$define B} ---Debugging Options---\n{$define B}\n{$define A}\n"
                      "{$define C}\n{$define C} ---Option Grouping---\n");
    ExpectSameAnswers("{$define A} ---Option Grouping---\n---Miscellaneous Options---\n{$define A}\n");
}

// The index reads down only as far as a lookup needs: the lines it passes on the way, of either nesting,
// answer later lookups, the first line of a name staying its own. The first few lookups search for their
// name instead, and their answers stand too once the reading passes them.
TEST(IndexEquivalence, LinesPassedOnTheWayAnswerLaterLookups) {
    const RawTextBuffer Buffer =
        RawTextBuffer::FromBytes("{$define A}\n  {$define A}\n{$define A}\n{.$define B}\n  {$define C}\n");
    const std::pair<OptionEntry, int> Lookups[] = {{{"A", 1}, 1},  {{"B", 0}, 3}, {{"A", 0}, 0},
                                                   {{"B", 1}, -1}, {{"C", 1}, 4}, {{"B", 0}, 3},
                                                   {{"C", 0}, -1}};
    for (const int Searches : {0, 2, 16}) {
        const DefineLineIndex Index(Buffer);
        for (int I = 0; I < Searches; ++I)
            EXPECT_EQ(Index.Find(I == 0 ? "C" : "Missing", I == 0), I == 0 ? 4 : -1);
        for (const auto& [Query, Line] : Lookups) {
            EXPECT_EQ(Index.Find(Query.Name, Query.IsNested()), Line)
                << Query.Name << Query.Value << Searches;
            EXPECT_EQ(FindDefineLine(Buffer, Query.Name, Query.IsNested()), Line)
                << Query.Name << Query.Value;
        }
    }
}

} // namespace
