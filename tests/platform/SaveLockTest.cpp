#include "platform/SaveLock.h"
#include "TestSupport.h"
#include "model/Exception.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ErrorOf(const std::function<void()>& Run) {
    try {
        Run();
    } catch (const Exception& E) {
        return E.what();
    }
    return "";
}

TEST(SaveLock, AnotherHolderIsWaitedForAndThenNamed) {
    TempDir Dir;
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "old");
    {
        const SaveLock Held(Path);
        EXPECT_TRUE(fs::exists(Path + ".lock"));
        const auto Start = std::chrono::steady_clock::now();
        EXPECT_EQ(ErrorOf([&] { SaveLock Second(Path, 300ms); }),
                  "The options file is being saved by another program: \"" + Path +
                      ".lock\" is still locked after 0 seconds. Try again once that program has finished");
        EXPECT_GE(std::chrono::steady_clock::now() - Start, 300ms);
    }
    EXPECT_FALSE(fs::exists(Path + ".lock")) << "left behind";

    // A holder that lets go within the time is waited for.
    const pid_t Child = ::fork();
    if (Child == 0) {
        {
            const SaveLock Held(Path);
            ::usleep(200'000);
        }
        ::_exit(0);
    }
    ::usleep(50'000);
    EXPECT_EQ(ErrorOf([&] { SaveLock Next(Path, 5s); }), "");
    ::waitpid(Child, nullptr, 0);
}

// The lock belongs to the file a save replaces, whichever path leads there.
TEST(SaveLock, EveryPathToTheFileSharesItsLock) {
    TempDir Dir;
    fs::create_directory(Dir / "real");
    WriteAll(Dir / "real/opts.inc", "old");
    fs::create_symlink("real/opts.inc", Dir / "link.inc");
    fs::create_symlink("real", Dir / "folder");
    const SaveLock Held(Dir / "link.inc");
    EXPECT_EQ(Held.LockPath(), fs::canonical(Dir.Path()).string() + "/real/opts.inc.lock");
    for (const std::string& Other :
         {Dir / "real/opts.inc", Dir / "folder/opts.inc", Dir / "real/../link.inc"})
        EXPECT_NE(ErrorOf([&] { SaveLock Second(Other, 50ms); }), "") << Other;
}

// A holder killed mid-save leaves its lock file; the kernel let go of the lock with the process.
TEST(SaveLock, ALockFileLeftByAKilledHolderHoldsNobody) {
    TempDir Dir;
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "old");
    const pid_t Child = ::fork();
    if (Child == 0) {
        new SaveLock(Path); // never let go: as if killed
        ::_exit(0);
    }
    ::waitpid(Child, nullptr, 0);
    ASSERT_TRUE(fs::exists(Path + ".lock"));
    EXPECT_EQ(ErrorOf([&] { SaveLock Next(Path, 100ms); }), "");
    EXPECT_FALSE(fs::exists(Path + ".lock"));
}

// Anything but a file at the lock's name (a link, a folder, a pipe) would leave a save without the lock
// that another one has: a save stops and names it; a read goes on, since no save can write meanwhile.
TEST(SaveLock, SomethingInTheWayOfTheLockFileStopsASaveButNotARead) {
    TempDir Dir;
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "old");
    for (const auto& Plant : std::vector<std::function<void()>>{
             [&] { fs::create_symlink("elsewhere", Path + ".lock"); },
             [&] { fs::create_directory(Path + ".lock"); },
             [&] { ASSERT_EQ(::mkfifo((Path + ".lock").c_str(), 0600), 0); }}) {
        Plant();
        EXPECT_NE(ErrorOf([&] {
                      SaveLock Lock(Path, 50ms);
                  }).find("cannot be locked for saving: \"" + Path + ".lock\" is no lock file"),
                  std::string::npos);
        bool Read = false;
        EXPECT_TRUE(ReadUnlessHalfWritten(Path, [&] { Read = true; }));
        EXPECT_TRUE(Read);
        fs::remove(Path + ".lock");
    }
}

TEST(SaveLock, PathsIntoTheSystemsFoldersAreRefused) {
    TempDir Dir;
    fs::create_symlink("/dev/null", Dir / "null.inc");
    fs::create_symlink("/proc/self", Dir / "proc");
    fs::create_directory(Dir / "mine");
    fs::create_symlink(Dir / "null.inc", Dir / "mine/hop.inc");
    WriteAll(Dir / "plain.inc", "x");
    fs::create_symlink(Dir / "plain.inc", Dir / "mine/to-plain.inc");
    const struct {
        std::string Path;
        bool Refused;
    } Cases[] = {
        {"/dev/stdin", true},
        {"/proc/self/cwd/opts.inc", true},
        {"/proc/self/fd/0", true},
        {Dir / "null.inc", true},
        {Dir / "proc/environ", true},
        {Dir / "mine/hop.inc", true},
        {Dir / "mine/../null.inc", true},
        {Dir / "plain.inc", false},
        {Dir / "mine/to-plain.inc", false},
        {Dir / "missing.inc", false},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(LeadsIntoSystemFolders(C.Path), C.Refused) << C.Path;
        if (C.Refused) {
            EXPECT_NE(ErrorOf([&] { SaveLock Lock(C.Path); }).find("leads into /proc or /dev"),
                      std::string::npos)
                << C.Path;
        }
    }
    EXPECT_EQ(ErrorOf([] { SaveLock Lock("/dev/stdin"); }),
              "The options file \"/dev/stdin\" leads into /proc or /dev, where this program writes nothing. "
              "Save a copy of the file in a folder of your own and open that");
    EXPECT_FALSE(fs::exists("/dev/stdin.lock"));
}

