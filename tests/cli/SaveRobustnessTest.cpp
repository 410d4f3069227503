// Saves by the real tool, run as separate processes: many at once on one file, and one killed at each
// step that writes, with what is on disk checked after the kill and after the next save.

#include "TestSupport.h"
#include "cli/ToolForOtherUsers.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string FileName = "Corvala Options.inc";
const std::string DefaultName = "Corvala Options.def";
const std::string BackupName = "Corvala Options.bak";
const std::string LockName = FileName + ".lock";
const std::string OtherName = "Second name.inc";

// The options in the file, one bit of a state each.
const char* const Names[] = {"Ledger", "Hops", "Paint", "Stamp"};
enum : unsigned { Ledger = 1, Hops = 2, Paint = 4, Stamp = 8, AllStates = 16 };

std::string Define(unsigned State, unsigned Bit) {
    const char* Name = Names[std::countr_zero(Bit)];
    return std::string(State & Bit ? "{$define " : "{.$define ") + Name + "}\n";
}

// The file with the options of State on: every byte but the define lines is the same in all of them.
std::string Text(unsigned State) {
    return "{Options of an allocator made up for the save tests.}\n"
           "\n"
           "{-----Miscellaneous Options-----}\n"
           "\n"
           "{Keep a ledger of every block handed out.}\n" +
           Define(State, Ledger) +
           "\n"
           "{Count the hops between free lists.\n"
           "Slows every call a little.}\n" +
           Define(State, Hops) +
           "\n"
           "{-----Debugging Options-----}\n"
           "\n"
           "{Paint freed blocks with a pattern.}\n" +
           Define(State, Paint) +
           "\n"
           "{Stamp each block with the time it was taken.}\n" +
           Define(State, Stamp) +
           "\n"
           "{The end.}\n";
}

// The state whose text Bytes is, or -1 for a file that is none of them: torn or a mix of two.
int StateOf(const std::string& Bytes) {
    for (unsigned State = 0; State < AllStates; ++State)
        if (Bytes == Text(State))
            return static_cast<int>(State);
    return -1;
}

bool Exists(const std::string& Path) {
    struct stat Info {};
    return ::lstat(Path.c_str(), &Info) == 0;
}

std::string Listing(const std::filesystem::path& Folder) {
    std::set<std::string> Found;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Found.insert(Entry.path().filename().string());
    std::string Text;
    for (const std::string& Name : Found)
        Text += (Text.empty() ? "" : ", ") + Name;
    return "[" + Text + "]";
}

std::string FindProgram(const std::string& Name) {
    const char* Path = std::getenv("PATH");
    std::stringstream Folders(Path ? Path : "/usr/bin:/bin");
    for (std::string Folder; std::getline(Folders, Folder, ':');)
        if (!Folder.empty() && ::access((Folder + "/" + Name).c_str(), X_OK) == 0)
            return Folder + "/" + Name;
    return {};
}

struct Command {
    std::vector<std::string> Words; // the first with its full path
    std::string Folder;             // where it runs
    std::string ErrPath;            // its standard error
    std::vector<std::string> Env;   // added to the environment, each NAME=VALUE
};

