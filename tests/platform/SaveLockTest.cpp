#include "platform/SaveLock.h"
#include "TestSupport.h"
#include "model/Exception.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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
        {"/dev/stdin", true},         {"/proc/self/fd/0", true},          {Dir / "null.inc", true},
        {Dir / "proc/environ", true}, {Dir / "mine/hop.inc", true},       {Dir / "mine/../null.inc", true},
        {Dir / "plain.inc", false},   {Dir / "mine/to-plain.inc", false}, {Dir / "missing.inc", false},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(LeadsIntoSystemFolders(C.Path), C.Refused) << C.Path;
        if (C.Refused) {
            EXPECT_NE(ErrorOf([&] { SaveLock Lock(C.Path); }).find("leads into /proc or /dev"),
                      std::string::npos)
                << C.Path;
        }
    }
    EXPECT_FALSE(fs::exists("/dev/stdin.lock"));
}

// An in-place write cut short leaves its record; whoever comes next finds a file that holds neither
// content, and drops a record that the file agrees with.
TEST(SaveLock, AnInPlaceWriteCutShortIsFoundByTheNext) {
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
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        TempDir Dir;
        const std::string Path = Dir / "opts.inc";
        WriteAll(Path, "old content");
        EXPECT_FALSE(LeftHalfWritten(Path));
        {
            SaveLock Writer(Path);
            ASSERT_TRUE(Writer.Begin("old content", "new text"));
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

// A second hard link is the same file: a save through it must wait, and must see a write cut short.
TEST(SaveLock, EveryNameOfAHardLinkedFileSharesItsLock) {
    TempDir Dir;
    const std::string Path = Dir / "opts.inc";
    WriteAll(Path, "old content");
    fs::create_hard_link(Path, Dir / "other.inc");
    {
        SaveLock Writer(Path);
        EXPECT_NE(ErrorOf([&] { SaveLock Second(Dir / "other.inc", 50ms); }), "");
        ASSERT_TRUE(Writer.Begin("old content", "new text"));
        WriteAll(Path, "new textent"); // killed half way
    }
    EXPECT_TRUE(LeftHalfWritten(Dir / "other.inc"));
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
    SetFileFaultHook([](FileStep Step, const std::string&) { return Step == FileStep::Owner; });
    {
        SaveLock Lock(Path);
        EXPECT_TRUE(ReplaceFileContent(Path, "new", 0666, &Lock));
    }
    SetFileFaultHook(nullptr);
    EXPECT_EQ(ReadAll(Path), "new");
    ASSERT_TRUE(fs::exists(Path + ".lock"));
    EXPECT_EQ(ReadAll(Path + ".lock"), "{$define SomeoneElses}\n");
}

} // namespace
