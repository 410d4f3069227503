#include "cli/OptionsCli.h"

#include "app/FileActions.h"
#include "cli/CliArguments.h"
#include "model/Exception.h"
#include "model/OptionsDocument.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/SaveLock.h"
#include "platform/Settings.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string_view>

#ifndef CORVALA_VERSION
#define CORVALA_VERSION "unknown"
#endif

namespace {

const char* const Program = "corvala-options-cli";

// A message meant for a box, for a terminal: plain line breaks, and the "." the error box adds.
std::string TerminalText(std::string Text, bool IsError) {
    std::string Plain;
    for (std::size_t I = 0; I < Text.size(); ++I)
        if (!(Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n'))
            Plain += Text[I];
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

// Information goes to the terminal. Nobody is asked anything: the answer is set for the command
// beforehand.
class TerminalPrompts : public FilePrompts {
public:
    TerminalPrompts(std::ostream& Err, bool Answer) : FErr(Err), FAnswer(Answer) {}
    void Information(const QString& Text) override {
        FErr << Program << ": " << TerminalText(Text.toStdString(), false) << '\n';
    }
    bool Question(const QString&, bool) override { return FAnswer; }

private:
    std::ostream& FErr;
    bool FAnswer;
};

// One row of an option page: what the window would show for it.
struct Row {
    const std::string* Group;
    TOptionEntry Option;
    bool Enabled;
};

// The file loaded and scanned the way the window does it, with its rows in page and row order.
class LoadedFile {
public:
    explicit LoadedFile(const CliRequest& Request, SaveLock* Held = nullptr) : FDocument(FRegistry) {
        TGroupSettings Groups = StoredGroupSettings();
        if (Request.Groups)
            Groups.GroupList = *Request.Groups;
        if (Request.Delimiter)
            Groups.Delimiter = *Request.Delimiter;
        LoadOptionsFile(FDocument, Request.File, Groups, Held);
        FRegistry.GetGroupNames(FGroupNames);
        for (const std::string& Group : FGroupNames) {
            TOptionList Options;
            FDocument.GetGroupOptions(Group, Options);
            for (TOptionEntry& Option : Options) {
                const bool Enabled = FDocument.IsOptionEnabled(Option.Name, Option.IsNested());
                FRows.push_back({&Group, std::move(Option), Enabled});
            }
        }
    }

    OptionsDocument& Document() { return FDocument; }
    const std::vector<Row>& Rows() const { return FRows; }

    // The first row of the option, as the window's first page with it shows it; nullptr when none.
    const Row* Find(const std::string& Name) const {
        for (const Row& R : FRows)
            if (R.Option.Name == Name)
                return &R;
        return nullptr;
    }

    // Every name that no row has, reported; true when there was none.
    bool AllKnown(const std::vector<std::string>& Names, const std::string& File, std::ostream& Err) const {
        bool Known = true;
        for (const std::string& Name : Names)
            if (!Find(Name)) {
                Err << Program << ": " << File << ": no option named " << Quoted(Name) << " in any group\n";
                Known = false;
            }
        return Known;
    }

private:
    TOptionsManager FRegistry;
    OptionsDocument FDocument;
    std::vector<std::string> FGroupNames;
    std::vector<Row> FRows;
};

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

int List(const CliRequest& Request, std::ostream& Out, bool Terminal) {
    const LoadedFile File(Request);
    if (!Request.Json) {
        for (const Row& R : File.Rows())
            Out << Shown(*R.Group, Terminal) << '\t' << Shown(R.Option.Name, Terminal) << '\t'
                << (R.Option.IsNested() ? "nested" : "-") << '\t' << (R.Enabled ? "on" : "off") << '\n';
        return 0;
    }
    Out << '[';
    const char* Separator = "\n";
    for (const Row& R : File.Rows()) {
        Out << Separator << "  {\"group\": " << JsonString(*R.Group)
            << ", \"name\": " << JsonString(R.Option.Name)
            << ", \"nested\": " << (R.Option.IsNested() ? "true" : "false")
            << ", \"enabled\": " << (R.Enabled ? "true" : "false") << '}';
        Separator = ",\n";
    }
    Out << (File.Rows().empty() ? "]\n" : "\n]\n");
    return 0;
}

int Get(const CliRequest& Request, std::ostream& Out, std::ostream& Err) {
    const LoadedFile File(Request);
    if (!File.AllKnown(Request.Names, Request.File, Err))
        return 1;
    for (const std::string& Name : Request.Names)
        Out << (File.Find(Name)->Enabled ? "on" : "off") << '\n';
    return 0;
}

int Describe(const CliRequest& Request, std::ostream& Out, std::ostream& Err, bool Terminal) {
    LoadedFile File(Request);
    if (!File.AllKnown(Request.Names, Request.File, Err))
        return 1;
    const TOptionEntry& Option = File.Find(Request.Names.front())->Option;
    std::vector<std::string> Lines;
    File.Document().GetOptionDescription(Option.Name, Lines, Option.IsNested());
    std::string Text;
    for (const std::string& Line : Lines)
        Text += (Text.empty() ? "" : "\n") + Line;
    if (Text.empty())
        return 0;
    // The line breaks are the tool's own: the comment's lines hold none.
    const std::string Decoded = DisplayText(Text).toUtf8().toStdString();
    Out << (Terminal ? Escaped(Decoded, "\n") : Decoded) << '\n';
    return 0;
}

int Set(const CliRequest& Request, std::ostream& Err) {
    // Taken before the file is read, so that another writer's change is part of what this one starts from.
    SaveLock Lock(Request.File);
    LoadedFile File(Request, &Lock);
    std::vector<std::string> Names;
    for (const auto& State : Request.States)
        Names.push_back(State.first);
    if (!File.AllKnown(Names, Request.File, Err))
        return 1;

    // Every row as the window would write it back: the state it was loaded with, or the one asked for.
    std::vector<bool> States;
    bool Changes = false;
    for (const Row& R : File.Rows()) {
        bool State = R.Enabled;
        for (const auto& [Name, Wanted] : Request.States)
            if (Name == R.Option.Name) {
                State = Wanted;
                Changes = Changes || State != R.Enabled;
            }
        States.push_back(State);
    }
    // Told once per option, however many groups list it.
    bool Possible = true;
    for (const auto& State : Request.States) {
        const std::string& Name = State.first;
        const bool Stuck = std::ranges::any_of(File.Rows(), [&](const Row& R) {
            return R.Option.Name == Name && !File.Document().CanSetOptionState(Name, R.Option.IsNested());
        });
        if (Stuck)
            Err << Program << ": " << Request.File << ": the define line of " << Quoted(Name)
                << " cannot be rewritten\n";
        Possible = Possible && !Stuck;
    }
    if (!Possible)
        return 1;
    if (!Changes && !Request.Force) {
        for (const auto& [Name, Wanted] : Request.States)
            Err << Program << ": " << Request.File << ": " << Quoted(Name) << " is already "
                << (Wanted ? "on" : "off") << '\n';
        Err << Program << ": " << Request.File << ": nothing to change, nothing written\n";
        return 0;
    }

    // Another program's change is never overwritten from a script: nobody is there to look at it.
    TerminalPrompts Prompts(Err, false);
    const auto WriteRows = [&](OptionsDocument& Document) {
        for (std::size_t I = 0; I < File.Rows().size(); ++I)
            Document.SetOptionState(File.Rows()[I].Option.Name, States[I], File.Rows()[I].Option.IsNested());
    };
    if (!SaveOptionsFile(File.Document(), Request.File, Prompts, WriteRows, &Lock)) {
        Err << Program << ": " << Request.File
            << ": the file was changed by another program while it was being saved; that change is kept "
               "and nothing was written. Run the command again to apply it to the new content\n";
        return 1;
    }
    return 0;
}

int Restore(const CliRequest& Request, std::ostream& Err) {
    const std::string DefaultCopy = ChangeFileExt(Request.File, ".def");
    TerminalPrompts Prompts(Err, true);
    const bool Replacing = FileExists(Request.File);
    RestoreOptionsFile(Request.File, Prompts);
    Err << Program << ": " << Request.File << ": the default copy " << Quoted(DefaultCopy)
        << " has been put back";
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
        Out << Program << " (Corvala Options) " << CORVALA_VERSION << '\n';
        return 0;
    case CliCommand::List:
        return List(Request, Out, Terminal);
    case CliCommand::Get:
        return Get(Request, Out, Err);
    case CliCommand::Describe:
        return Describe(Request, Out, Err, Terminal);
    case CliCommand::Set:
        return Set(Request, Err);
    case CliCommand::Restore:
        return Restore(Request, Err);
    }
    return 2;
}

int RunRequest(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, bool Terminal) {
    CliRequest Request;
    try {
        Request = ParseArguments(Args);
    } catch (const UsageError& E) {
        Err << Program << ": " << E.what() << "\nTry '" << Program << " --help' for more information.\n";
        return 2;
    }
    try {
        return Run(Request, Out, Err, Terminal);
    } catch (const std::exception& E) {
        // A message that names the file already needs no second mention of it in front.
        const std::string Text = E.what();
        const bool Named = Text.find('"' + Request.File + '"') != std::string::npos;
        Err << Program << ": " << (Named ? std::string() : Request.File + ": ") << TerminalText(Text, true)
            << '\n';
        return 1;
    }
}

} // namespace

int RunOptionsCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err,
                  bool OutIsTerminal) {
    std::ostringstream Messages;
    const int Status = RunRequest(Args, Out, Messages, OutIsTerminal);
    // Messages name files and options as the user or the file gave them.
    Err << Escaped(Messages.str(), "\t\n");
    return Status;
}
