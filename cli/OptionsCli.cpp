/*
 * Takes one run of the tool from its words to its exit status. RunOptionsCli passes the words to
 * RunRequest, which parses them and lets Run pick the command's function. Results go straight to
 * Out, while messages gather in a buffer that is written to Err at the end, or dropped when a
 * quiet run succeeds. Commands that list, read or switch options load the file through Load, check
 * any names given before acting on them, and then print, show a diff or save. Status 1 means that
 * the command failed, 2 that the command line or profile could not be used.
 */
#include "cli/OptionsCli.h"

#include "cli/CliArguments.h"
#include "cli/CliFile.h"
#include "cli/CliOutcome.h"
#include "cli/CliText.h"
#include "cli/UnifiedDiff.h"
#include "model/CaughtError.h"
#include "model/Exception.h"
#include "platform/DisplayUtf8.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "session/OptionsSession.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#ifndef CORVALA_VERSION
// Used when the build defines no version; --version then prints this word.
#define CORVALA_VERSION "unknown"
#endif

namespace {

// A name or group as the tool prints it. A pipe or file gets the options file's own bytes; a terminal gets
// them as the window shows them with no control character left, so that a tab in a name cannot break the
// columns either.
std::string Shown(std::string_view Bytes, bool Terminal) {
    // Decoding comes first, because Escaped recognises the controls U+0080 to U+009F by their
    // UTF-8 bytes.
    return Terminal ? Escaped(DisplayUtf8(Bytes), "") : std::string(Bytes);
}

void TellGroups(const CliRequest& Request, const LoadedFile& File, std::ostream& Err) {
    if (!Request.Verbose)
        return;
    std::string Groups;
    for (const std::string& Group : File.Groups().GroupList)
        Groups += (Groups.empty() ? "" : ",") + Group;
    Say(Err, File.Path()) << "groups: " << Groups << "; delimiter: " << File.Groups().Delimiter << '\n';
}

std::unique_ptr<LoadedFile> Load(const CliRequest& Request, std::ostream& Err,
                                 OptionsSession::LoadFor For = OptionsSession::LoadFor::Reading) {
    // Held by pointer, since a LoadedFile cannot be copied. Only groups given by --groups are
    // resolved against the file's headings; those from the settings or defaults are used as they
    // stand.
    auto File = std::make_unique<LoadedFile>(Request.File, RequestedGroups(Request, Err),
                                             Request.Groups.has_value(), For);
    TellGroups(Request, *File, Err);
    return File;
}

std::vector<std::string> DescriptionLines(const OptionsDocument& Document, const RegisteredOption& Option) {
    std::vector<std::string> Lines;
    Document.GetOptionDescription(Option.Name, Lines, Option.IsNested());
    return Lines;
}

// The rows picked from File, as text lines or as one JSON array.
void PrintRows(const CliRequest& Request, const LoadedFile& File, const std::vector<const Row*>& Picked,
               std::ostream& Out, bool Terminal) {
    if (!Request.Json) {
        for (const Row* R : Picked)
            Out << Shown(*R->Group, Terminal) << '\t' << Shown(R->Option.Name, Terminal) << '\t'
                << (R->Option.IsNested() ? "nested" : "-") << '\t' << (File.Enabled(*R) ? "on" : "off")
                << '\n';
        return;
    }
    const std::vector<const Row*> Parents = File.Parents();
    Out << '[';
    // Printed before each object, so that no comma follows the last one. With no rows picked the
    // output is "[]".
    const char* Separator = "\n";
    for (const Row* R : Picked) {
        // The subtraction gives the row's index, which is also its place in Parents. It holds only
        // for pointers into File.Rows(), so Picked must never point to copies.
        const Row* Parent = Parents[static_cast<std::size_t>(R - File.Rows().data())];
        const int Line = File.Document().DefineLine(R->Option.Name, R->Option.IsNested());
        Out << Separator << "  {\"group\": " << JsonString(*R->Group)
            << ", \"name\": " << JsonString(R->Option.Name)
            << ", \"nested\": " << (R->Option.IsNested() ? "true" : "false")
            << ", \"enabled\": " << (File.Enabled(*R) ? "true" : "false")
            << ", \"parent\": " << (Parent ? JsonString(Parent->Option.Name) : "null") << ", \"line\": ";
        if (Line >= 0)
            Out << Line + 1;
        else
            Out << "null";
        Out << ", \"description\": "
            << JsonString(DescriptionBytes(DescriptionLines(File.Document(), R->Option))) << '}';
        Separator = ",\n";
    }
    Out << (Picked.empty() ? "]\n" : "\n]\n");
}

int List(const CliRequest& Request, std::ostream& Out, std::ostream& Err, bool Terminal) {
    const auto Loaded = Load(Request, Err);
    const LoadedFile& File = *Loaded;
    std::vector<const Row*> Picked;
    if (Request.Changed) {
        // One compared row for each of the file's rows, in the same order.
        const std::vector<DefaultCopyRow> Compared = File.Session().DifferencesFromDefaultCopy();
        // The index carries over to Rows() because both lists have the same order; at() throws if
        // Compared is ever the longer one.
        for (std::size_t I = 0; I < Compared.size(); ++I)
            if (Compared[I].Differs())
                Picked.push_back(&File.Rows().at(I));
    } else {
        for (const Row& R : File.Rows())
            Picked.push_back(&R);
    }
    PrintRows(Request, File, Picked, Out, Terminal);
    return 0;
}

int Get(const CliRequest& Request, std::ostream& Out, std::ostream& Err, bool Terminal) {
    const auto Loaded = Load(Request, Err);
    const LoadedFile& File = *Loaded;
    // Every name is checked before any state is printed, so a script gets either a line for each
    // name or none and status 1.
    if (!File.AllKnown(Request.Names, Err))
        return 1;
    if (Request.Json) {
        std::vector<const Row*> Picked;
        for (const std::string& Name : Request.Names)
            Picked.push_back(File.Find(Name));
        PrintRows(Request, File, Picked, Out, Terminal);
        return 0;
    }
    for (const std::string& Name : Request.Names)
        Out << (File.Enabled(*File.Find(Name)) ? "on" : "off") << '\n';
    return 0;
}

// Describes the first name only, though all are checked, so Names must hold at least one entry by
// the time it gets here.
int Describe(const CliRequest& Request, std::ostream& Out, std::ostream& Err, bool Terminal) {
    const auto Loaded = Load(Request, Err);
    const LoadedFile& File = *Loaded;
    if (!File.AllKnown(Request.Names, Err))
        return 1;
    // All of it, where the window would cut it.
    const std::string Decoded = DisplayUtf8(
        DescriptionBytes(DescriptionLines(File.Document(), File.Find(Request.Names.front())->Option)));
    // An option without a description succeeds and prints nothing, not even an empty line.
    if (Decoded.empty())
        return 0;
    // The line breaks are the tool's own: the comment's lines hold none.
    Out << (Terminal ? Escaped(Decoded, "\n") : Decoded) << '\n';
    return 0;
}

// The states reset asks for: the default copy's, for the names given or for every option it has.
bool ResetStates(const CliRequest& Request, const LoadedFile& File, WantedStates& Wanted, std::ostream& Err) {
    const std::vector<DefaultCopyRow> Compared = File.Session().DifferencesFromDefaultCopy();
    if (!File.AllKnown(Request.Names, Err))
        return false;
    bool Known = true;
    for (const std::string& Name : Request.Names) {
        const std::string_view Bytes = File.Find(Name)->Option.Name;
        // Rows without a default state are passed over. When several groups list the option, the
        // first row that has one decides.
        const auto Was = std::ranges::find_if(
            Compared, [&](const DefaultCopyRow& R) { return R.Option.Name == Bytes && R.Default; });
        if (Was == Compared.end()) {
            Say(Err, File.Path()) << "\"" << Name << "\" is not in the default copy\n";
            // The loop goes on so that one run reports each such name; the false returned at the
            // end stops Switch before it builds or writes anything.
            Known = false;
        } else {
            Wanted.emplace_back(Name, *Was->Default);
        }
    }
    // Without names, options that the default copy lacks are left out of Wanted, and Switch then
    // keeps their present state.
    if (Request.Names.empty())
        for (const DefaultCopyRow& R : Compared)
            if (R.Default)
                Wanted.emplace_back(R.Option.Name, *R.Default);
    return Known;
}

// set, enable, disable and reset: every row's state as the window would write it back, saved or shown.
int Switch(const CliRequest& Request, std::ostream& Out, std::ostream& Err, bool Terminal) {
    // A real run takes the save lock before the file is read, so the states worked out below
    // belong to the content that the save replaces. A dry run writes nothing and loads as a
    // reader.
    const std::unique_ptr<LoadedFile> Loaded = Load(
        Request, Err, Request.DryRun ? OptionsSession::LoadFor::Reading : OptionsSession::LoadFor::Saving);
    LoadedFile& File = *Loaded;
    WantedStates Wanted = Request.States;
    if (Request.Command == CliCommand::Reset) {
        if (!ResetStates(Request, File, Wanted, Err))
            return 1;
    } else {
        std::vector<std::string> Names;
        for (const auto& State : Wanted)
            Names.push_back(State.first);
        if (!File.AllKnown(Names, Err))
            return 1;
    }
    // Names as the file has them: a name may have been given in its displayed form.
    for (auto& State : Wanted)
        State.first = File.Find(State.first)->Option.Name;

    // Choices covers every row of the file, not just the wanted ones: a row that nobody named
    // carries the state its text has now.
    std::vector<OptionChoice> Choices;
    for (const Row& R : File.Rows()) {
        bool State = File.Enabled(R);
        // There is no break, so the last entry for a name wins: A=on followed by A=off ends as
        // off. An option listed in two groups gets the new state in both rows.
        for (const auto& [Name, Enabled] : Wanted)
            if (Name == R.Option.Name)
                State = Enabled;
        Choices.push_back({std::string(R.Option.Name), R.Option.IsNested(), State});
    }
    OptionsSession& Session = File.Session();
    if (Request.DryRun) {
        // The reason goes through TellOutcome as for a real save, so the wording and status are
        // the same. No diff is printed then.
        if (const std::optional<SaveOutcome> Not = Session.ReasonNotToSave(Choices, Request.Force))
            return TellOutcome(Request, *Not, Wanted, Err);
        const std::string Bytes = Session.BytesWith(Choices);
        Out << DiffShown(UnifiedDiff(Session.Document().LastKnownText(), Bytes, Request.File, Request.File),
                         Terminal);
        return 0;
    }
    // Another program's change is never overwritten from a script: nobody is there to look at it.
    TerminalPrompts Prompts(Err, Request.File, false);
    return TellOutcome(Request, Session.Save(Choices, Prompts, Request.Force), Wanted, Err);
}

int Restore(const CliRequest& Request, std::ostream& Out, std::ostream& Err, bool Terminal) {
    const std::string DefaultCopy = ChangeFileExt(Request.File, ".def");
    if (Request.DryRun) {
        // The CR LF becomes a space when Failure prints this through TerminalText, which also adds
        // the closing full stop.
        if (!FileExists(DefaultCopy))
            throw Exception("Failed to restore the default options file.\r\n" + Quoted(DefaultCopy) +
                            ": No such file or directory");
        // Read as a load reads it, so that a file left half written is refused here too.
        std::string Current;
        TOptionsManager Registry;
        OptionsSession Session(Registry);
        // Without an options file Current stays empty, and the diff shows the whole default copy
        // as added.
        if (FileExists(Request.File)) {
            Session.Load(Request.File, GroupSettings{});
            Current = Session.Document().LastKnownText();
        }
        Out << DiffShown(UnifiedDiff(Current, ReadFileBytes(DefaultCopy), Request.File, Request.File),
                         Terminal);
        return 0;
    }
    // Questions are answered yes here, where Switch answers no: running restore is itself the
    // request to replace the file.
    TerminalPrompts Prompts(Err, Request.File, true);
    // Has to be asked before Restore puts a file there. Asked later it would be true even where
    // nothing was replaced, and the message would name a backup for no reason.
    const bool Replacing = FileExists(Request.File);
    TOptionsManager Registry;
    OptionsSession Session(Registry);
    // Only the path is set and nothing is loaded, as the options file may not exist at this point.
    Session.SetPath(Request.File);
    // An exception from here skips the message below and is reported by RunRequest with status 1.
    Session.Restore(Prompts);
    Say(Err, Request.File) << "the default copy " << Quoted(DefaultCopy) << " has been put back";
    if (Replacing)
        Err << "; what it replaced is in " << Quoted(ChangeFileExt(Request.File, ".bak"));
    Err << '\n';
    return 0;
}

int Run(const CliRequest& Request, std::ostream& Out, std::ostream& Err, bool Terminal) {
    switch (Request.Command) {
    case CliCommand::Help:
        Out << CliUsage;
        return 0;
    case CliCommand::Version:
        Out << CliProgram << " (Corvala Options) " << CORVALA_VERSION << '\n';
        return 0;
    case CliCommand::List:
        return List(Request, Out, Err, Terminal);
    case CliCommand::Get:
        return Get(Request, Out, Err, Terminal);
    case CliCommand::Describe:
        return Describe(Request, Out, Err, Terminal);
    case CliCommand::Set:
    case CliCommand::Reset:
        return Switch(Request, Out, Err, Terminal);
    case CliCommand::Restore:
        return Restore(Request, Out, Err, Terminal);
    }
    // Each CliCommand returns inside the switch, so only a value outside the enumeration gets
    // here.
    return 2;
}

int RunRequest(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, bool Terminal,
               bool& Quiet) {
    CliRequest Request;
    // The profile is read inside this block so that a bad line on standard input ends as a usage
    // error with status 2, before any options file is opened.
    try {
        Request = ParseArguments(Args);
        if (Request.StatesFromInput)
            Request.States = ParseProfile(std::cin);
    } catch (const UsageError& E) {
        Err << CliProgram << ": " << E.what() << "\nTry '" << CliProgram
            << " --help' for more information.\n";
        return 2;
    }
    Quiet = Request.Quiet;
    int Status = 0;
    // Status counts only when the command ended without an error. Otherwise the error's text is
    // told and 1 returned, while anything already written to Out stays there.
    if (const std::optional<std::string> Error =
            CaughtError([&] { Status = Run(Request, Out, Err, Terminal); }))
        return Failure(*Error, Request.File, Err);
    return Status;
}

} // namespace

int RunOptionsCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err,
                  bool OutIsTerminal) {
    // Collected and not written at once, because whether --quiet drops the messages depends on the
    // status, known only at the end.
    std::ostringstream Messages;
    bool Quiet = false;
    const int Status = RunRequest(Args, Out, Messages, OutIsTerminal, Quiet);
    // Quiet hides the messages of a success only. A set with nothing to change returns 0 and stays
    // silent; one whose define line cannot be rewritten returns 1 and is still told.
    if (Quiet && Status == 0)
        return Status;
    // Messages name files and options as the user or the file gave them.
    Err << Escaped(Messages.str(), "\t\n");
    return Status;
}
