/*
 * Checks, on real files in temporary folders, that a replaced file holds either its old content or
 * the new one whole, and that reading and comparing miss no byte. Failures are brought about in
 * three ways: a hook that makes a chosen step fail, read and write functions passed in for the
 * system's own, and a real file size limit. Tests of replacing then look at the content, the
 * reported status or errno, and the number of entries in the folder, which gives away a leftover
 * temporary file. The hook, the limit and the global Cut outlast a single call, so they are put
 * back or refilled around each use. The last test covers a program's name instead.
 */
#include "platform/FileIo.h"
#include "TestSupport.h"
#include "model/Exception.h"
#include "platform/Process.h"
#include "platform/ReadToEnd.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include "platform/posix/Descriptor.h"

#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Counts the folder's direct entries, whatever their names, so a temporary file is noticed without
// knowing what it is called. Subfolders count as one entry and are not entered.
std::size_t EntryCount(const std::filesystem::path& Folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder), {}));
}

TEST(FileIo, ReplaceCreatesAndReplacesWholeFiles) {
    TempDir Dir;
    // The explicit length 7 carries the NUL and what follows it; built from the bare literal, the
    // string would end after "one".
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
    // The mask drops the file type bits and keeps the permission bits. The new content arrives in
    // a file that must take over 0600 from the one it replaces.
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
        // A new folder for each case, so a target made by one case cannot turn the next case's
        // dangling link into a live one.
        TempDir Dir;
        fs::create_directory(Dir / "sub");
        fs::create_symlink("real.ini", Dir / "hop.ini");
        std::string To = C.Link;
        // The folder's absolute path is known only now, so the table marks its place with five
        // characters: "<dir>/sub/real.ini" becomes the folder's path followed by "/sub/real.ini".
        if (To.starts_with("<dir>"))
            To = Dir.Path().string() + To.substr(5);
        // A relative target is resolved from the folder that holds the link, not from the working
        // directory. In the "hop.ini" case the path runs settings.ini, hop.ini, real.ini.
        fs::create_symlink(To, Dir / "settings.ini");
        if (C.TargetExists)
            WriteAll(Dir / C.Made, "old");
        ASSERT_TRUE(ReplaceFileContent(Dir / "settings.ini", "new")) << C.Label;
        // is_symlink looks at the name itself without following it, so a rename over the link
        // instead of over its target would fail here.
        EXPECT_TRUE(fs::is_symlink(Dir / "settings.ini")) << C.Label;
        EXPECT_EQ(ReadAll(Dir / C.Made), "new") << C.Label;
    }
    TempDir Dir;
    // A link to itself has no final target: the replacement has to give up, and must not put a
    // file in the link's place.
    fs::create_symlink("loop.ini", Dir / "loop.ini");
    EXPECT_FALSE(ReplaceFileContent(Dir / "loop.ini", "new"));
    EXPECT_TRUE(fs::is_symlink(Dir / "loop.ini"));
}

// Read in pieces: a file larger than one piece, and a difference in any piece or in its length, counts.
TEST(FileIo, FileHoldsComparesEveryByte) {
    TempDir Dir;
    std::string Big(200000, 'a');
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
    // Every case but the first must be told apart. Big.substr(1) drops the first byte, so it
    // differs in length and also has its NUL at 69999 instead of 70000.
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
    // What cannot be read throws rather than returning false, so a caller can tell it from a file
    // with other content.
    EXPECT_THROW(FileHolds(Dir / "folder.inc", ""), Exception);
    EXPECT_THROW(FileHolds(Dir / "missing", ""), Exception);
}