// An in-place write cut short leaves its record; whoever comes next finds a file that holds neither
// content, and drops a record that the file agrees with. A save records its new content as the pieces it
// writes: the file is judged by the bytes they join to.
TEST(SaveLock, AnInPlaceWriteCutShortIsFoundByTheNext) {
    const std::vector<std::string_view> Pieces = {"new", "", " ", "te", "xt"};
    const struct {
        const char* Label;
        std::string After; // the file when the write stopped
        bool Damaged;
    } Cases[] = {
        {"stopped before a byte changed", "old content", false},
        {"stopped after the last byte", "new text", false},
        {"stopped half way", "new textent", true},
        {"cut to nothing", "", true},
    };
    for (const auto& C : Cases)
        for (const bool InPieces : {false, true}) {
            SCOPED_TRACE(std::string(C.Label) + (InPieces ? ", recorded from pieces" : ""));
            TempDir Dir;
            const std::string Path = Dir / "opts.inc";
            WriteAll(Path, "old content");
            EXPECT_FALSE(LeftHalfWritten(Path));
            {
                SaveLock Writer(Path);
                ASSERT_TRUE(InPieces ? Writer.Begin("old content", ContentPieces(std::span(Pieces)))
                                     : Writer.Begin("old content", "new text"));
                WriteAll(Path, C.After); // and then it was killed: no End
            }
            EXPECT_EQ(LeftHalfWritten(Path), C.Damaged);
            EXPECT_EQ(fs::exists(Path + ".lock"), C.Damaged) << "a record the file agrees with is dropped";
            // Put right by hand: the file is whole again.
            WriteAll(Path, "old content");
            EXPECT_FALSE(LeftHalfWritten(Path));
            EXPECT_FALSE(fs::exists(Path + ".lock"));
        }
}

TEST(SaveLock, AFinishedInPlaceWriteLeavesNoRecord) {
    TempDir Dir;
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "old");
    {
        SaveLock Writer(Path);
        ASSERT_TRUE(Writer.Begin("old", "new"));
        WriteAll(Path, "halfway");
        Writer.End();
        EXPECT_FALSE(Writer.HalfWritten());
    }
    EXPECT_FALSE(fs::exists(Path + ".lock"));
}

// A second hard link is the same file under a lock of its own name. Replaced by rename, each name then
// holds a whole file; written in place, a save through the other name would not wait for the write nor see
// its record, so a file that can only be written in place is not, while it has other names.
TEST(SaveLock, AFileWithOtherNamesIsNeverWrittenInPlace) {
    TempDir Dir;
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "old content");
    fs::create_hard_link(Path, Dir / "other.inc");
    SetFileFaultHook([](FileStep Step, const std::string&) { return Step == FileStep::Owner; });
    ReplaceResult Result;
    {
        SaveLock Writer(Path);
        Result = ReplaceFileContent(Path, "new text", 0666, &Writer);
    }
    SetFileFaultHook(nullptr);
    EXPECT_EQ(Result.Status, ReplaceStatus::SharedInPlace);
    EXPECT_EQ(ReadAll(Dir / "other.inc"), "old content");
    EXPECT_EQ(ReadAll(Path), "old content");
    EXPECT_FALSE(fs::exists(Path + ".lock"));
}

// Anyone may put a file at the lock's name in a shared folder; its record is not the user's to obey.
TEST(SaveLock, ARecordInAnotherUsersLockFileRefusesNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    TempDir Dir;
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "mine");
    WriteAll(Path + ".lock", "in-place 1 0 1 0\n");
    ASSERT_EQ(::chown((Path + ".lock").c_str(), 4321, 4321), 0);
    EXPECT_FALSE(LeftHalfWritten(Path));
}

// A file that merely has the lock's name, another options file say, is not the lock's to empty or remove.
TEST(SaveLock, AnInPlaceWriteLeavesAFileAtTheLocksNameAlone) {
    TempDir Dir;
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "old");
    WriteAll(Path + ".lock", "{$define SomeoneElses}\n");
    {
        SaveLock Lock(Path);
        EXPECT_TRUE(
            ReplaceFileContent(Path, "new", 0666, &Lock)); // by rename: the lock's file is only locked
        // In place, the write could not be recorded there.
        SetFileFaultHook([](FileStep Step, const std::string&) { return Step == FileStep::Owner; });
        EXPECT_EQ(ReplaceFileContent(Path, "newer", 0666, &Lock).Status, ReplaceStatus::NotRecorded);
        SetFileFaultHook(nullptr);
    }
    EXPECT_EQ(ReadAll(Path), "new");
    ASSERT_TRUE(fs::exists(Path + ".lock"));
    EXPECT_EQ(ReadAll(Path + ".lock"), "{$define SomeoneElses}\n");
}

} // namespace
