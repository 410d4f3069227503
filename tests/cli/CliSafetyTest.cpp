/*
 * Runs the command-line tool through a shell on small files and looks at exit code, messages and
 * what is left on disk. The cases are the awkward ones: a device path given as the file, a file
 * with a second hard link, and a file whose save was cut off midway. Each test works in its own
 * temporary folder.
 */
#include "TestSupport.h"
#include "platform/SaveLock.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const std::string Options = "{-----Debugging Options-----}\n"
                            "\n"
                            "{Trace every call.}\n"
                            "{.$define Trace}\n"
                            "\n"
                            "{Fill freed blocks.}\n"
                            "{$define Fill}\n";

struct Outcome {
    int Exit = -1;
    std::string Err;
};

// The tool run by a shell in Dir, so that the test can redirect its input as a user would.
Outcome Shell(const TempDir& Dir, const std::string& Line) {
    // The single quotes keep a folder name with spaces in one piece. The configuration folder lies
    // inside Dir, so the user's own settings play no part, and messages go to the file err, which
    // is read back afterwards.
    const std::string Command = "cd '" + Dir.Path().string() + "' && XDG_CONFIG_HOME='" + (Dir / "config") +
                                "' '" CORVALA_CLI "' " + Line + " 2>err";
    const int Status = std::system(Command.c_str());
    // An exit code exists only if the shell ended normally; otherwise -1 is reported, which no
    // test expects.
    return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, ReadAll(Dir / "err")};
}

TEST(CliSafety, NothingIsWrittenIntoTheSystemsFolders) {
    TempDir Dir;
    WriteAll(Dir / "f.inc", Options);
    const Outcome Run = Shell(Dir, "set /dev/stdin Trace=on < f.inc");
    EXPECT_EQ(Run.Exit, 1);
    EXPECT_NE(Run.Err.find("\"/dev/stdin\" leads into /proc or /dev"), std::string::npos) << Run.Err;
    EXPECT_EQ(ReadAll(Dir / "f.inc"), Options);
    EXPECT_FALSE(fs::exists("/dev/stdin.def"));
    EXPECT_FALSE(fs::exists("/dev/stdin.bak"));
    // Reading through it is fine.
    EXPECT_EQ(Shell(Dir, "get /dev/stdin Trace < f.inc >out").Exit, 0);
    EXPECT_EQ(ReadAll(Dir / "out"), "off\n");
}

TEST(CliSafety, AHardLinkedFileIsReplacedAndItsOtherNameKeepsTheOldContent) {
    TempDir Dir;
    WriteAll(Dir / "f.inc", Options);
    fs::create_directory(Dir / "snapshot");
    // Both names lead to the same data, so writing in place would change the snapshot too. Only a
    // new file put under f.inc leaves the other name with the old text.
    fs::create_hard_link(Dir / "f.inc", Dir / "snapshot/f.inc");
    const Outcome Run = Shell(Dir, "enable f.inc Trace");
    EXPECT_EQ(Run.Exit, 0) << Run.Err;
    EXPECT_NE(Run.Err.find("Its other name (a hard link) keeps the old content"), std::string::npos)
        << Run.Err;
    EXPECT_EQ(ReadAll(Dir / "snapshot/f.inc"), Options);
    EXPECT_NE(ReadAll(Dir / "f.inc"), Options);
}

TEST(CliSafety, AFileLeftHalfWrittenIsRefusedByEveryCommand) {
    TempDir Dir;
    const std::string Path = Dir / "f.inc";
    WriteAll(Path, Options);
    ASSERT_EQ(Shell(Dir, "enable f.inc Trace").Exit, 0);
    const std::string Saved = ReadAll(Path);
    {
        SaveLock Killed(Path);
        ASSERT_TRUE(Killed.Begin(Saved, Options));
        // Forty bytes of the one content followed by ten of the other: the file matches neither of
        // the two contents given to Begin. The lock object then goes away with the save still
        // open.
        WriteAll(Path, Options.substr(0, 40) + Saved.substr(40, 10));
    }
    for (const char* Command : {"list f.inc", "get f.inc Trace", "disable f.inc Trace", "restore f.inc",
                                "--dry-run disable f.inc Trace", "--dry-run restore f.inc", "reset f.inc",
                                "list --changed f.inc"}) {
        const Outcome Run = Shell(Dir, Command);
        EXPECT_EQ(Run.Exit, 1) << Command;
        EXPECT_NE(Run.Err.find("was left half written"), std::string::npos) << Command << ": " << Run.Err;
    }
    // Still the backup made by the first enable, so none of the refused commands made a new one.
    EXPECT_EQ(ReadAll(Dir / "f.bak"), Options);
}

} // namespace
