/*
 * Compares the output of UnifiedDiff with two command line tools. For a table of small cases the
 * text must equal what the system's diff -u prints, and patch must turn the old text into the new
 * one with it. The second test drops the comparison and keeps the patch check, for two long texts
 * that share no line. Scratch files live in a TempDir made per case, so no case reads another's
 * leftovers.
 */
#include "cli/UnifiedDiff.h"
#include "TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string Numbered(int From, int To) {
    std::string Text;
    for (int I = From; I <= To; ++I)
        Text += "line " + std::to_string(I) + "\n";
    return Text;
}

// diff -u's own output for the same two texts, its file lines without their time stamps.
std::string SystemDiff(const TempDir& Dir, const std::string& Old, const std::string& New) {
    WriteAll(Dir / "old", Old);
    WriteAll(Dir / "new", New);
    // diff exits with 0 for equal texts, 1 for different ones and more on trouble, so the closing
    // test lets 1 pass and still fails on a real error.
    const std::string Command =
        "cd '" + Dir.Path().string() + "' && diff -u --label f --label f old new > system.diff; [ $? -le 1 ]";
    EXPECT_EQ(std::system(Command.c_str()), 0);
    return ReadAll(Dir / "system.diff");
}

TEST(UnifiedDiff, IsWhatDiffPrintsAndPatchApplies) {
#ifdef _WIN32
    GTEST_SKIP()
        << "checked against GNU diff and patch, which the Windows run has not; the Linux run has them";
#endif
    const std::string Ten = Numbered(1, 10);
    // The two hunk cases sit on either side of the limit set by three context lines per change:
    // six unchanged lines are 3 + 3 and join the hunks, seven leave one line outside both.
    const struct {
        const char* Label;
        std::string Old, New;
    } Cases[] = {
        {"one line changed", Ten, Numbered(1, 4) + "four\n" + Numbered(6, 10)},
        {"line added first", Ten, "zero\n" + Ten},
        {"last line removed", Ten, Numbered(1, 9)},
        {"from nothing", "", "a\nb\n"},
        {"to nothing", "a\nb\n", ""},
        {"last line break removed", Ten, Ten.substr(0, Ten.size() - 1)},
        {"last line break added", "a\nb", "a\nb\n"},
        {"six unchanged lines between changes: one hunk", Numbered(1, 20),
         Numbered(1, 2) + "x\n" + Numbered(4, 9) + "y\n" + Numbered(11, 20)},
        {"seven unchanged lines between: two hunks", Numbered(1, 20),
         Numbered(1, 2) + "x\n" + Numbered(4, 10) + "y\n" + Numbered(12, 20)},
        {"CR LF lines", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        const TempDir Dir;
        const std::string Diff = UnifiedDiff(Case.Old, Case.New, "f", "f");
        EXPECT_EQ(Diff, SystemDiff(Dir, Case.Old, Case.New));
        WriteAll(Dir / "f", Case.Old);
        WriteAll(Dir / "mine.diff", Diff);
        const std::string Patch = "cd '" + Dir.Path().string() + "' && patch -s --binary f < mine.diff";
        EXPECT_EQ(std::system(Patch.c_str()), 0);
        EXPECT_EQ(ReadAll(Dir / "f"), Case.New);
    }
    // Equal texts give nothing at all, not even the two file lines.
    EXPECT_EQ(UnifiedDiff(Ten, Ten, "f", "f"), "");
}

// Past the most edits the search follows, the lines are shown removed and added whole: still a diff
// that applies.
TEST(UnifiedDiff, TextsWithNothingInCommonStillApply) {
#ifdef _WIN32
    GTEST_SKIP()
        << "checked against GNU diff and patch, which the Windows run has not; the Linux run has them";
#endif
    std::string Old, New;
    // No old line equals a new one, so the shortest edit is 3000 removals and 3000 additions.
    for (int I = 0; I < 3000; ++I) {
        Old += "old " + std::to_string(I) + "\n";
        New += "new " + std::to_string(I) + "\n";
    }
    const TempDir Dir;
    WriteAll(Dir / "f", Old);
    WriteAll(Dir / "mine.diff", UnifiedDiff(Old, New, "f", "f"));
    const std::string Patch = "cd '" + Dir.Path().string() + "' && patch -s f < mine.diff";
    EXPECT_EQ(std::system(Patch.c_str()), 0);
    EXPECT_EQ(ReadAll(Dir / "f"), New);
}

} // namespace
