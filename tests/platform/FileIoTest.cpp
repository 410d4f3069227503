/*
 * Runs whole-file replacement, byte reading and comparison against real files, each test in its
 * own temporary folder. The replace tests look at the disk as well as the result: the new bytes,
 * the permission bits, links that are still links, and the number of folder entries, which gives
 * away a temporary file left behind. Failures of single steps are forced through a hook that is
 * set and cleared around the calls. A last test covers the path of a running program whose file
 * was replaced.
 */
#include "platform/FileIo.h"
#include "TestSupport.h"
#include "model/Exception.h"
#include "platform/Process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Counts direct entries only, subfolders not entered. The empty braces become a
// default-constructed iterator, which is the end of the listing.
std::size_t EntryCount(const std::filesystem::path& Folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder), {}));
}

TEST(FileIo, ReplaceCreatesAndReplacesWholeFiles) {
    TempDir Dir;
    // The length is passed because a plain literal would end at the zero byte: 3 + 1 + 3 = 7 bytes
    // must arrive.
    ASSERT_TRUE(ReplaceFileContent(Dir / "a.inc", std::string("one\0two", 7)));
    EXPECT_EQ(ReadFileBytes(Dir / "a.inc"), std::string("one\0two", 7));
    LeftOutOnWindows("the file's mode kept: modes are POSIX; windows_file_tests keeps the access rules");
#ifndef _WIN32
    ::chmod((Dir / "a.inc").c_str(), 0600);
#endif
    ASSERT_TRUE(ReplaceFileContent(Dir / "a.inc", ""));
    EXPECT_EQ(ReadAll(Dir / "a.inc"), "");
#ifndef _WIN32
    struct stat Info {};
    ::stat((Dir / "a.inc").c_str(), &Info);
    // The mask drops the file type bits from st_mode, so 0600 set before the second replacement
    // compares equal if the new file took over the old one's mode.
    EXPECT_EQ(Info.st_mode & 07777, 0600u);
#endif
    EXPECT_EQ(EntryCount(Dir.Path()), 1u);
}

// A link keeps pointing where it did, also when its target is yet to be made.
TEST(FileIo, ReplaceThroughALinkWritesItsTarget) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows, and wine cannot make them";
#endif
    namespace fs = std::filesystem;
    const struct {
        const char* Label;
        std::string Link; // the link's target, relative to the folder
        const char* Made; // the file that must hold the bytes
        bool TargetExists;
    } Cases[] = {
        {"live link", "real.ini", "real.ini", true},
        {"dangling link", "real.ini", "real.ini", false},
        {"dangling link into a subfolder", "sub/real.ini", "sub/real.ini", false},
        {"dangling link through another link", "hop.ini", "real.ini", false},
        {"dangling absolute link", "<dir>/sub/real.ini", "sub/real.ini", false},
    };
    for (const auto& C : Cases) {
        TempDir Dir;
        fs::create_directory(Dir / "sub");
        fs::create_symlink("real.ini", Dir / "hop.ini");
        std::string To = C.Link;
        // The folder's path is known only at run time, so the table holds a five-character
        // placeholder: "<dir>/sub/real.ini" becomes the folder followed by "/sub/real.ini".
        if (To.starts_with("<dir>"))
            To = Dir.Path().string() + To.substr(5);
        fs::create_symlink(To, Dir / "settings.ini");
        if (C.TargetExists)
            WriteAll(Dir / C.Made, "old");
        ASSERT_TRUE(ReplaceFileContent(Dir / "settings.ini", "new")) << C.Label;
        // Replacing the link itself would also make settings.ini read "new", so both the link and
        // the file it leads to are checked.
        EXPECT_TRUE(fs::is_symlink(Dir / "settings.ini")) << C.Label;
        EXPECT_EQ(ReadAll(Dir / C.Made), "new") << C.Label;
    }
    TempDir Dir;
    // A link to itself has no final target, so the replacement must fail and leave the link in
    // place.
    fs::create_symlink("loop.ini", Dir / "loop.ini");
    EXPECT_FALSE(ReplaceFileContent(Dir / "loop.ini", "new"));
    EXPECT_TRUE(fs::is_symlink(Dir / "loop.ini"));
}