TEST(FileIo, ReadToEndTakesTheWholeFileWhateverItsSizeWasSaidToBe) {
    // The pattern repeats every 23 bytes, so a block lost, doubled or misplaced by a power of two
    // shows up as a mismatch; a run of one letter would hide it.
    std::string Big(300000, 'a');
    for (std::size_t I = 0; I < Big.size(); ++I)
        Big[I] = static_cast<char>('a' + I % 23);
    Big[65536] = '\0';
    const struct {
        const char* Label;
        std::size_t Hint;
        std::size_t Length;
        std::size_t Cut; // most bytes one read gives
    } Cases[] = {
        {"as said", 300000, 300000, SIZE_MAX},
        {"grown past it", 10, 300000, SIZE_MAX},
        {"shrunk", 300000, 12, SIZE_MAX},
        {"no size said", 0, 300000, SIZE_MAX},
        {"empty", 0, 0, SIZE_MAX},
        {"short reads", 100, 300000, 4093},
        {"one byte a read", 3, 70, 1},
    };
    for (const auto& C : Cases) {
        const std::string_view File = std::string_view(Big).substr(0, C.Length);
        std::size_t At = 0;
        std::string Bytes(1000, 'x'); // what it held before is not kept
        // Plays the system's read: it gives at most Room bytes and returns 0 once At reaches the
        // end. With Cut at 4093, 300000 bytes need at least 74 reads, so a short read must not be
        // taken for the end.
        const bool Done = files::ReadToEnd(Bytes, C.Hint, [&](char* Into, std::size_t Room) {
            const std::size_t Count = std::min({Room, C.Cut, File.size() - At});
            std::copy_n(File.data() + At, Count, Into);
            At += Count;
            return static_cast<long long>(Count);
        });
        EXPECT_TRUE(Done) << C.Label;
        EXPECT_EQ(Bytes, File) << C.Label;
    }
    // A failing read is told with its errno, and what came before it is kept.
    std::string Bytes;
    int Calls = 0;
    // The first call gives 3 of the 8 bytes hinted at and the second fails, so the error comes
    // after some bytes were already taken.
    const bool Done = files::ReadToEnd(Bytes, 8, [&](char* Into, std::size_t) {
        if (Calls++ > 0) {
            errno = EIO;
            return -1LL;
        }
        std::copy_n("abc", 3, Into);
        return 3LL;
    });
    EXPECT_FALSE(Done);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(Bytes, "abc");
}

TEST(FileIo, ReplaceRefusesFoldersAndMissingFolders) {
    TempDir Dir;
    std::filesystem::create_directory(Dir / "folder.inc");
    EXPECT_EQ(ReplaceFileContent(Dir / "folder.inc", "x").Status, ReplaceStatus::CannotCreate);
    EXPECT_EQ(ReplaceFileContent(Dir / "no/such/a.inc", "x").Status, ReplaceStatus::CannotCreate);
    EXPECT_EQ(ReplaceFileContent("", "x").Status, ReplaceStatus::CannotCreate);
    WriteAll(Dir / "plain", "x");
    EXPECT_FALSE(ReplaceFileContent(Dir / "plain/a.inc", "x"));
    EXPECT_THROW(ReadFileBytes(Dir / "folder.inc"), Exception);
    EXPECT_THROW(ReadFileBytes(Dir / "missing"), Exception);
    std::string Bytes;
    unsigned Mode = 0;
    // Unlike ReadFileBytes above, ReadOwnCopy answers a missing file or a folder with false and
    // does not throw.
    EXPECT_FALSE(ReadOwnCopy(Dir / "missing", Dir / "copy", Bytes, Mode));
    EXPECT_FALSE(ReadOwnCopy(Dir / "folder.inc", Dir / "copy", Bytes, Mode));
}