// Starts Command, which waits until Gate's other end is closed when Gate is given, so that processes
// started one after another begin at the same time. Everything the child uses is made before the fork.
pid_t Start(const Command& Run, int Gate = -1, int GateWriteEnd = -1) {
    std::vector<std::string> Env;
    for (char** Entry = environ; *Entry; ++Entry) {
        const std::string Var = *Entry;
        const bool Replaced = std::any_of(Run.Env.begin(), Run.Env.end(), [&](const std::string& New) {
            return Var.compare(0, New.find('=') + 1, New, 0, New.find('=') + 1) == 0;
        });
        if (!Replaced)
            Env.push_back(Var);
    }
    Env.insert(Env.end(), Run.Env.begin(), Run.Env.end());
    std::vector<std::string> Words = Run.Words;
    std::vector<char*> Argv, Envp;
    for (std::string& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    for (std::string& Var : Env)
        Envp.push_back(Var.data());
    Envp.push_back(nullptr);
    const pid_t Child = ::fork();
    if (Child != 0)
        return Child;
    if (GateWriteEnd >= 0)
        ::close(GateWriteEnd);
    if (Gate >= 0) {
        char Byte = 0;
        while (::read(Gate, &Byte, 1) < 0 && errno == EINTR) {
        }
    }
    const int Null = ::open("/dev/null", O_RDWR);
    const int Err = ::open(Run.ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (Null < 0 || Err < 0 || ::dup2(Null, 0) < 0 || ::dup2(Null, 1) < 0 || ::dup2(Err, 2) < 0 ||
        ::chdir(Run.Folder.c_str()) != 0)
        ::_exit(126);
    ::execve(Argv[0], Argv.data(), Envp.data());
    ::_exit(127);
}

// The exit status, or 128 and the signal that ended it.
int WaitFor(pid_t Child) {
    int Status = 0;
    while (::waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

struct Outcome {
    int Exit = -1;
    std::string Err;
};

Outcome RunOne(const Command& Run) {
    const int Exit = WaitFor(Start(Run));
    return {Exit, ReadAll(Run.ErrPath)};
}

std::string OneLine(std::string Text) {
    std::replace(Text.begin(), Text.end(), '\n', ' ');
    return Text;
}

// Folders for one save: the file's, an empty configuration folder, and one for what the runs print.
struct Place {
    TempDir Folder, Config, Capture;
    std::string Path(const std::string& Name) const { return Folder / Name; }
    Command Tool(std::vector<std::string> Args, const std::string& Err, std::vector<std::string> Before = {},
                 const std::string& Program = CORVALA_CLI) const {
        Before.push_back(Program);
        Before.insert(Before.end(), Args.begin(), Args.end());
        return {Before, Folder.Path().string(), Capture / Err, {"XDG_CONFIG_HOME=" + Config.Path().string()}};
    }
};

// ---- Many runs at once ----

struct StressCase {
    const char* Label = {};
    int Processes = 0;
    int Rounds = 0;
    bool SecondName = false;
};
CORVALA_PRINT_LABEL(StressCase)

class SaveAtOnce : public testing::TestWithParam<StressCase> {};

// Each run turns a different option on (or, the next round, off); all start together. Every run must
// succeed and every change must be in the file, which is always whole; a second name of the file keeps
// the content from before.
TEST_P(SaveAtOnce, EveryRunSucceedsAndNoChangeIsLost) {
    const StressCase& Case = GetParam();
    const Place At;
    const std::string Path = At.Path(FileName), Other = At.Path(OtherName);
    const unsigned Bits[] = {Hops, Paint, Stamp};
    unsigned Mine = 0;
    for (int I = 0; I < Case.Processes; ++I)
        Mine |= Bits[I];

    int Runs = 0, Failed = 0, Lost = 0, RoundsLosing = 0, Torn = 0, TornBackup = 0, OtherChanged = 0,
        LockLeft = 0;
    std::string FirstFailure, FirstLoss;
    for (int Round = 0; Round < Case.Rounds; ++Round) {
        const bool Enable = Round % 2 == 0;
        const unsigned Before = Enable ? Ledger : Ledger | Mine;
        if (Case.SecondName)
            std::filesystem::remove(Other);
        if (ReadAll(Path) != Text(Before))
            WriteAll(Path, Text(Before)); // a round that went wrong leaves its own state
        if (Case.SecondName) {
            ASSERT_EQ(::link(Path.c_str(), Other.c_str()), 0);
        }

        int Gate[2];
        ASSERT_EQ(::pipe2(Gate, O_CLOEXEC), 0);
        std::vector<pid_t> Children;
        for (int I = 0; I < Case.Processes; ++I)
            Children.push_back(Start(
                At.Tool({Enable ? "enable" : "disable", FileName, Names[I + 1]}, "err" + std::to_string(I)),
                Gate[0], Gate[1]));
        ::close(Gate[0]);
        ::close(Gate[1]); // and they are off
        std::vector<int> Exits;
        for (const pid_t Child : Children)
            Exits.push_back(WaitFor(Child));

        const std::string Now = ReadAll(Path);
        const int State = StateOf(Now);
        bool RoundLost = false;
        for (int I = 0; I < Case.Processes; ++I) {
            ++Runs;
            if (Exits[I] != 0) {
                ++Failed;
                if (FirstFailure.empty())
                    FirstFailure = "exit " + std::to_string(Exits[I]) + ": " +
                                   OneLine(ReadAll(At.Capture / ("err" + std::to_string(I))));
                continue;
            }
            // A torn file has lost every change as far as anyone reading it is concerned.
            if (State < 0 || ((static_cast<unsigned>(State) & Bits[I]) != 0) != Enable) {
                ++Lost;
                RoundLost = true;
                if (FirstLoss.empty())
                    FirstLoss = std::string(Names[I + 1]) + " in round " + std::to_string(Round);
            }
        }
        RoundsLosing += RoundLost;
        Torn += State < 0;
        if (Exists(At.Path(BackupName)))
            TornBackup += StateOf(ReadAll(At.Path(BackupName))) < 0;
        if (Case.SecondName)
            OtherChanged += ReadAll(Other) != Text(Before);
        LockLeft += Exists(At.Path(LockName));
    }
    EXPECT_EQ(Failed, 0) << Failed << " of " << Runs << " runs failed; the first: " << FirstFailure;
    EXPECT_EQ(Lost, 0) << Lost << " changes that their runs reported saved were not in the file, in "
                       << RoundsLosing << " of " << Case.Rounds << " rounds; the first: " << FirstLoss;
    EXPECT_EQ(Torn, 0) << "rounds that left the file neither of its states";
    EXPECT_EQ(TornBackup, 0) << "rounds that left a backup that was never the file's content";
    EXPECT_EQ(OtherChanged, 0) << "rounds in which the file's second name did not keep its content";
    EXPECT_EQ(LockLeft, 0) << "rounds that left " << LockName << " behind";
}

// A few hundred rounds in all, on a file with one name and on one with two.
INSTANTIATE_TEST_SUITE_P(Runs, SaveAtOnce,
                         testing::Values(StressCase{"TwoRuns", 2, 200, false},
                                         StressCase{"ThreeRuns", 3, 120, false},
                                         StressCase{"TwoRunsOnASecondName", 2, 200, true},
                                         StressCase{"ThreeRunsOnASecondName", 3, 120, true}),
                         [](const testing::TestParamInfo<StressCase>& Info) {
                             return std::string(Info.param.Label);
                         });

// ---- A save killed at every step that writes ----

enum class Setup { Plain, SecondName, InPlace };

struct KillCase {
    const char* Label = {};
    Setup Kind = Setup::Plain;
    bool EarlierCopies = false; // a default copy and a backup from earlier saves stand there already
};
CORVALA_PRINT_LABEL(KillCase)

// Every call that can change what a file holds or which names a folder has; a name this machine does
// not have is passed over.
const char* const WriteCalls =
    "?write,?pwrite64,?writev,?pwritev,?pwritev2,?ftruncate,?truncate,?fallocate,?fsync,?fdatasync,"
    "?sync_file_range,?rename,?renameat,?renameat2,?link,?linkat,?symlink,?symlinkat,?unlink,?unlinkat,"
    "?mkdir,?mkdirat,?rmdir,?fchmod,?fchmodat,?chmod,?fchown,?fchownat,?chown,?lchown,?fsetxattr,"
    "?setxattr,?lsetxattr,?fremovexattr,?removexattr,?lremovexattr,?open,?openat,?openat2,?creat,"
    "?copy_file_range,?sendfile";

const std::string Old = Text(Ledger), New = Text(Ledger | Hops);
const std::string Ancient = Text(Ledger | Stamp), Older = Text(Ledger | Paint);

class KilledSave : public testing::TestWithParam<KillCase> {
protected:
    void SetUp() override {
        Strace = FindProgram("strace");
        Setpriv = FindProgram("setpriv");
        ASSERT_FALSE(Strace.empty())
            << "strace is not installed, and these tests need it: apt-get install strace";
        if (GetParam().Kind == Setup::InPlace) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "a file written in place needs root, to run the tool as another user";
            ASSERT_FALSE(Setpriv.empty()) << "setpriv is not installed: apt-get install util-linux";
        }
    }

    // The file and what stands beside it before the save.
    void Prepare(const Place& At) const {
        const KillCase& Case = GetParam();
        WriteAll(At.Path(FileName), Old);
        if (Case.EarlierCopies) {
            WriteAll(At.Path(DefaultName), Ancient);
            WriteAll(At.Path(BackupName), Older);
        }
        if (Case.Kind == Setup::SecondName) {
            ASSERT_EQ(::link(At.Path(FileName).c_str(), At.Path(OtherName).c_str()), 0);
        }
        if (Case.Kind == Setup::InPlace) {
            // Root's file, writable by all, in a shared folder: nobody may save it but not own a new one.
            std::filesystem::permissions(At.Path(FileName), std::filesystem::perms(0666));
            std::filesystem::permissions(At.Folder.Path(), std::filesystem::perms(01777));
            std::filesystem::permissions(At.Config.Path(), std::filesystem::perms(0755));
            std::filesystem::permissions(At.Capture.Path(), std::filesystem::perms(0755));
            for (const std::string& Copy : {DefaultName, BackupName}) {
                if (Case.EarlierCopies) {
                    ASSERT_EQ(::chown(At.Path(Copy).c_str(), 65534, 65534), 0);
                }
            }
        }
    }

    // The tool as the case runs it, with Through (strace and its options) before it.
    Command Tool(const Place& At, std::vector<std::string> Args, const std::string& Err,
                 std::vector<std::string> Through = {}) const {
        std::vector<std::string> Before;
        const bool OtherUser = GetParam().Kind == Setup::InPlace;
        if (OtherUser)
            Before = {Setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
        Before.insert(Before.end(), Through.begin(), Through.end());
        Command Run = At.Tool(std::move(Args), Err, Before, OtherUser ? ToolForOtherUsers() : CORVALA_CLI);
        if (!Through.empty()) // LeakSanitizer cannot run in a traced process
            Run.Env.push_back(
                std::string("ASAN_OPTIONS=") +
                (std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") + std::string(":") : "") +
                "detect_leaks=0");
        return Run;
    }

    // Each call of one save that writes, as the name of the call and which of its kind it is.
    std::vector<std::pair<std::string, int>> WritingCalls() const {
        const Place At;
        Prepare(At);
        const std::string Trace = At.Capture / "trace";
        WriteAll(Trace, "");
        std::filesystem::permissions(Trace, std::filesystem::perms(0666));
        const Outcome Run =
            RunOne(Tool(At, {"enable", FileName, "Hops"}, "err",
                        {Strace, "-f", "-qq", "-o", Trace, "-e", std::string("trace=") + WriteCalls}));
        EXPECT_EQ(Run.Exit, 0) << Run.Err;
        EXPECT_EQ(ReadAll(At.Path(FileName)), New) << "the save to take apart does not work";
        std::vector<std::pair<std::string, int>> Calls;
        std::map<std::string, int> Seen;
        std::istringstream Lines(ReadAll(Trace));
        for (std::string Line; std::getline(Lines, Line);) {
            // "PID call(arguments) = result"; a call resumed after another thread's is counted once
            const std::size_t Start = Line.find_first_not_of(' ', Line.find(' ')), Paren = Line.find('(');
            if (Start == std::string::npos || Paren == std::string::npos || Paren < Start ||
                Line.find("resumed>") != std::string::npos)
                continue;
            const std::string Call = Line.substr(Start, Paren - Start);
            const int Nth = ++Seen[Call];
            // Files opened only to read change nothing.
            const bool Opens = Call == "open" || Call == "openat" || Call == "openat2";
            if (Opens && Line.find("O_CREAT") == std::string::npos &&
                Line.find("O_WRONLY") == std::string::npos && Line.find("O_RDWR") == std::string::npos &&
                Line.find("O_TRUNC") == std::string::npos)
                continue;
            Calls.emplace_back(Call, Nth);
        }
        return Calls;
    }

    std::string Strace, Setpriv;
};

// The save that turns Hops on is killed just before each of its writing calls in turn; then Ledger is
// turned off by a save of its own. The file is whole after the kill, what it held before the killed save
// is in it or in the backup, and the next save ends with everything in its place. A file saved in place
// may instead be found half written, and the next run then refuses and names the backup, which holds it.
TEST_P(KilledSave, LeavesAWholeFileAndTheNextSaveSetsAllRight) {
    const KillCase& Case = GetParam();
    const bool InPlace = Case.Kind == Setup::InPlace;
    const std::vector<std::pair<std::string, int>> Calls = WritingCalls();
    ASSERT_FALSE(Calls.empty());
    int Mixed = 0, OldLost = 0, Wrong = 0, Refused = 0;
    for (const auto& [Call, Nth] : Calls) {
        const std::string Point = Call + " #" + std::to_string(Nth);
        SCOPED_TRACE("killed at " + Point);
        const Place At;
        Prepare(At);
        const auto Problem = [&](int& Count, const std::string& What) {
            ++Count;
            ADD_FAILURE() << "killed at " << Point << ": " << What << "; the folder holds "
                          << Listing(At.Folder.Path());
        };
        const Outcome Killed =
            RunOne(Tool(At, {"enable", FileName, "Hops"}, "killed",
                        {Strace, "-f", "-qq", "-o", "/dev/null", "-e",
                         "inject=" + Call + ":signal=SIGKILL:when=" + std::to_string(Nth)}));
        if (Killed.Exit != 128 + SIGKILL) {
            Problem(Wrong, "the kill never came (exit " + std::to_string(Killed.Exit) + ")");
            continue;
        }

        const std::string File = ReadAll(At.Path(FileName));
        const std::string Backup = ReadAll(At.Path(BackupName));
        const bool Whole = File == Old || File == New;
        if (!InPlace && !Whole)
            Problem(Mixed, "the file is neither its old nor its new content");
        if (File != Old && !(Exists(At.Path(BackupName)) && Backup == Old))
            Problem(OldLost, "the content from before the save is neither in the file nor in the backup");
        if (Case.Kind == Setup::SecondName && ReadAll(At.Path(OtherName)) != Old)
            Problem(Wrong, "the file's second name did not keep the old content");
        const std::string DefaultCopy = Case.EarlierCopies ? Ancient : Old;
        if (Exists(At.Path(DefaultName)) && ReadAll(At.Path(DefaultName)) != DefaultCopy)
            Problem(Wrong, "the default copy is not what it was or the old content");
        if (Exists(At.Path(BackupName)) && Backup != Old && !(Case.EarlierCopies && Backup == Older))
            Problem(Wrong, "the backup is neither the earlier one nor the old content");

        const Outcome Next = RunOne(Tool(At, {"disable", FileName, "Ledger"}, "next"));
        if (InPlace && Next.Exit == 1 && Next.Err.find(BackupName) != std::string::npos) {
            // Found half written: refused, again and again, and the backup stays as it was.
            ++Refused;
            if (ReadAll(At.Path(BackupName)) != Old)
                Problem(OldLost, "refused, but the backup does not hold the content from before the save");
            const Outcome Again = RunOne(Tool(At, {"disable", FileName, "Ledger"}, "again"));
            if (Again.Exit != 1 || ReadAll(At.Path(BackupName)) != Old || ReadAll(At.Path(FileName)) != File)
                Problem(Wrong,
                        "a second run after the refusal did not refuse the same way: " + OneLine(Again.Err));
            continue;
        }
        if (InPlace && !Whole)
            Problem(Mixed, "the file is neither its old nor its new content, and the next run did not refuse "
                           "naming the backup (exit " +
                               std::to_string(Next.Exit) + ": " + OneLine(Next.Err) + ")");
        if (Next.Exit != 0) {
            Problem(Wrong,
                    "the next save failed (exit " + std::to_string(Next.Exit) + "): " + OneLine(Next.Err));
            continue;
        }
        if (!Whole) {
            if (ReadAll(At.Path(BackupName)) != Old)
                Problem(OldLost, "the next save put the half-written file over the backup");
            continue;
        }
        const unsigned Base = File == Old ? Ledger : Ledger | Hops;
        if (ReadAll(At.Path(FileName)) != Text(Base & ~Ledger))
            Problem(Wrong, "the next save did not write its change over the content the kill left");
        if (ReadAll(At.Path(BackupName)) != File)
            Problem(File == Old ? OldLost : Wrong,
                    "after the next save the backup is not what that save replaced");
        if (ReadAll(At.Path(DefaultName)) != DefaultCopy)
            Problem(Wrong, "after the next save the default copy is not the first content");
        if (Case.Kind == Setup::SecondName && ReadAll(At.Path(OtherName)) != Old)
            Problem(Wrong, "after the next save the second name does not hold the old content");
        if (Exists(At.Path(LockName)))
            Problem(Wrong, "the next save left " + LockName + " behind");
        // Temporary files a killed run leaves are hidden, and go once they are old.
        const std::set<std::string> Known = {FileName, DefaultName, BackupName, OtherName};
        for (const auto& Entry : std::filesystem::directory_iterator(At.Folder.Path())) {
            const std::string Name = Entry.path().filename().string();
            if (!Known.count(Name) && Name.front() != '.')
                Problem(Wrong, "the next save left " + Name + " behind");
        }
    }
    std::cout << Case.Label << ": " << Calls.size() << " kill points, " << Mixed << " left a mixed file, "
              << OldLost << " lost the content from before the save, " << Wrong << " other faults, "
              << Refused << " found half written by the next run\n";
}

INSTANTIATE_TEST_SUITE_P(Files, KilledSave,
                         testing::Values(KillCase{"FirstSave", Setup::Plain, false},
                                         KillCase{"LaterSave", Setup::Plain, true},
                                         KillCase{"SecondNameFirstSave", Setup::SecondName, false},
                                         KillCase{"SecondNameLaterSave", Setup::SecondName, true},
                                         KillCase{"InPlaceFirstSave", Setup::InPlace, false},
                                         KillCase{"InPlaceLaterSave", Setup::InPlace, true}),
                         [](const testing::TestParamInfo<KillCase>& Info) {
                             return std::string(Info.param.Label);
                         });

} // namespace
