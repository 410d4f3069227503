/*
 * Runs the command-line tool against a small options file and checks its exit code, both outputs
 * and the complete contents of the folders it could have touched. Most cases are rows of one
 * table, each run as a process of its own in fresh folders by RunTool. Tests that must step in
 * during a save call RunOptionsCli inside the test process instead, because a file hook set here
 * would not reach a child. The remaining tests chain several runs, apply the printed diff with
 * patch, or compare the usage text with the manual page.
 */
#include "TestSupport.h"
#include "cli/CliArguments.h"
#include "cli/OptionsCli.h"
#include "cli/ToolForOtherUsers.h"
#include "platform/FileIo.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <pty.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

// The JSON texts below give line numbers counted in this fixture: Apart 6, Round 10, RoundPages
// 13, Fill 18, Trace 21. A line added or removed here shifts them, and the hunk headers of the
// expected diffs with them. Apart and Fill are on, the rest off.
const std::string Fixture = "{Options of an allocator made up for these tests.}\n"
                            "\n"
                            "{-----Miscellaneous Options-----}\n"
                            "\n"
                            "{Keep the bookkeeping apart from user data.}\n"
                            "{$define Apart}\n"
                            "\n"
                            "{Round requests up to sixteen bytes.\n"
                            "Wastes a little space.}\n"
                            "{.$define Round}\n"
                            "\n"
                            "  {Round to whole pages instead.}\n"
                            "  {.$define RoundPages}\n"
                            "\n"
                            "{-----Debugging Options-----}\n"
                            "\n"
                            "{Fill freed blocks with a pattern.}\n"
                            "{$define Fill} {stays as written}\n"
                            "\n"
                            "{Trace every call}\n"
                            "{.$define Trace}\n"
                            "\n"
                            "{The end.}\n";

// The space in the name matters: the tool's hint for restoring has to quote it for the shell.
const std::string FileName = "Corvala Options.inc";

// Expects text with bare line feeds; a line that already ended in CR LF would come out as CR CR
// LF.
std::string Crlf(const std::string& Text) {
    std::string Out;
    for (const char C : Text)
        Out += C == '\n' ? std::string("\r\n") : std::string(1, C);
    return Out;
}

// Only the first match of each From is replaced, and a later edit sees the result of the earlier
// ones. A From that is not found fails the test but leaves the text as it is, so a mistyped edit
// cannot pass unnoticed.
std::string Replaced(std::string Text, const std::vector<std::pair<std::string, std::string>>& Edits) {
    for (const auto& [From, To] : Edits) {
        const std::size_t At = Text.find(From);
        EXPECT_NE(At, std::string::npos) << From;
        if (At != std::string::npos)
            Text.replace(At, From.size(), To);
    }
    return Text;
}

// Every file under Root with its content, folders marked, so that any change shows.
std::map<std::string, std::string> Tree(const std::filesystem::path& Root) {
    // Keys are paths relative to Root, so trees of different folders can be compared. A folder
    // gets a fixed value because it has no content to read, yet an empty one that was created
    // still shows up as a new key.
    std::map<std::string, std::string> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
        Files[std::filesystem::relative(Entry.path(), Root).string()] =
            Entry.is_directory() ? "<folder>" : ReadAll(Entry.path());
    return Files;
}

// Exit starts at -1, a value the tool's expected codes 0, 1 and 2 do not include.
struct Result {
    int Exit = -1;
    std::string Out, Err;
};

// Where the program's standard output goes: a file, a pipe, or a pseudo-terminal that passes its bytes
// on as they were written.
enum class Sink { File, Pipe, Terminal };

// Everything written to Fd until the writing end closes; a terminal's ends with an I/O error.
std::string ReadToEnd(int Fd) {
    std::string Bytes;
    char Buffer[4096];
    // A read broken off by a signal gives -1 with EINTR; the loop goes round again and the inner
    // check keeps that -1 from being used as a length. Zero or another error ends it, after which
    // Fd is closed, so the caller must not close it again.
    ssize_t Got = 0;
    while ((Got = ::read(Fd, Buffer, sizeof Buffer)) > 0 || (Got < 0 && errno == EINTR))
        if (Got > 0)
            Bytes.append(Buffer, static_cast<std::size_t>(Got));
    ::close(Fd);
    return Bytes;
}

