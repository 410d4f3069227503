#include "cli/OptionsCli.h"

#include "cli/CliArguments.h"
#include "cli/CliFile.h"
#include "cli/UnifiedDiff.h"
#include "model/CaughtError.h"
#include "model/Exception.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "session/FilePrompts.h"
#include "session/OptionsSession.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#ifndef CORVALA_VERSION
#define CORVALA_VERSION "unknown"
#endif

namespace {

// A message meant for a box, for a terminal: on one line, and with the "." the error box adds.
std::string TerminalText(const std::string& Text, bool IsError) {
    std::string Plain;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text.compare(I, 2, "\r\n") != 0) {
            Plain += Text[I];
            continue;
        }
        while (Text.compare(I + 1, 3, "\n\r\n") == 0)
            I += 2;
        ++I;
        Plain += ' ';
    }
    if (IsError && !Plain.empty() && static_cast<unsigned char>(Plain.back()) > '.')
        Plain += '.';
    return Plain;
}

// Control characters would be commands to a terminal, so they are shown as \x.. instead; Kept names the
// ones that stand for themselves: the tabs and line breaks of the text's own layout.
std::string Escaped(const std::string& Text, std::string_view Kept) {
    std::string Shown;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(Text[I]);
        const bool C1 = Byte == 0xc2 && I + 1 < Text.size() &&
                        static_cast<unsigned char>(Text[I + 1]) >= 0x80 &&
                        static_cast<unsigned char>(Text[I + 1]) <= 0x9f; // U+0080-U+009F in UTF-8
        if ((Byte < 0x20 && Kept.find(Text[I]) == std::string_view::npos) || Byte == 0x7f || C1) {
            char Code[5];
            std::snprintf(Code, sizeof Code, "\\x%02x", C1 ? static_cast<unsigned char>(Text[++I]) : Byte);
            Shown += Code;
        } else {
            Shown += Text[I];
        }
    }
    return Shown;
}

// A name or group as the tool prints it. A pipe or file gets the options file's own bytes; a terminal gets
// them as the window shows them with no control character left, so that a tab in a name cannot break the
// columns either.
std::string Shown(const std::string& Bytes, bool Terminal) {
    return Terminal ? Escaped(DisplayText(Bytes).toUtf8().toStdString(), "") : Bytes;
}

std::string Quoted(const std::string& Text) {
    return "\"" + Text + "\"";
}

// The file's name as a shell reads it back.
std::string ShellWord(const std::string& Text) {
    const bool Plain = !Text.empty() && std::ranges::all_of(Text, [](char C) {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
               std::string_view("_-./+,:=@").find(C) != std::string_view::npos;
    });
    if (Plain)
        return Text;
    std::string Word = "'";
    for (const char C : Text)
        Word += C == '\'' ? std::string("'\\''") : std::string(1, C);
    return Word + "'";
}

// Information goes to the terminal. Nobody is asked anything: the answer is set for the command
// beforehand.
class TerminalPrompts : public FilePrompts {
public:
    TerminalPrompts(std::ostream& Err, const std::string& File, bool Answer)
        : FErr(Err), FFile(File), FAnswer(Answer) {}
    void Information(const QString& Text) override {
        Say(FErr, FFile) << TerminalText(Text.toStdString(), false) << '\n';
    }
    // The tool's way back is its restore command, with the file's name as its own bytes for the shell.
    void DefaultCopyMade(const QString& Made) override {
        Say(FErr, FFile) << TerminalText(Made.toStdString(), false) << " To go back to it: " << CliProgram
                         << " restore " << ShellWord(FFile) << '\n';
    }
    bool Question(const QString&, bool) override { return FAnswer; }

private:
    std::ostream& FErr;
    const std::string& FFile;
    bool FAnswer;
};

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
    auto File = std::make_unique<LoadedFile>(Request.File, RequestedGroups(Request, Err),
                                             Request.Groups.has_value(), For);
    TellGroups(Request, *File, Err);
    return File;
}

std::string JsonString(const std::string& Bytes) {
    const QByteArray Text = DisplayText(Bytes).toUtf8();
    std::string Json = "\"";
    for (const char C : Text) {
        const auto Code = static_cast<unsigned char>(C);
        if (C == '"' || C == '\\')
            (Json += '\\') += C;
        else if (Code < 0x20) {
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\u%04x", Code);
            Json += Escape;
        } else
            Json += C;
    }
    return Json + "\"";
}

