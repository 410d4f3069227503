#include "TestSupport.h"
#include "generator/OptionsGenerator.h"
#include "model/Description.h"
#include "model/GroupScan.h"
#include "model/OptionState.h"
#include "model/OptionsManager.h"

#include <gtest/gtest.h>

namespace {

// Every registered option, and every name some define-like line would give, read, described and
// rewritten once through the index and once by reading from the top: the answers must agree.
void ExpectSameAnswers(const std::string& Bytes) {
    RawTextBuffer ByIndex = RawTextBuffer::FromBytes(Bytes);
    RawTextBuffer ByScan = ByIndex;
    const DefineLineIndex Index(ByIndex);
    TOptionsManager Manager;
    WalkOptionGroups(ByScan, DefaultGroupNames(), DefaultGroupDelimiter, Manager);
    TOptionList Queries;
    for (const auto& Group : Manager.Groups())
        Queries.insert(Queries.end(), Group->Options().begin(), Group->Options().end());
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