TEST(FileIo, EveryFailingStepLeavesTheOldContentAndNoTemporaryFile) {
    TempDir Dir;
    WriteAll(Dir / "a.inc", "old");
    for (FileStep Step : {FileStep::CreateTemp, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
        // The hook is asked at each step and returns true for the one that is to fail. It stays
        // set until cleared, so it is removed before the checks.
        SetFileFaultHook([Step](FileStep At, const std::string&) { return At == Step; });
        EXPECT_FALSE(ReplaceFileContent(Dir / "a.inc", "new")) << static_cast<int>(Step);
        // b.inc does not exist beforehand, so the count of 1 below rules out both a half-made copy
        // and a temporary file.
        EXPECT_FALSE(WriteCopy(Dir / "b.inc", "new", Dir / "a.inc"));
        SetFileFaultHook(nullptr);
        EXPECT_EQ(ReadAll(Dir / "a.inc"), "old");
        EXPECT_EQ(EntryCount(Dir.Path()), 1u);
    }
}

#ifndef _WIN32
// What a stand-in for writev took, at most Most bytes a call; every Interrupted-th call is interrupted
// first, and once Room is used up nothing more is taken.
struct CutWrites {
    std::size_t Most = 0, Room = 0;
    int Interrupted = 0, Calls = 0;
    std::string Taken;
};
// Global because CutGather has writev's parameters and no other way to reach its settings or hand
// back what it took.
CutWrites Cut;

ssize_t CutGather(int, const iovec* Pieces, int Count) {
    // Zero means no interruptions, and testing it first also keeps the remainder from dividing by
    // zero. With 3, calls 3, 6, 9 and so on fail before taking anything.
    if (Cut.Interrupted && ++Cut.Calls % Cut.Interrupted == 0) {
        errno = EINTR;
        return -1;
    }
    // Taken never grows beyond Room, so the subtraction cannot wrap. With Most 7 and Room 20 the
    // calls take 7, 7 and 6 bytes, then 0, which stands for the full disk.
    std::size_t Left = std::min(Cut.Most, Cut.Room - Cut.Taken.size());
    const std::size_t Before = Cut.Taken.size();
    for (int I = 0; I < Count && Left > 0; ++I) {
        const std::size_t Take = std::min(Left, Pieces[I].iov_len);
        Cut.Taken.append(static_cast<const char*>(Pieces[I].iov_base), Take);
        Left -= Take;
    }
    return static_cast<ssize_t>(Cut.Taken.size() - Before);
}
#endif

// A write may end anywhere in the pieces, in one of them or between two, and be interrupted: what goes
// out is the pieces joined, once, whatever the cuts, or a failure when the disk fills up.
TEST(FileIo, PiecesGoOutWholeHoweverTheWritesAreCut) {
#ifdef _WIN32
    GTEST_SKIP() << "the gathered write is the POSIX one; Windows gathers into a buffer of its own";
#else
    std::vector<std::string> Owned = {"", "{$define A}", "\r\n", "", "", "{.$define Bb}", "\r\n", "tail"};
    for (int I = 0; I < 3000; ++I) // more pieces than one call takes
        Owned.push_back(I % 3 == 0 ? "" : std::to_string(I));
    // The views point into Owned's strings, so Owned must not grow or change from here on.
    const std::vector<std::string_view> Views(Owned.begin(), Owned.end());
    std::string Joined;
    for (const std::string& Piece : Owned)
        Joined += Piece;
    const ContentPieces Content{std::span<const std::string_view>(Views)};
    ASSERT_EQ(Content.Size(), Joined.size());
    const struct {
        std::size_t Most;
        int Interrupted;
        std::size_t Room;
        bool Whole;
    } Cases[] = {
        {SIZE_MAX, 0, SIZE_MAX, true}, {1, 0, SIZE_MAX, true}, {5, 3, SIZE_MAX, true},
        {4096, 2, SIZE_MAX, true},     {7, 0, 20, false},      {SIZE_MAX, 0, 0, false},
    };
    for (const auto& C : Cases) {
        // The values follow CutWrites' member order, Room before Interrupted, while the table
        // lists Interrupted first. Refilling also clears Calls and Taken from the case before.
        Cut = {C.Most, C.Room, C.Interrupted, 0, {}};
        errno = 0;
        // CutGather ignores the descriptor, so -1 will do: no real file is touched.
        EXPECT_EQ(files::WriteAll(-1, Content, CutGather), C.Whole) << C.Most << " " << C.Interrupted;
        if (C.Whole) {
            EXPECT_EQ(Cut.Taken, Joined) << C.Most << " " << C.Interrupted;
        } else {
            EXPECT_EQ(errno, ENOSPC);
            EXPECT_EQ(Cut.Taken, Joined.substr(0, C.Room));
        }
    }
#endif
}

// Many small pieces, empty ones and pieces larger than any one write gathers, in every order: the file holds
// them joined.
TEST(FileIo, ReplaceWritesPiecesAsTheBytesTheyJoinTo) {
    TempDir Dir;
    const std::string Large(200 * 1024, 'L'), Medium(40 * 1024, 'M');
    std::vector<std::string_view> Views;
    // Adds 1500 pieces: 300 empty, 600 "ab" and 600 line ends, 2400 bytes in all.
    const auto AddSmall = [&] {
        for (int I = 0; I < 1500; ++I)
            Views.push_back(I % 5 == 0 ? std::string_view() : I % 2 ? std::string_view("ab") : "\r\n");
    };
    AddSmall();
    // Large pieces come right after small ones, around a single byte and right before small ones,
    // with two medium ones in a row, so that joining and writing out directly have to alternate in
    // order.
    for (const std::string_view Piece :
         {std::string_view(Large), std::string_view("x"), std::string_view(Medium), std::string_view(Medium),
          std::string_view(Large)})
        Views.push_back(Piece);
    AddSmall();
    std::string Joined;
    for (const std::string_view Piece : Views)
        Joined += Piece;
    ASSERT_TRUE(ReplaceFileContent(Dir / "a.inc", ContentPieces(std::span(Views))));
    EXPECT_EQ(ReadAll(Dir / "a.inc"), Joined);
    EXPECT_EQ(EntryCount(Dir.Path()), 1u);
}

// A file size limit cuts the write of the new content in the middle of its pieces: the save fails, the old
// content stays and no temporary file is left.
TEST(FileIo, AWriteCutShortInThePiecesLeavesTheOldContent) {
#ifdef _WIN32
    GTEST_SKIP() << "file size limits are POSIX";
#else
    TempDir Dir;
    WriteAll(Dir / "a.inc", "old");
    const std::string Line(3000, 'x');
    const std::vector<std::string_view> Views = {Line, "\r\n", Line, "\r\n", Line};
    rlimit Was{};
    ::getrlimit(RLIMIT_FSIZE, &Was);
    // The default action of SIGXFSZ ends the process; when it is ignored, the write fails with
    // EFBIG instead.
    const auto Signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limit = Was;
    // Only the soft limit is lowered, so it can be raised again without privileges. Of the 9004
    // bytes to write, 4096 end 1094 bytes into the third piece.
    Limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Limit), 0);
    // The limit holds for every file the process writes, so the result is only stored here and
    // checked once limit and signal are restored.
    const ReplaceResult Result = ReplaceFileContent(Dir / "a.inc", ContentPieces(std::span(Views)));
    ::setrlimit(RLIMIT_FSIZE, &Was);
    std::signal(SIGXFSZ, Signal);
    EXPECT_EQ(Result.Status, ReplaceStatus::WriteFailed);
    EXPECT_EQ(Result.Error, EFBIG);
    EXPECT_EQ(ReadAll(Dir / "a.inc"), "old");
    EXPECT_EQ(EntryCount(Dir.Path()), 1u);
#endif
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
    // No file has the marked name here, so the ending is a mark and goes; Odd exists under its
    // full name, so there the same ending is part of the name and stays.
    EXPECT_EQ(WithoutDeletedMark(Program + " (deleted)"), Program);
    EXPECT_EQ(WithoutDeletedMark(Odd), Odd);
    EXPECT_EQ(WithoutDeletedMark(Program), Program);
}

} // namespace