std::vector<std::string> DescriptionLines(const OptionsDocument& Document, const TOptionEntry& Option) {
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
                << (R->Option.IsNested() ? "nested" : "-") << '\t' << (R->Enabled ? "on" : "off") << '\n';
        return;
    }
    const DefineLineIndex Lines(File.Document().Buffer());
    const std::vector<const Row*> Parents = File.Parents();
    Out << '[';
    const char* Separator = "\n";
    for (const Row* R : Picked) {
        const Row* Parent = Parents[static_cast<std::size_t>(R - File.Rows().data())];
        const int Line = Lines.Find(R->Option.Name, R->Option.IsNested());
        Out << Separator << "  {\"group\": " << JsonString(*R->Group)
            << ", \"name\": " << JsonString(R->Option.Name)
            << ", \"nested\": " << (R->Option.IsNested() ? "true" : "false")
            << ", \"enabled\": " << (R->Enabled ? "true" : "false")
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
        Out << (File.Find(Name)->Enabled ? "on" : "off") << '\n';
    return 0;
}

int Describe(const CliRequest& Request, std::ostream& Out, std::ostream& Err, bool Terminal) {
    const auto Loaded = Load(Request, Err);
    const LoadedFile& File = *Loaded;
    if (!File.AllKnown(Request.Names, Err))
        return 1;
    // All of it, where the window would cut it.
    const QString Shown = ShownDescription(
        DescriptionLines(File.Document(), File.Find(Request.Names.front())->Option), std::string::npos);
    if (Shown.isEmpty())
        return 0;
    // The line breaks are the tool's own: the comment's lines hold none.
    const std::string Decoded = Shown.toUtf8().toStdString();
    Out << (Terminal ? Escaped(Decoded, "\n") : Decoded) << '\n';
    return 0;
}

// A diff holds the file's bytes; a terminal gets them as list shows names there, with the tabs and line
// breaks of the file's layout kept, CR LF among them. A lone CR would hide what comes before it.
std::string DiffShown(const std::string& Diff, bool Terminal) {
    if (!Terminal)
        return Diff;
    const std::string Text = DisplayText(Diff).toUtf8().toStdString();
    std::string Shown;
    for (std::size_t Start = 0; Start <= Text.size();) {
        const std::size_t End = std::min(Text.find("\r\n", Start), Text.size());
        Shown += Escaped(Text.substr(Start, End - Start), "\t\n");
        if (End < Text.size())
            Shown += "\r\n";
        Start = End + 2;
    }
    return Shown;
}

using States = std::vector<std::pair<std::string, bool>>;

// The states reset asks for: the default copy's, for the names given or for every option it has.
bool ResetStates(const CliRequest& Request, const LoadedFile& File, States& Wanted, std::ostream& Err) {
    const std::vector<DefaultCopyRow> Compared = File.Session().DifferencesFromDefaultCopy();
    if (!File.AllKnown(Request.Names, Err))
        return false;
    bool Known = true;
    for (const std::string& Name : Request.Names) {
        const std::string& Bytes = File.Find(Name)->Option.Name;
        const auto Was = std::ranges::find_if(
            Compared, [&](const DefaultCopyRow& R) { return R.Option.Name == Bytes && R.Default; });
        if (Was == Compared.end()) {
            Say(Err, File.Path()) << "\"" << Name << "\" is not in the default copy\n";
            Known = false;
        } else {
            Wanted.emplace_back(Name, *Was->Default);
        }
    }
    if (Request.Names.empty())
        for (const DefaultCopyRow& R : Compared)
            if (R.Default)
                Wanted.emplace_back(R.Option.Name, *R.Default);
    return Known;
}

// What went wrong, told as the tool tells every error.
int Failure(const std::string& Message, const std::string& File, std::ostream& Err);