// Runs the real program in Folder with its own configuration folder; Unprivileged drops root's right
// to write anywhere, so that a folder's permission bits hold for it too.
Result RunTool(const std::vector<std::string>& Args, const std::filesystem::path& Folder,
               const std::filesystem::path& Config, bool Unprivileged, Sink To = Sink::File,
               const std::string& Input = "") {
    // The captured streams live in a folder of their own, outside Folder and Config, so that they
    // do not turn up when those two are compared.
    const TempDir Capture;
    const std::string OutPath = Capture / "out", ErrPath = Capture / "err", InPath = Capture / "in";
    // With no input given the file is empty, so a tool that reads standard input meets its end at
    // once and does not wait for a keyboard.
    WriteAll(InPath, Input);
    // Only root can and needs to change the user; for anyone else the permission bits already
    // hold.
    const bool OtherUser = Unprivileged && ::geteuid() == 0;
    std::vector<std::string> Words{OtherUser ? ToolForOtherUsers() : std::string(CORVALA_CLI)};
    Words.insert(Words.end(), Args.begin(), Args.end());
    // execv wants writable char pointers with a null at the end. They point into the strings of
    // Words, so Words must not change or go away before the child has started.
    std::vector<char*> Argv;
    for (std::string& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    // Both stay -1 when the output goes to a file, and the later checks on Reader use that to skip
    // the reading.
    int Reader = -1, Writer = -1;
    if (To == Sink::Pipe) {
        int Ends[2];
        EXPECT_EQ(::pipe(Ends), 0);
        Reader = Ends[0], Writer = Ends[1];
    } else if (To == Sink::Terminal) {
        termios Raw{};
        ::cfmakeraw(&Raw); // no CR added before each LF
        // Reader becomes the controlling side and Writer the terminal the tool writes to, so the
        // tool finds a real terminal on its standard output.
        EXPECT_EQ(::openpty(&Reader, &Writer, nullptr, &Raw, nullptr), 0);
    }
    const pid_t Child = ::fork();
    if (Child == 0) {
        // The child opens its files before it gives up root's rights further down, so they can be
        // created whatever the other user may do.
        const int Out =
            To == Sink::File ? ::open(OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666) : Writer;
        const int Err = ::open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int In = ::open(InPath.c_str(), O_RDONLY);
        // Failures here leave by _exit, which does not run the test program's own exit handlers in
        // the copy. The codes 126 and 127, the latter after an execv that returned, differ from
        // the tool's own 0, 1 and 2.
        if (Out < 0 || Err < 0 || In < 0 || ::dup2(Out, 1) < 0 || ::dup2(Err, 2) < 0 || ::dup2(In, 0) < 0 ||
            ::chdir(Folder.c_str()) != 0 || ::setenv("XDG_CONFIG_HOME", Config.c_str(), 1) != 0)
            ::_exit(126);
        if (Reader >= 0)
            ::close(Reader);
        // The groups go first and the user last: once the user has changed, the process no longer
        // has the right to change its groups.
        if (OtherUser && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        ::execv(Argv[0], Argv.data());
        ::_exit(127);
    }
    std::string Out;
    // The parent's copy of Writer has to be closed before reading, or the end of the output would
    // never arrive.
    if (Reader >= 0) {
        ::close(Writer);
        // Read before waiting for the child: a pipe holds only so much, and a tool blocked on a
        // full one would never exit.
        Out = ReadToEnd(Reader);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    // A death by signal is reported as 128 plus the signal number, as shells do: signal 11 gives
    // 139.
    return {WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status),
            To == Sink::File ? ReadAll(OutPath) : Out, ReadAll(ErrPath)};
}

// What the folder must look like after a run: untouched, written with a backup and a default copy
// beside it, or holding the default copy's content with a backup of what it replaced.
enum class After { Kept, Saved, Restored };

// Each field has a default, so a row of the table names only what matters to it; designated
// initialisers must follow the order of the fields here. An empty Out still demands an empty
// standard output, while an empty Err checks nothing, for which Silent is there.
struct CliCase {
    const char* Label = {};
    std::vector<std::string> Args = {}; // "@" is the options file by its name, "@/" by its full path
    int Exit = 0;
    std::string Out = {}; // all of standard output, or a part of it with OutIsPart
    std::string Err = {}; // a part of standard error
    bool Silent = false;  // nothing at all on standard error
    std::string Input = {};
    // Kept is the default, so a row that says nothing about files also checks that none was
    // written, changed or left behind.
    After Files = After::Kept;
    std::vector<std::pair<std::string, std::string>> Edits = {}; // what Save changes in the file
    // Applied after FixtureEdits, which are therefore written with bare line feeds. DefaultCopy is
    // not converted and is stored as given.
    bool CrLf = false;
    std::string Settings = {};    // the settings file's content; none when empty
    std::string DefaultCopy = {}; // a default copy there beforehand
    bool ReadOnlyFolder = false;
    bool OutIsPart = false;
    std::vector<std::pair<std::string, std::string>> FixtureEdits = {};
    Sink To = Sink::File;
};
CORVALA_PRINT_LABEL(CliCase)

const std::string Listed = "Miscellaneous\tApart\t-\ton\n"
                           "Miscellaneous\tRound\t-\toff\n"
                           "Miscellaneous\tRoundPages\tnested\toff\n"
                           "Debugging\tFill\t-\ton\n"
                           "Debugging\tTrace\t-\toff\n";
// Kept apart because it is used twice: inside the full listing and alone as the answer to a get of
// this one option.
const std::string JsonRoundPages =
    "  {\"group\": \"Miscellaneous\", \"name\": \"RoundPages\", \"nested\": true, "
    "\"enabled\": false, \"parent\": \"Round\", \"line\": 13, \"description\": "
    "\"Round to whole pages instead.\"}";
const std::string Json =
    "[\n"
    "  {\"group\": \"Miscellaneous\", \"name\": \"Apart\", \"nested\": false, \"enabled\": true, "
    "\"parent\": null, \"line\": 6, \"description\": \"Keep the bookkeeping apart from user data.\"},\n"
    "  {\"group\": \"Miscellaneous\", \"name\": \"Round\", \"nested\": false, \"enabled\": false, "
    "\"parent\": null, \"line\": 10, \"description\": \"Round requests up to sixteen "
    "bytes.\\u000aWastes a little space.\"},\n" +
    JsonRoundPages +
    ",\n"
    "  {\"group\": \"Debugging\", \"name\": \"Fill\", \"nested\": false, \"enabled\": true, "
    "\"parent\": null, \"line\": 18, \"description\": \"Fill freed blocks with a pattern.\"},\n"
    "  {\"group\": \"Debugging\", \"name\": \"Trace\", \"nested\": false, \"enabled\": false, "
    "\"parent\": null, \"line\": 21, \"description\": \"Trace every call\"}\n"
    "]\n";
// A settings file with one group and a delimiter. With it a plain list shows just Fill and Trace,
// which tells whether the settings were read.
const std::string OnlyDebugging =
    "[OptionName]\nDebugging Options=\n[Delimiter]\nText=---Option Grouping---\n";
// Two groups, neither of them Miscellaneous.
const std::string TwoGroups = "[OptionName]\nDebugging Options=\nMemory Leak Reporting=\n";
const std::string Updated = "Corvala Options.inc: Your Corvala options file has been updated\n";
// The closing brace belongs to the search text; without it the edit could also match the line of
// RoundPages.
const std::pair<std::string, std::string> RoundOn{"{.$define Round}", "{$define Round}"};
// A group, an option and a comment holding control characters, tabs among them, and a C1 control in
// UTF-8 and one in Latin-1.
const std::vector<std::pair<std::string, std::string>> ControlCharacters{
    {"{The end.}", "{Ring\a the bell,\ttab.\nA title\x1b]0;title\a \xc2\x9b}\n{$define Odd\x1b[2J\tTab\x7f}\n"
                   "{-----Bell\a\tOptions-----}\n{$define Caf\xe9\x9b}\n"}};
// The second group's name holds a bell and a tab. A list on a terminal must show them as \x07 and
// \x09, while a pipe gets the bytes unchanged, so the same group list serves both kinds of row.
const std::string BellGroups = "Debugging Options,Bell\a\tOptions";

// Each row is one run of the tool. Take SecondSaveKeepsTheDefaultCopy: set turns Round on, the
// message must appear once, the file must equal the fixture with RoundOn applied, the backup must
// equal the fixture, and the older default copy must still hold its own text. Exit is 1 where the
// tool could not do what was asked and 2 where the command line or the profile read from standard
// input was wrong.
const CliCase Cases[] = {
    {.Label = "ListInPageOrder", .Args = {"list", "@"}, .Out = Listed},
    {.Label = "ListJsonOfCrLfFile", .Args = {"list", "--json", "@"}, .Out = Json, .CrLf = true},
    {.Label = "JsonEscapesAndDecodesNames",
     .Args = {"get", "--json", "@", "Say\"Hi\\There", "{$define\tTab", "Caf\xc3\xa9"},
     .Out = "[\n"
            "  {\"group\": \"Debugging\", \"name\": \"Say\\\"Hi\\\\There\", \"nested\": false, \"enabled\": "
            "true, "
            "\"parent\": null, \"line\": 24, \"description\": \"Hi\\\"\\u0009there\"},\n"
            "  {\"group\": \"Debugging\", \"name\": \"{$define\\u0009Tab\", \"nested\": false, \"enabled\": "
            "true, "
            "\"parent\": null, \"line\": 25, \"description\": \"\"},\n"
            "  {\"group\": \"Debugging\", \"name\": \"Caf\xc3\xa9\", \"nested\": false, \"enabled\": false, "
            "\"parent\": null, \"line\": 26, \"description\": \"\"}\n"
            "]\n",
     .FixtureEdits =
         {{"{The end.}",
           "{Hi\"\tthere}\n{$define Say\"Hi\\There}\n{$define\tTab}\n{.$define Caf\xe9}\n{The end.}"}}},
    {.Label = "ListFromTheSettingsGroups",
     .Args = {"list", "@"},
     .Out = "Debugging\tFill\t-\ton\nDebugging\tTrace\t-\toff\n",
     .Settings = OnlyDebugging},
    {.Label = "GroupsOptionOverridesTheSettings",
     .Args = {"list", "--groups", "Miscellaneous Options", "@"},
     .Out =
         "Miscellaneous\tApart\t-\ton\nMiscellaneous\tRound\t-\toff\nMiscellaneous\tRoundPages\tnested\toff\n"
         "Miscellaneous\tFill\t-\ton\nMiscellaneous\tTrace\t-\toff\n",
     .Settings = OnlyDebugging},
    {.Label = "DelimiterEndsTheLastGroup",
     .Args = {"list", "--groups= Miscellaneous Options ", "--delimiter", "-----Debugging", "@"},
     .Out = "Miscellaneous\tApart\t-\ton\nMiscellaneous\tRound\t-"
            "\toff\nMiscellaneous\tRoundPages\tnested\toff\n"},
    {.Label = "GetPerNameNestedToo",
     .Args = {"get", "@", "Round", "Apart", "RoundPages"},
     .Out = "off\non\noff\n"},
    {.Label = "GetUnknownNamePrintsNothing",
     .Args = {"get", "@", "Apart", "Roun"},
     .Exit = 1,
     .Err = "Corvala Options.inc: no option named \"Roun\""},
    {.Label = "GetOfMissingFile",
     .Args = {"get", "Missing.inc", "Apart"},
     .Exit = 1,
     .Err = "corvala-options-cli: Missing.inc: Cannot open the file: No such file.\n"},
    {.Label = "DescribeJoinsTheCommentLines",
     .Args = {"describe", "@", "Round"},
     .Out = "Round requests up to sixteen bytes.\nWastes a little space.\n",
     .CrLf = true},
    {.Label = "DescribeNested",
     .Args = {"describe", "@", "RoundPages"},
     .Out = "Round to whole pages instead.\n"},
    {.Label = "SetANameAndTheNestedOneContainingIt",
     .Args = {"set", "@", "Round=on", "RoundPages=on"},
     .Err = "saved as \"Corvala Options.def\". To go back to it: corvala-options-cli restore 'Corvala "
            "Options.inc'\n",
     .Files = After::Saved,
     .Edits = {RoundOn, {"  {.$define RoundPages}", "  {$define RoundPages}"}}},
    {.Label = "EnableKeepsCrLf",
     .Args = {"enable", "@/", "Trace"},
     .Err = Updated,
     .Files = After::Saved,
     .Edits = {{"{.$define Trace}", "{$define Trace}"}},
     .CrLf = true},
    {.Label = "DisableKeepsTextAfterTheDefine",
     .Args = {"disable", "@", "Fill"},
     .Err = Updated,
     .Files = After::Saved,
     .Edits = {{"{$define Fill} {stays", "{.$define Fill} {stays"}}},
    {.Label = "SecondSaveKeepsTheDefaultCopy",
     .Args = {"set", "@", "Round=on"},
     .Err = Updated,
     .Files = After::Saved,
     .Edits = {RoundOn},
     .DefaultCopy = "an older default\n"},
    {.Label = "UnchangedStateWritesNothing",
     .Args = {"set", "@", "Apart=on", "Round=off"},
     .Err = "nothing to change, nothing written"},
    {.Label = "ForceWritesUnchangedState",
     .Args = {"set", "--force", "@", "Apart=on"},
     .Files = After::Saved},
    {.Label = "UnknownNameWritesNothing",
     .Args = {"set", "@", "Round=on", "Roun=off"},
     .Exit = 1,
     .Err = "no option named \"Roun\""},
    {.Label = "LineThatCannotBeRewrittenWritesNothing",
     .Args = {"set", "@", "Round=on", "{$define\tOdd=off"},
     .Exit = 1,
     .Err = "the define line of \"{$define\tOdd\" cannot be rewritten",
     .FixtureEdits = {{"{The end.}", "{$define\tOdd}\n{The end.}"}}},
    {.Label = "LineListedInTwoGroupsIsRefusedOnce",
     .Args = {"set", "--groups", "Miscellaneous Options,Debugging Options", "@", "{$define\tOdd=off"},
     .Exit = 1,
     .Err = "the define line of \"{$define\tOdd\" cannot be rewritten",
     .FixtureEdits = {{"{$define Apart}", "{$define Apart}\n{$define\tOdd}"},
                      {"{The end.}", "{$define\tOdd}\n{The end.}"}}},
    {.Label = "ListOnATerminalShowsControlCharacters",
     .Args = {"list", "--groups", BellGroups, "@"},
     .Out = "Debugging\tFill\t-\ton\nDebugging\tTrace\t-\toff\nDebugging\tOdd\\x1b[2J\\x09Tab\\x7f\t-\ton\n"
            "Bell\\x07\\x09Options\tCaf\xc3\xa9\\x9b\t-\ton\n",
     .FixtureEdits = ControlCharacters,
     .To = Sink::Terminal},
    {.Label = "ListToAPipeKeepsTheBytes",
     .Args = {"list", "--groups", BellGroups, "@"},
     .Out = "Debugging\tFill\t-\ton\nDebugging\tTrace\t-\toff\nDebugging\tOdd\x1b[2J\tTab\x7f\t-\ton\n"
            "Bell\a\tOptions\tCaf\xe9\x9b\t-\ton\n",
     .FixtureEdits = ControlCharacters,
     .To = Sink::Pipe},
    {.Label = "DescribeOnATerminalKeepsOnlyItsLineBreaks",
     .Args = {"describe", "@", "Odd\x1b[2J\tTab\x7f"},
     .Out = "Ring\\x07 the bell,\\x09tab.\nA title\\x1b]0;title\\x07 \\x9b\n",
     .FixtureEdits = ControlCharacters,
     .To = Sink::Terminal},
    {.Label = "DescribeToAPipeKeepsTheText",
     .Args = {"describe", "@", "Odd\x1b[2J\tTab\x7f"},
     .Out = "Ring\a the bell,\ttab.\nA title\x1b]0;title\a \xc2\x9b\n",
     .FixtureEdits = ControlCharacters,
     .To = Sink::Pipe},
    {.Label = "JsonOnATerminalIsTheSame",
     .Args = {"list", "--json", "--groups", "Bell\a\tOptions", "@"},
     .Out = "[\n  {\"group\": \"Bell\\u0007\\u0009Options\", \"name\": \"Caf\xc3\xa9\xc2\x9b\", \"nested\": "
            "false, \"enabled\": true, \"parent\": null, \"line\": 27, \"description\": "
            "\"-----Bell\\u0007\\u0009Options-----\"}\n]\n",
     .FixtureEdits = ControlCharacters,
     .To = Sink::Terminal},
    {.Label = "ReadOnlyFolderLosesNothing",
     .Args = {"enable", "@", "Trace"},
     .Exit = 1,
     .Err = "corvala-options-cli: Corvala Options.inc: Unable to create default options file. \"Corvala "
            "Options.def\": Permission denied.\n",
     .ReadOnlyFolder = true},
    {.Label = "ReadOnlyFolderWithDefaultCopy",
     .Args = {"enable", "@", "Trace"},
     .Exit = 1,
     .Err = "Corvala Options.inc: Unable to create backup file.",
     .DefaultCopy = "an older default\n",
     .ReadOnlyFolder = true},
    {.Label = "RestorePutsTheDefaultCopyBack",
     .Args = {"restore", "@"},
     .Err = "has been put back",
     .Files = After::Restored,
     .DefaultCopy = "an older default\n"},
    {.Label = "RestoreWithoutDefaultCopy",
     .Args = {"restore", "@"},
     .Exit = 1,
     .Err = "corvala-options-cli: Corvala Options.inc: Failed to restore the default options file. \"Corvala "
            "Options.def\": No such file or directory.\n"},
    {.Label = "DryRunPrintsTheDiffAndWritesNothing",
     .Args = {"set", "--dry-run", "@", "Round=on"},
     .Out =
         "--- Corvala Options.inc\n+++ Corvala Options.inc\n@@ -7,7 +7,7 @@\n \n {Round requests up to "
         "sixteen "
         "bytes.\n Wastes a little space.}\n-{.$define Round}\n+{$define Round}\n \n   {Round to whole pages "
         "instead.}\n   {.$define RoundPages}\n"},
    {.Label = "DryRunOnATerminalShowsControlCharacters",
     .Args = {"disable", "--dry-run", "--groups", BellGroups, "@", "Odd\x1b[2J\tTab\x7f"},
     // The file is not UTF-8 as a whole, so the diff is shown as Latin-1.
     .Out =
         "--- Corvala Options.inc\n+++ Corvala Options.inc\n@@ -22,7 +22,7 @@\n \r\n {Ring\\x07 the "
         "bell,\ttab.\r\n"
         " A title\\x1b]0;title\\x07 \xc3\x82\\x9b}\r\n-{$define Odd\\x1b[2J\tTab\\x7f}\r\n+{.$define "
         "Odd\\x1b[2J\tTab\\x7f}\r\n {-----Bell\\x07\tOptions-----}\r\n {$define Caf\xc3\xa9\\x9b}\r\n \r\n",
     .CrLf = true,
     .FixtureEdits = ControlCharacters,
     .To = Sink::Terminal},
    {.Label = "DryRunOfNothingToChange",
     .Args = {"disable", "--dry-run", "@", "Trace"},
     .Err = "nothing to change, nothing written"},
    {.Label = "DryRunOfRestore",
     .Args = {"restore", "--dry-run", "@"},
     .Out = "--- Corvala Options.inc\n+++ Corvala Options.inc\n@@ -1,23 +1 @@\n-{Options of an allocator",
     .DefaultCopy = "an older default\n",
     .OutIsPart = true},
    {.Label = "DryRunOfRestoreWithoutDefaultCopy",
     .Args = {"restore", "--dry-run", "@"},
     .Exit = 1,
     .Err = "No such file or directory"},
    {.Label = "DryRunOnlyForWhatSaves",
     .Args = {"list", "--dry-run", "@"},
     .Exit = 2,
     .Err = "--dry-run belongs"},
    {.Label = "ProfileFromStandardInput",
     .Args = {"set", "@", "-"},
     .Err = Updated,
     .Input = "# debug build\n\nRound=on\n  Trace=on  \r\n#Fill=off\n",
     .Files = After::Saved,
     .Edits = {RoundOn, {"{.$define Trace}", "{$define Trace}"}}},
    {.Label = "ProfileWithAnUnknownNameWritesNothing",
     .Args = {"set", "@", "-"},
     .Exit = 1,
     .Err = "no option named \"Nope\"",
     .Input = "Round=on\nNope=off\n"},
    {.Label = "ProfileWithABadLineWritesNothing",
     .Args = {"set", "@", "-"},
     .Exit = 2,
     .Err = "standard input, line 2: \"Trace\" is not NAME=on or NAME=off",
     .Input = "Round=on\nTrace\n"},
    {.Label = "ProfileThatIsEmpty",
     .Args = {"set", "@", "-"},
     .Exit = 2,
     .Err = "holds no NAME=on",
     .Input = "#\n"},
    {.Label = "QuietSaysNothingOnSuccess",
     .Args = {"-q", "enable", "@", "Trace"},
     .Silent = true,
     .Files = After::Saved,
     .Edits = {{"{.$define Trace}", "{$define Trace}"}}},
    {.Label = "QuietStillTellsErrors",
     .Args = {"--quiet", "get", "@", "Roun"},
     .Exit = 1,
     .Err = "no option named"},
    {.Label = "GroupsAsListShowsThem",
     .Args = {"list", "--groups", "Miscellaneous,Debugging", "@"},
     .Out = Listed},
    {.Label = "GroupsWithoutHeadingsAreNamed",
     .Args = {"list", "--groups", "Debugging Options,Nothing Options,Other", "@"},
     .Exit = 1,
     .Err = "no heading \"---Nothing Options---\", \"---Other---\" of the groups asked for"},
    {.Label = "GetOutsideTheSettingsGroups",
     .Args = {"get", "@", "Round"},
     .Exit = 1,
     .Err = "no option named \"Round\"",
     .Settings = TwoGroups},
    {.Label = "NoSettingsIgnoresTheSettingsFile",
     .Args = {"get", "--no-settings", "@", "Round"},
     .Out = "off\n",
     .Settings = TwoGroups},
    {.Label = "VerboseNamesTheSettingsFile",
     .Args = {"-v", "get", "@", "Fill"},
     .Out = "on\n",
     .Err = "/Tarnwick/CorvalaGui/options.ini\ncorvala-options-cli: Corvala Options.inc: groups: Debugging "
            "Options; delimiter: ---Option Grouping---\n",
     .Settings = OnlyDebugging},
    {.Label = "VerboseWithNoSettings",
     .Args = {"--verbose", "--no-settings", "list", "@"},
     .Out = Listed,
     .Err = "settings file: ignored (--no-settings)\n",
     .Settings = OnlyDebugging},
    {.Label = "ListChangedFromTheDefaultCopy",
     .Args = {"list", "--changed", "@"},
     .Out = "Miscellaneous\tApart\t-\ton\n",
     .DefaultCopy = Replaced(Fixture, {{"{$define Apart}", "{.$define Apart}"}})},
    {.Label = "ListChangedWithoutDefaultCopy",
     .Args = {"list", "--changed", "@"},
     .Exit = 1,
     .Err = "There is no default copy \"Corvala Options.def\""},
    {.Label = "ResetANameToTheDefaultCopy",
     .Args = {"reset", "@", "Apart"},
     .Err = Updated,
     .Files = After::Saved,
     .Edits = {{"{$define Apart}", "{.$define Apart}"}},
     .DefaultCopy = Replaced(Fixture, {{"{$define Apart}", "{.$define Apart}"}, RoundOn})},
    {.Label = "ResetEverything",
     .Args = {"reset", "@"},
     .Err = Updated,
     .Files = After::Saved,
     .Edits = {{"{$define Apart}", "{.$define Apart}"}, RoundOn},
     .DefaultCopy = Replaced(Fixture, {{"{$define Apart}", "{.$define Apart}"}, RoundOn})},
    {.Label = "ResetOfANameTheDefaultCopyLacks",
     .Args = {"reset", "@", "Trace"},
     .Exit = 1,
     .Err = "\"Trace\" is not in the default copy",
     .DefaultCopy = Replaced(Fixture, {{"{.$define Trace}", ""}})},
    {.Label = "ResetWithNothingToChange",
     .Args = {"reset", "@"},
     .Err = "nothing to change, nothing written",
     .DefaultCopy = Fixture},
    {.Label = "GetByTheNameJsonShows",
     .Args = {"get", "@", "Caf\xc3\xa9"},
     .Out = "off\n",
     .FixtureEdits = {{"{The end.}", "{.$define Caf\xe9}\n{The end.}"}}},
    {.Label = "EnableByTheNameJsonShows",
     .Args = {"enable", "@", "Caf\xc3\xa9"},
     .Files = After::Saved,
     .Edits = {{"{.$define Caf\xe9}", "{$define Caf\xe9}"}},
     .FixtureEdits = {{"{The end.}", "{.$define Caf\xe9}\n{The end.}"}}},
    {.Label = "GetJsonOfANestedOption",
     .Args = {"get", "--json", "@", "RoundPages"},
     .Out = "[\n" + JsonRoundPages + "\n]\n"},
    {.Label = "StateOtherThanOnOrOff", .Args = {"set", "@", "Round=yes"}, .Exit = 2, .Err = "Try"},
    {.Label = "NoCommand", .Args = {}, .Exit = 2, .Err = "no command given"},
    {.Label = "UnknownCommand", .Args = {"toggle", "@", "Round"}, .Exit = 2, .Err = "unknown command"},
    {.Label = "ListTakesNoName", .Args = {"list", "@", "Round"}, .Exit = 2},
    {.Label = "JsonOnlyForListAndGet", .Args = {"describe", "--json", "@", "Round"}, .Exit = 2},
    {.Label = "Help", .Args = {"--help"}, .Out = "Usage: corvala-options-cli", .OutIsPart = true},
    {.Label = "VerboseAloneIsTheVersion",
     .Args = {"-v"},
     .Out = "corvala-options-cli (Corvala Options) ",
     .OutIsPart = true},
    {.Label = "VerboseWithoutACommand", .Args = {"-v", "@"}, .Exit = 2, .Err = "unknown command"},
    {.Label = "Version",
     .Args = {"--version"},
     .Out = "corvala-options-cli (Corvala Options) ",
     .OutIsPart = true},
};

class CliRun : public testing::TestWithParam<CliCase> {};

TEST_P(CliRun, DoesWhatItSaysAndNothingElse) {
    const CliCase& Case = GetParam();
    // The options file and the configuration lie in separate folders, so that each can be compared
    // as a whole and on its own.
    const TempDir Folder, Config;
    // The edits come before the line ends are changed, since their search texts hold bare line
    // feeds.
    std::string Original = Replaced(Fixture, Case.FixtureEdits);
    if (Case.CrLf)
        Original = Crlf(Original);
    WriteAll(Folder / FileName, Original);
    if (!Case.DefaultCopy.empty())
        WriteAll(Folder / "Corvala Options.def", Case.DefaultCopy);
    if (!Case.Settings.empty()) {
        // The settings file sits two folders deep, and both have to exist before it can be
        // written.
        std::filesystem::create_directories(Config.Path() / "Tarnwick/CorvalaGui");
        WriteAll(Config / "Tarnwick/CorvalaGui/options.ini", Case.Settings);
    }
    // Taken after the last preparation and before the run, so that any difference found later is
    // the tool's doing.
    const auto ConfigBefore = Tree(Config.Path());
    const auto FolderBefore = Tree(Folder.Path());
    if (Case.ReadOnlyFolder) {
        // Nobody but root can create or replace a file in this folder now. The configuration
        // folder is opened for reading at the same time, because the tool may run as a user who
        // does not own it.
        std::filesystem::permissions(Folder.Path(), std::filesystem::perms(0555));
        std::filesystem::permissions(Config.Path(), std::filesystem::perms(0755));
    }

    std::vector<std::string> Args = Case.Args;
    // "@" becomes the bare name, found because the tool starts in the folder, and "@/" the full
    // path; other arguments pass unchanged.
    for (std::string& Arg : Args)
        Arg = Arg == "@" ? FileName : Arg == "@/" ? Folder / FileName : Arg;
    const Result Run = RunTool(Args, Folder.Path(), Config.Path(), Case.ReadOnlyFolder, Case.To, Case.Input);
    // The owner's right to write is given back, since without it the temporary folder could not be
    // emptied at the end.
    std::filesystem::permissions(Folder.Path(), std::filesystem::perms(0700));

    EXPECT_EQ(Run.Exit, Case.Exit) << Run.Err;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the output begins with the expected part.
    if (Case.OutIsPart)
        EXPECT_EQ(Run.Out.rfind(Case.Out, 0), 0u) << Run.Out;
    else
        EXPECT_EQ(Run.Out, Case.Out);
    // An empty Err is found at position 0 in any text, so rows without one pass here.
    EXPECT_NE(Run.Err.find(Case.Err), std::string::npos) << Run.Err;
    if (Case.Silent) {
        EXPECT_EQ(Run.Err, "");
    }
    // The first and the last match being the same means the message stands there once. Empty texts
    // are left out, because for them the two searches give the start and the end.
    if (!Case.Err.empty()) {
        EXPECT_EQ(Run.Err.find(Case.Err), Run.Err.rfind(Case.Err)) << "said more than once: " << Run.Err;
    }
    EXPECT_EQ(Tree(Config.Path()), ConfigBefore) << "the settings must never be written";

    // Starts from the folder as it was and adds just what the outcome allows, so files the row
    // does not mention must be unchanged.
    auto Expected = FolderBefore;
    switch (Case.Files) {
    case After::Kept:
        break;
    case After::Saved:
        // With --force and no edits this is the original text again; the backup and the default
        // copy are then what shows that a save took place.
        Expected[FileName] = Replaced(Original, Case.Edits);
        Expected["Corvala Options.bak"] = Original;
        // try_emplace leaves an existing entry alone: a default copy that was there before must
        // survive, and only a missing one is made from the original.
        Expected.try_emplace("Corvala Options.def", Original);
        break;
    case After::Restored:
        Expected[FileName] = Case.DefaultCopy;
        Expected["Corvala Options.bak"] = Original; // what it replaced
        break;
    }
    // Whole trees are compared, so a temporary or lock file left behind fails the test as well.
    EXPECT_EQ(Tree(Folder.Path()), Expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, CliRun, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<CliCase>& Info) {
                             // The label becomes part of the test's name, so it must be unique and
                             // made of letters and digits only.
                             return std::string(Info.param.Label);
                         });

// What stands at the path is told in the message; a pipe is never read, so the tool cannot hang on it.
TEST(CliFile, WhatIsNotAnOptionsFileIsNamed) {
    const TempDir Folder, Config;
    // Nothing ever writes to this pipe, so a plain open for reading would wait forever; the test
    // ends only if the tool looks at the kind of file first.
    ASSERT_EQ(::mkfifo((Folder / "pipe.inc").c_str(), 0600), 0);
    const struct {
        const char* Path;
        const char* Err;
    } Cases[] = {
        {"missing.inc", "missing.inc: Cannot open the file: No such file."},
        {".", ".: Cannot open the file: It is a folder, not a file."},
        {"pipe.inc", "pipe.inc: Cannot open the file: It is not a regular file but a pipe"},
        // control characters in a name are shown, not sent to the terminal
        {"red\x1b[31m\x7f\xc2\x9b.inc", "red\\x1b[31m\\x7f\\x9b.inc: Cannot open the file: No such file."}};
    for (const auto& Case : Cases) {
        // Names the path in any failure of this round, since the checks below are the same for
        // each.
        SCOPED_TRACE(Case.Path);
        const Result Run = RunTool({"list", Case.Path}, Folder.Path(), Config.Path(), false);
        EXPECT_EQ(Run.Exit, 1);
        EXPECT_EQ(Run.Out, "");
        // The file is named once, in front of the message.
        EXPECT_EQ(Run.Err.rfind(std::string("corvala-options-cli: ") + Case.Err, 0), 0u) << Run.Err;
    }
}

// The tool remembers no path, so a name the settings file could not hold is as good as any other.
TEST(CliFile, PathWithALineBreakIsListedAndSaved) {
    const TempDir Folder, Config;
    WriteAll(Folder / "two\nlines.inc", Fixture);
    const Result Listed = RunTool({"list", "two\nlines.inc"}, Folder.Path(), Config.Path(), false);
    EXPECT_EQ(Listed.Exit, 0) << Listed.Err;
    // The local Listed hides the expected text of the same name; the leading colons reach the one
    // declared at the top.
    EXPECT_EQ(Listed.Out, ::Listed);
    const Result Saved = RunTool({"enable", "two\nlines.inc", "Trace"}, Folder.Path(), Config.Path(), false);
    EXPECT_EQ(Saved.Exit, 0) << Saved.Err;
    // The name appears with its line break as it is, and the extension is changed at the end of
    // the whole name, not at the end of its first line.
    EXPECT_NE(Saved.Err.find("saved as \"two\nlines.def\""), std::string::npos) << Saved.Err;
    EXPECT_EQ(ReadAll(Folder / "two\nlines.inc"),
              Replaced(Fixture, {{"{.$define Trace}", "{$define Trace}"}}));
    EXPECT_EQ(ReadAll(Folder / "two\nlines.bak"), Fixture);
    // No settings were written, so neither run remembered the path.
    EXPECT_TRUE(std::filesystem::is_empty(Config.Path()));
}

// A change made by another program between the tool's read and its save is kept, --force or not; the
// read for the save is where it is slipped in.
TEST(CliSave, ChangeOnDiskDuringSaveIsKept) {
    // Force overrides the check for an unchanged state, but must not override this one.
    for (const bool Force : {false, true}) {
        SCOPED_TRACE(Force ? "with --force" : "without --force");
        const TempDir Folder, Config;
        ::setenv("XDG_CONFIG_HOME", Config.Path().c_str(), 1);
        const std::string Path = Folder / FileName;
        // Differs from the fixture in an option the command does not touch, so a save that went
        // ahead would lose the change and show it.
        const std::string Changed = Replaced(Fixture, {{"{$define Apart}", "{.$define Apart}"}});
        WriteAll(Path, Fixture);
        int Reads = 0;
        // The first read is the tool taking in the file. At the second, the one for the save, the
        // hook writes the other program's version and returns false, so the read itself goes on
        // and finds it.
        SetFileFaultHook([&](FileStep Step, const std::string& Of) {
            if (Step == FileStep::Read && Of == Path && ++Reads == 2)
                WriteAll(Path, Changed);
            return false;
        });
        std::ostringstream Out, Err;
        std::vector<std::string> Args{"enable", Path, "Trace"};
        // Placed right after the command word, in front of the path.
        if (Force)
            Args.insert(Args.begin() + 1, "--force");
        const int Exit = RunOptionsCli(Args, Out, Err);
        // The hook refers to local variables of this round, so it has to go before they do.
        SetFileFaultHook(nullptr);
        ::unsetenv("XDG_CONFIG_HOME");

        EXPECT_EQ(Exit, 1) << Err.str();
        // The other program's version is still in place, and the enabled Trace was not mixed into
        // it.
        EXPECT_EQ(ReadAll(Path), Changed);
        EXPECT_NE(Err.str().find("changed by another program"), std::string::npos) << Err.str();
    }
}

// What the tool runs in Folder with the fixture, its folder afterwards.
struct FolderRun {
    Result Run;
    std::map<std::string, std::string> Files;
};

// Each call gets fresh folders, so a dry run and a real run start from the same state and cannot
// influence each other.
FolderRun RunOnFixture(const std::string& Original, const std::vector<std::string>& Args,
                       const std::string& DefaultCopy = "") {
    const TempDir Folder, Config;
    WriteAll(Folder / FileName, Original);
    if (!DefaultCopy.empty())
        WriteAll(Folder / "Corvala Options.def", DefaultCopy);
    FolderRun Ran{RunTool(Args, Folder.Path(), Config.Path(), false), {}};
    // The tree is read here because the temporary folder is deleted when the function returns.
    Ran.Files = Tree(Folder.Path());
    return Ran;
}

// The diff of --dry-run, applied by patch to the file as it was, gives what the real run writes.
TEST(CliDryRun, ItsDiffAppliedGivesWhatTheSaveWrites) {
    // The nested define without its two leading spaces. Whatever a save does to that line besides
    // the options named, the dry run's diff has to show it too.
    const std::string Unindented = Replaced(Fixture, {{"  {.$define RoundPages}", "{.$define RoundPages}"}});
    // Serves as default copy with Apart off and Round on, so reset has two options to change and
    // restore has a different text to put back.
    const std::string Older = Replaced(Fixture, {{"{$define Apart}", "{.$define Apart}"}, RoundOn});
    // The row without a last line break matters to the diff format, which needs a marker for a
    // missing line end; without it patch would add one and the texts would differ.
    const struct {
        const char* Label;
        std::string Original;
        std::vector<std::string> Args;
        std::string DefaultCopy;
    } Cases[] = {
        {"set", Fixture, {"set", FileName, "Round=on", "Fill=off"}, ""},
        {"CR LF", Crlf(Fixture), {"enable", FileName, "Trace"}, ""},
        {"nested line indented", Unindented, {"enable", FileName, "Apart", "Trace"}, ""},
        {"no last line break", Fixture + "{.$define Last}", {"enable", FileName, "Last"}, ""},
        {"reset", Fixture, {"reset", FileName}, Older},
        {"restore", Fixture, {"restore", FileName}, Older},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        std::vector<std::string> DryArgs = Case.Args;
        DryArgs.insert(DryArgs.begin() + 1, "--dry-run");
        const FolderRun Dry = RunOnFixture(Case.Original, DryArgs, Case.DefaultCopy);
        const FolderRun Real = RunOnFixture(Case.Original, Case.Args, Case.DefaultCopy);
        ASSERT_EQ(Dry.Run.Exit, 0) << Dry.Run.Err;
        ASSERT_EQ(Real.Run.Exit, 0) << Real.Run.Err;
        // One file, or two with the default copy that was put there; a backup or a new default
        // copy would raise the count.
        EXPECT_EQ(Dry.Files.size(), Case.DefaultCopy.empty() ? 1u : 2u) << "a dry run writes nothing";
        EXPECT_EQ(Dry.Files.at(FileName), Case.Original);
        // An empty diff would leave patch nothing to apply, and the comparison below would no
        // longer test the diff.
        ASSERT_NE(Dry.Run.Out, "");

        const TempDir Work;
        WriteAll(Work / FileName, Case.Original);
        WriteAll(Work / "change.diff", Dry.Run.Out);
        // The file name is quoted for its space, and patch's own messages go to a log that is
        // shown if it fails. The test needs patch to be installed.
        const std::string Patch =
            "cd '" + Work.Path().string() + "' && patch -s '" + FileName + "' < change.diff > patch.log 2>&1";
        EXPECT_EQ(std::system(Patch.c_str()), 0) << ReadAll(Work / "patch.log") << Dry.Run.Out;
        EXPECT_EQ(ReadAll(Work / FileName), Real.Files.at(FileName)) << Dry.Run.Out;
    }
}

// list --changed after a set names the options set, and reset puts them back.
TEST(CliDefaultCopy, ResetUndoesWhatListChangedShows) {
    const TempDir Folder, Config;
    WriteAll(Folder / FileName, Fixture);
    // The runs share one folder, so each command works on what the one before left, and a failing
    // exit code is reported where it happens.
    const auto Tool = [&](const std::vector<std::string>& Args) {
        const Result Run = RunTool(Args, Folder.Path(), Config.Path(), false);
        EXPECT_EQ(Run.Exit, 0) << Run.Err;
        return Run.Out;
    };
    // This first save makes the default copy from the untouched fixture. The enable that follows
    // must leave that copy alone, or Round and Fill would no longer count as changed.
    Tool({"set", FileName, "Round=on", "Fill=off"});
    Tool({"enable", FileName, "RoundPages"});
    EXPECT_EQ(Tool({"list", "--changed", FileName}), "Miscellaneous\tRound\t-\ton\n"
                                                     "Miscellaneous\tRoundPages\tnested\ton\n"
                                                     "Debugging\tFill\t-\toff\n");
    // Naming one option resets just that one; the other two must still be listed afterwards.
    Tool({"reset", FileName, "Fill"});
    EXPECT_EQ(Tool({"list", "--changed", FileName}),
              "Miscellaneous\tRound\t-\ton\nMiscellaneous\tRoundPages\tnested\ton\n");
    Tool({"reset", FileName});
    EXPECT_EQ(Tool({"list", "--changed", FileName}), "");
    // Equal byte for byte, so turning options on and back off left no trace in the text.
    EXPECT_EQ(ReadAll(Folder / FileName), Fixture);
}

// A default copy of someone else's is compared with by neither list --changed nor reset.
TEST(CliDefaultCopy, SomeoneElsesCopyIsNotComparedWith) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const TempDir Folder, Config;
    WriteAll(Folder / FileName, Fixture);
    const std::string Def = Folder / "Corvala Options.def";
    // The copy differs from the file in Round, so a comparison would show: list would print that
    // row and reset would turn the option on.
    WriteAll(Def, Replaced(Fixture, {RoundOn}));
    // Done last, after the content is written, so that the file already holds the difference when
    // it changes hands.
    ASSERT_EQ(::chown(Def.c_str(), 4321, 4321), 0);
    for (const std::vector<std::string>& Args :
         {std::vector<std::string>{"list", "--changed", FileName}, {"reset", FileName}}) {
        const Result Run = RunTool(Args, Folder.Path(), Config.Path(), false);
        EXPECT_EQ(Run.Exit, 1) << Args[0];
        EXPECT_EQ(Run.Out, "");
        EXPECT_NE(Run.Err.find("is no copy of yours, so nothing is compared with it"), std::string::npos)
            << Run.Err;
    }
    EXPECT_EQ(ReadAll(Folder / FileName), Fixture);
}

// The groups list prints, given back to --groups, list the same rows.
TEST(CliGroups, ListedGroupNamesRoundTrip) {
    const TempDir Folder, Config;
    WriteAll(Folder / FileName, Fixture);
    const Result First = RunTool({"list", FileName}, Folder.Path(), Config.Path(), false);
    ASSERT_EQ(First.Exit, 0) << First.Err;
    std::string Groups;
    std::istringstream Lines(First.Out);
    for (std::string Line; std::getline(Lines, Line);) {
        // The group is the text before the first tab of a row.
        const std::string Group = Line.substr(0, Line.find('\t'));
        // A group is added only when it differs from the last one added, so three rows of
        // Miscellaneous and two of Debugging give "Miscellaneous,Debugging". With no comma yet,
        // rfind gives npos, and npos + 1 is 0, so the whole string is compared.
        if (Groups.empty() || Groups.substr(Groups.rfind(',') + 1) != Group)
            Groups += (Groups.empty() ? "" : ",") + Group;
    }
    EXPECT_EQ(Groups, "Miscellaneous,Debugging");
    const Result Again = RunTool({"list", "--groups", Groups, FileName}, Folder.Path(), Config.Path(), false);
    EXPECT_EQ(Again.Exit, 0) << Again.Err;
    EXPECT_EQ(Again.Out, First.Out);
}

// Every command and option the usage names is in the manual page too.
TEST(CliManual, NamesWhatTheUsageNames) {
    const std::string Page =
        ReadAll(std::filesystem::path(CORVALA_FIXTURES) / "../../dist/corvala-options-cli.1");
    std::istringstream Usage(CliUsage);
    int Checked = 0;
    // Splits at white space; the steps below then take the punctuation off, so that "(--json),"
    // would be looked up as --json.
    for (std::string Word; Usage >> Word;) {
        while (!Word.empty() && std::string_view(",:)").find(Word.back()) != std::string_view::npos)
            Word.pop_back();
        if (!Word.empty() && Word.front() == '(')
            Word.erase(0, 1);
        // A lone "-" is too short to count as an option, and words holding a quote or a bar are
        // passed over because they are not one plain option name.
        const bool Option =
            Word.size() > 1 && Word[0] == '-' && Word.find_first_of("\"|") == std::string::npos;
        if (!Option)
            continue;
        // The manual page writes a hyphen as a backslash and a hyphen, so --json has to be looked
        // up as \-\-json.
        std::string Roff;
        for (const char C : Word)
            Roff += C == '-' ? std::string("\\-") : std::string(1, C);
        // The whole word: "\-v" in "\-\-verbose" does not count.
        bool Found = false;
        for (std::size_t At = Page.find(Roff); At != std::string::npos && !Found;
             At = Page.find(Roff, At + 1)) {
            // A match at the very end of the page counts as followed by a space, which also keeps
            // the index inside the text.
            const char After = At + Roff.size() < Page.size() ? Page[At + Roff.size()] : ' ';
            // The character in front must not be a hyphen, and the one behind neither a letter or
            // digit nor a backslash. The last rule turns away a longer option that goes on after a
            // hyphen, such as \-\-no followed by \-settings.
            Found = (At == 0 || Page[At - 1] != '-') && !std::isalnum(static_cast<unsigned char>(After)) &&
                    After != '\\';
        }
        EXPECT_TRUE(Found) << Word;
        ++Checked;
    }
    for (const char* Command : {"list", "get", "describe", "set", "enable", "disable", "reset", "restore"})
        EXPECT_NE(Page.find(std::string(".BI ") + Command + " \" file"), std::string::npos) << Command;
    // Guards against a usage text from which no option could be picked out, as the loop would then
    // pass without checking anything.
    EXPECT_GT(Checked, 10);
}

// The tool holds the save lock from its read on, so it reads the file whole once and looks at it once more
// before the backup is made (the last comparison, before the rename, is the write's own).
TEST(CliSave, SetReadsTheFileOnceAndComparesItOnce) {
    const TempDir Folder, Config;
    ::setenv("XDG_CONFIG_HOME", Config.Path().c_str(), 1);
    const std::string Path = Folder / FileName;
    WriteAll(Path, Fixture);
    int Reads = 0;
    // Counts reads of the options file alone, adding 0 or 1 per step, and lets each step go ahead
    // by returning false.
    SetFileFaultHook([&](FileStep Step, const std::string& Of) {
        Reads += Step == FileStep::Read && Of == Path;
        return false;
    });
    std::ostringstream Out, Err;
    const int Exit = RunOptionsCli({"set", Path, "Trace=on"}, Out, Err);
    // Removed before the counter it refers to goes out of scope, and before the test reads the
    // file itself.
    SetFileFaultHook(nullptr);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Exit, 0) << Err.str();
    // One read to take the file in and one to compare it before the backup. A command that loaded
    // the file again for its save would raise the number.
    EXPECT_EQ(Reads, 2);
    EXPECT_EQ(ReadAll(Path), Replaced(Fixture, {{"{.$define Trace}", "{$define Trace}"}}));
}

} // namespace