// Read in pieces: a file larger than one piece, and a difference in any piece or in its length, counts.
TEST(FileIo, FileHoldsComparesEveryByte) {
    TempDir Dir;
    std::string Big(200000, 'a');
    // The zero byte guards against comparing as C strings: a change in the last byte lies behind
    // it and would go unnoticed.
    Big[70000] = '\0';
    WriteAll(Dir / "big.inc", Big);
    WriteAll(Dir / "empty.inc", "");
    EXPECT_EQ(ReadFileBytes(Dir / "big.inc"), Big);
    EXPECT_EQ(ReadFileBytes(Dir / "empty.inc"), "");
    const auto Changed = [&](std::size_t At) {
        std::string Other = Big;
        Other[At] = 'b';
        return Other;
    };
    // With one byte over, the whole file matches the start of the expected bytes, so only the
    // length can tell them apart.
    const struct {
        const char* Label;
        std::string Bytes;
        bool Holds;
    } Cases[] = {
        {"the same", Big, true},
        {"first byte", Changed(0), false},
        {"in the second piece", Changed(70000), false},
        {"last byte", Changed(Big.size() - 1), false},
        {"one byte short", Big.substr(1), false},
        {"one byte over", Big + "a", false},
        {"nothing", "", false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(FileHolds(Dir / "big.inc", C.Bytes), C.Holds) << C.Label;
    EXPECT_TRUE(FileHolds(Dir / "empty.inc", ""));
    EXPECT_FALSE(FileHolds(Dir / "empty.inc", "a"));
    std::filesystem::create_directory(Dir / "folder.inc");
    // A path that cannot be read throws instead of returning false, which keeps "differs" and
    // "unreadable" apart for the caller.
    EXPECT_THROW(FileHolds(Dir / "folder.inc", ""), Exception);
    EXPECT_THROW(FileHolds(Dir / "missing", ""), Exception);
}

TEST(FileIo, ReplaceRefusesFoldersAndMissingFolders) {
    TempDir Dir;
    std::filesystem::create_directory(Dir / "folder.inc");
    EXPECT_EQ(ReplaceFileContent(Dir / "folder.inc", "x").Status, ReplaceStatus::CannotCreate);
    EXPECT_EQ(ReplaceFileContent(Dir / "no/such/a.inc", "x").Status, ReplaceStatus::CannotCreate);
    EXPECT_EQ(ReplaceFileContent("", "x").Status, ReplaceStatus::CannotCreate);
    WriteAll(Dir / "plain", "x");
    // Here the parent is a regular file; only failure is required, not a particular status.
    EXPECT_FALSE(ReplaceFileContent(Dir / "plain/a.inc", "x"));
    EXPECT_THROW(ReadFileBytes(Dir / "folder.inc"), Exception);
    EXPECT_THROW(ReadFileBytes(Dir / "missing"), Exception);
    std::string Bytes;
    unsigned Mode = 0;
    EXPECT_FALSE(ReadOwnCopy(Dir / "missing", Dir / "copy", Bytes, Mode));
    EXPECT_FALSE(ReadOwnCopy(Dir / "folder.inc", Dir / "copy", Bytes, Mode));
}

TEST(FileIo, EveryFailingStepLeavesTheOldContentAndNoTemporaryFile) {
    TempDir Dir;
    WriteAll(Dir / "a.inc", "old");
    for (FileStep Step : {FileStep::CreateTemp, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
        // The hook answers true for one step alone, so each round fails at a different point of
        // the replacement.
        SetFileFaultHook([Step](FileStep At, const std::string&) { return At == Step; });
        EXPECT_FALSE(ReplaceFileContent(Dir / "a.inc", "new")) << static_cast<int>(Step);
        EXPECT_FALSE(WriteCopy(Dir / "b.inc", "new", Dir / "a.inc"));
        // Cleared before the checks and the next round. An ASSERT above would return early on
        // failure and leave the hook set for later tests.
        SetFileFaultHook(nullptr);
        EXPECT_EQ(ReadAll(Dir / "a.inc"), "old");
        // One entry means that neither b.inc nor a temporary file exists beside a.inc.
        EXPECT_EQ(EntryCount(Dir.Path()), 1u);
    }
}

} // namespace

namespace {

// The running program's name as the kernel gives it after an upgrade replaced the file.
TEST(Process, ProgramReplacedOnDiskKeepsItsName) {
#ifdef _WIN32
    GTEST_SKIP() << "the mark is Linux's, in /proc/self/exe; Windows names a running program as it is";
#endif
    TempDir Dir;
    const std::string Program = Dir / "CorvalaOptions";
    const std::string Odd = Dir / "Odd (deleted)";
    WriteAll(Program, "new");
    WriteAll(Odd, "a file really named so");
    // No file has the marked name here, so the ending is dropped; the next check keeps the same
    // ending because a file of that full name exists.
    EXPECT_EQ(WithoutDeletedMark(Program + " (deleted)"), Program);
    EXPECT_EQ(WithoutDeletedMark(Odd), Odd);
    EXPECT_EQ(WithoutDeletedMark(Program), Program);
}

} // namespace