// The outcome of a save, told where it wrote nothing; Wanted: the states asked for.
int TellOutcome(const CliRequest& Request, const SaveOutcome& Outcome, const States& Wanted,
                std::ostream& Err) {
    switch (Outcome.Result) {
    case SaveResult::Saved:
        return 0;
    case SaveResult::Refused: {
        // Told once per option, however many groups list it.
        std::vector<std::string> Told;
        for (const OptionChoice& Choice : Outcome.Refused)
            if (std::ranges::find(Told, Choice.Name) == Told.end()) {
                Told.push_back(Choice.Name);
                Say(Err, Request.File)
                    << "the define line of " << Quoted(Choice.Name) << " cannot be rewritten\n";
            }
        return 1;
    }
    case SaveResult::NothingToSave:
        if (Request.Command != CliCommand::Reset)
            for (const auto& [Name, Enabled] : Wanted)
                Say(Err, Request.File) << Quoted(Name) << " is already " << (Enabled ? "on" : "off") << '\n';
        Say(Err, Request.File) << "nothing to change, nothing written\n";
        return 0;
    case SaveResult::KeptOtherChange:
        Say(Err, Request.File)
            << "the file was changed by another program while it was being saved; that change is kept and "
               "nothing was written. Run the command again to apply it to the new content\n";
        return 1;
    case SaveResult::Failed:
        return Failure(Outcome.Error, Request.File, Err);
    }
    return 1;
}

// set, enable, disable and reset: every row's state as the window would write it back, saved or shown.
int Switch(const CliRequest& Request, std::ostream& Out, std::ostream& Err, bool Terminal) {
    const std::unique_ptr<LoadedFile> Loaded = Load(
        Request, Err, Request.DryRun ? OptionsSession::LoadFor::Reading : OptionsSession::LoadFor::Saving);
    LoadedFile& File = *Loaded;
    States Wanted = Request.States;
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

    std::vector<OptionChoice> Choices;
    for (const Row& R : File.Rows()) {
        bool State = R.Enabled;
        for (const auto& [Name, Enabled] : Wanted)
            if (Name == R.Option.Name)
                State = Enabled;
        Choices.push_back({R.Option.Name, R.Option.IsNested(), State});
    }
    OptionsSession& Session = File.Session();
    if (Request.DryRun) {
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
        if (!FileExists(DefaultCopy))
            throw Exception("Failed to restore the default options file.\r\n" + Quoted(DefaultCopy) +
                            ": No such file or directory");
        // Read as a load reads it, so that a file left half written is refused here too.
        std::string Current;
        TOptionsManager Registry;
        OptionsSession Session(Registry);
        if (FileExists(Request.File)) {
            Session.Load(Request.File, TGroupSettings{});
            Current = Session.Document().LastKnownText();
        }
        Out << DiffShown(UnifiedDiff(Current, ReadFileBytes(DefaultCopy), Request.File, Request.File),
                         Terminal);
        return 0;
    }
    TerminalPrompts Prompts(Err, Request.File, true);
    const bool Replacing = FileExists(Request.File);
    TOptionsManager Registry;
    OptionsSession Session(Registry);
    Session.SetPath(Request.File);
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
    return 2;
}

// A message that begins with the file's name needs it no second time.
std::string WithoutTheName(const std::string& Text, const std::string& File) {
    const std::string CannotOpen = "Cannot open file \"" + File + "\". ";
    if (Text.rfind(CannotOpen, 0) == 0)
        return "Cannot open the file: " + Text.substr(CannotOpen.size());
    return Text;
}

int Failure(const std::string& Message, const std::string& File, std::ostream& Err) {
    Say(Err, File) << TerminalText(WithoutTheName(Message, File), true) << '\n';
    return 1;
}

int RunRequest(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, bool Terminal,
               bool& Quiet) {
    CliRequest Request;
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
    if (const std::optional<std::string> Error =
            CaughtError([&] { Status = Run(Request, Out, Err, Terminal); }))
        return Failure(*Error, Request.File, Err);
    return Status;
}

} // namespace

int RunOptionsCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err,
                  bool OutIsTerminal) {
    std::ostringstream Messages;
    bool Quiet = false;
    const int Status = RunRequest(Args, Out, Messages, OutIsTerminal, Quiet);
    if (Quiet && Status == 0)
        return Status;
    // Messages name files and options as the user or the file gave them.
    Err << Escaped(Messages.str(), "\t\n");
    return Status;
}
