/*
 * Turns the words of the command line into a CliRequest, and the lines of standard input into
 * option states. ParseArguments first separates options from plain words in one pass, then looks
 * up the command, checks that the options given belong to it, and last checks its remaining words.
 * "set FILE -" only raises a flag in the request; the states then come from ParseProfile. Both
 * ways go through NameAndState and AddState, so a state is held to the same rules wherever it is
 * written. Whatever cannot be accepted leaves as a UsageError.
 */
#include "cli/CliArguments.h"

#include <algorithm>
#include <istream>
#include <map>

// Nothing ties this text to the parser: a command or option changed in Commands or ParseArguments
// has to be changed here by hand.
const char* const CliUsage =
    "Usage: corvala-options-cli [OPTIONS] COMMAND FILE [ARGUMENTS]\n"
    "Reads and switches the options of a Corvala options file.\n"
    "\n"
    "Commands:\n"
    "  list FILE                 every option: group, name, nested or -, on or off\n"
    "  get FILE NAME...          on or off for each name\n"
    "  describe FILE NAME        the comment that describes the option\n"
    "  set FILE NAME=on|off...   switch options and save the file\n"
    "  set FILE -                the same with NAME=on|off lines from standard input\n"
    "  enable FILE NAME...       the same as NAME=on for each name\n"
    "  disable FILE NAME...      the same as NAME=off for each name\n"
    "  reset FILE [NAME...]      give the options (all without names) the default\n"
    "                            copy's state and save the file\n"
    "  restore FILE              put the default copy (.def) back over the file\n"
    "\n"
    "Options:\n"
    "  --json                    list, get: print one JSON array of objects\n"
    "  --changed                 list: only the options unlike the default copy\n"
    "  --dry-run                 set, enable, disable, reset, restore: print the\n"
    "                            change as a unified diff and write nothing\n"
    "  --force                   set, enable, disable, reset: save even when\n"
    "                            nothing changes\n"
    "  --groups \"A Options,B Options\"\n"
    "                            the group headings to look for, in order; \"A,B\",\n"
    "                            as list prints the groups, does too\n"
    "  --delimiter TEXT          the text that ends the last group\n"
    "  --no-settings             ignore the editor's settings file\n"
    "  -q, --quiet               no messages when the command succeeds\n"
    "  -v, --verbose             tell which settings file and groups were used\n"
    "  -h, --help, --version     (-v alone is --version)\n"
    "\n"
    "Without --groups and --delimiter the editor's settings file gives them, or the\n"
    "defaults. Saving keeps a one-time default copy (.def) and a fresh backup (.bak)\n"
    "beside the file; when a name is unknown or its line cannot be rewritten nothing\n"
    "is written.\n"
    "Exit status: 0 done, 1 an option not found or a file problem, 2 a usage error.\n";

namespace {

// Strips spaces and tabs only, not "\r". In a text of nothing but blanks the forward search stops
// at the end and the backward one at the beginning, so First < Last fails and the result is empty.
std::string Trimmed(const std::string& Text) {
    const auto Blank = [](char C) { return C == ' ' || C == '\t'; };
    const auto First = std::find_if_not(Text.begin(), Text.end(), Blank);
    const auto Last = std::find_if_not(Text.rbegin(), Text.rend(), Blank).base();
    return First < Last ? std::string(First, Last) : std::string();
}

// Splits at commas and trims each piece: "A Options, B" gives "A Options" and "B". An empty piece
// is an error, so "A,,B", "A," and an empty text all throw.
std::vector<std::string> GroupList(const std::string& Text) {
    std::vector<std::string> Groups;
    std::size_t Start = 0;
    while (true) {
        const std::size_t Comma = Text.find(',', Start);
        // Without a further comma the count is npos, which makes substr take all that is left.
        std::string Name = Trimmed(Text.substr(Start, Comma == std::string::npos ? Comma : Comma - Start));
        if (Name.empty())
            throw UsageError("--groups holds an empty group name");
        Groups.push_back(std::move(Name));
        if (Comma == std::string::npos)
            return Groups;
        Start = Comma + 1;
    }
}

// Splits at the last "=": "A=B=on" is the option "A=B" switched on. The state has to match
// exactly, so "A=ON" and "A= on" throw. Blanks before the "=" stay part of the name.
std::pair<std::string, bool> NameAndState(const std::string& Text) {
    // An option name may itself hold "=", the state never does.
    const std::size_t Equals = Text.rfind('=');
    // An "=" at position 0 would leave an empty name.
    if (Equals == std::string::npos || Equals == 0)
        throw UsageError("\"" + Text + "\" is not NAME=on or NAME=off");
    const std::string State = Text.substr(Equals + 1);
    if (State != "on" && State != "off")
        throw UsageError("\"" + Text + "\" is not NAME=on or NAME=off");
    return {Text.substr(0, Equals), State == "on"};
}

// Appends in the order given. Asking twice for the same state is allowed and keeps both entries;
// asking for opposite states throws, since the result would otherwise hang on the order.
void AddState(std::vector<std::pair<std::string, bool>>& States, std::pair<std::string, bool> State) {
    for (const auto& [Name, Enabled] : States)
        if (Name == State.first && Enabled != State.second)
            throw UsageError("\"" + Name + "\" is asked to be both on and off");
    States.push_back(std::move(State));
}

// enable and disable share Set with set itself. What tells them apart is the word as typed, which
// ParseArguments looks at again when it fills States.
const std::map<std::string, CliCommand> Commands{
    {"list", CliCommand::List},       {"get", CliCommand::Get},    {"describe", CliCommand::Describe},
    {"set", CliCommand::Set},         {"enable", CliCommand::Set}, {"disable", CliCommand::Set},
    {"restore", CliCommand::Restore}, {"reset", CliCommand::Reset}};

// Decides where --force is accepted. Restore is not among these commands, so the check of
// --dry-run, which restore does accept, has to name it separately.
bool Saves(CliCommand Command) {
    return Command == CliCommand::Set || Command == CliCommand::Reset;
}

} // namespace

// Options may stand before, between or after the words, because the words are only interpreted
// once the loop has gone through all arguments. A bad option is therefore reported ahead of a
// missing or unknown command, and even when --help is given too.
CliRequest ParseArguments(const std::vector<std::string>& Args) {
    CliRequest Request;
    std::vector<std::string> Words;
    bool Help = false, Version = false, OptionsEnded = false;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& Arg = Args[I];
        // A lone "-" is shorter than two characters and so counts as a word, which "set FILE -"
        // relies on. After "--" everything is a word, so an option name that starts with "-" can
        // still be given.
        if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
            Words.push_back(Arg);
            continue;
        }
        // Splits at the first "=", so a value may hold more of them: "--delimiter=a=b" gives the
        // option "--delimiter" and the value "a=b".
        const std::size_t Equals = Arg.find('=');
        const std::string Option = Arg.substr(0, Equals);
        const auto Value = [&]() -> std::string {
            if (Equals != std::string::npos)
                return Arg.substr(Equals + 1);
            if (I + 1 == Args.size())
                throw UsageError(Option + " needs a value");
            // Moves the loop's own index, so the value is not read again as an argument. It is
            // taken whatever it looks like: "--delimiter --json" makes "--json" the delimiter.
            return Args[++I];
        };
        const auto Flag = [&](bool& Set) {
            if (Equals != std::string::npos)
                throw UsageError(Option + " takes no value");
            Set = true;
        };
        // Compares the whole argument, not the part before "=", so "--=x" does not end the options
        // but is rejected as unknown.
        if (Arg == "--")
            OptionsEnded = true;
        else if (Option == "--help" || Option == "-h")
            Flag(Help);
        else if (Option == "--version")
            Flag(Version);
        else if (Option == "--json")
            Flag(Request.Json);
        else if (Option == "--force")
            Flag(Request.Force);
        else if (Option == "--dry-run")
            Flag(Request.DryRun);
        else if (Option == "--changed")
            Flag(Request.Changed);
        else if (Option == "--quiet" || Option == "-q")
            Flag(Request.Quiet);
        else if (Option == "--verbose" || Option == "-v")
            Flag(Request.Verbose);
        else if (Option == "--no-settings")
            Flag(Request.NoSettings);
        else if (Option == "--groups")
            Request.Groups = GroupList(Value());
        else if (Option == "--delimiter")
            Request.Delimiter = Value();
        else
            throw UsageError("unknown option " + Option);
    }
    // Alone, -v asks for the version, as it does of the editor.
    if (Request.Verbose && Words.empty() && Args.size() == 1)
        Version = true;
    // Returns before the command is checked, so help and version need neither command nor file.
    // Help wins when both are asked for.
    if (Help || Version) {
        Request.Command = Help ? CliCommand::Help : CliCommand::Version;
        return Request;
    }

    if (Words.empty())
        throw UsageError("no command given");
    const auto Found = Commands.find(Words[0]);
    if (Found == Commands.end())
        throw UsageError("unknown command \"" + Words[0] + "\"");
    Request.Command = Found->second;
    const std::string& Word = Words[0];
    if (Words.size() < 2)
        throw UsageError(Word + " needs an options file");
    Request.File = Words[1];
    // At least two words are certain here, so the range is valid and at worst empty.
    const std::vector<std::string> Rest(Words.begin() + 2, Words.end());

    if (Request.Json && Request.Command != CliCommand::List && Request.Command != CliCommand::Get)
        throw UsageError("--json belongs to list and get");
    if (Request.Changed && Request.Command != CliCommand::List)
        throw UsageError("--changed belongs to list");
    if (Request.Force && !Saves(Request.Command))
        throw UsageError("--force belongs to set, enable, disable and reset");
    if (Request.DryRun && !Saves(Request.Command) && Request.Command != CliCommand::Restore)
        throw UsageError("--dry-run belongs to set, enable, disable, reset and restore");
    if (Request.Quiet && Request.Verbose)
        throw UsageError("--quiet and --verbose ask for opposite things");
    switch (Request.Command) {
    // No names is a valid request here: the usage text gives it the meaning of all options.
    case CliCommand::Reset:
        Request.Names = Rest;
        break;
    case CliCommand::List:
    case CliCommand::Restore:
        if (!Rest.empty())
            throw UsageError(Word + " takes only the options file");
        break;
    case CliCommand::Describe:
        if (Rest.size() != 1)
            throw UsageError("describe takes one option name");
        Request.Names = Rest;
        break;
    case CliCommand::Get:
        if (Rest.empty())
            throw UsageError("get needs at least one option name");
        Request.Names = Rest;
        break;
    case CliCommand::Set:
        if (Rest.empty())
            throw UsageError(Word + " needs at least one option name");
        // Only set reads "-" as standard input; for enable and disable it is an ordinary option
        // name. It has to come first: in "set FILE A=on -" it reaches NameAndState and throws.
        if (Word == "set" && Rest.front() == "-") {
            if (Rest.size() > 1)
                throw UsageError("set FILE - takes its states from standard input only");
            Request.StatesFromInput = true;
            break;
        }
        // With enable and disable the whole word is the name, so "enable FILE A=on" asks for an
        // option called "A=on".
        for (const std::string& Name : Rest)
            AddState(Request.States, Word == "set" ? NameAndState(Name) : std::pair(Name, Word == "enable"));
        break;
    case CliCommand::Help:
    case CliCommand::Version:
        break;
    }
    return Request;
}

std::vector<std::pair<std::string, bool>> ParseProfile(std::istream& In) {
    std::vector<std::pair<std::string, bool>> States;
    std::string Line;
    // Counts skipped lines as well, so that the number in a message is the line's real place in
    // the input.
    for (int Number = 1; std::getline(In, Line); ++Number) {
        // Lines ending in "\r\n" keep the "\r" after getline, and Trimmed does not remove it:
        // "A=on" would be refused for the state "on\r".
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        const std::string Text = Trimmed(Line);
        // Tested after trimming, so an indented "#" line is skipped too. A "#" further on starts
        // no comment: "A=on # x" has the state "on # x" and throws.
        if (Text.empty() || Text.front() == '#')
            continue;
        try {
            AddState(States, NameAndState(Text));
        } catch (const UsageError& E) {
            // Puts the line number before the message. When two lines contradict each other, the
            // later one is named.
            throw UsageError("standard input, line " + std::to_string(Number) + ": " + E.what());
        }
    }
    if (States.empty())
        throw UsageError("standard input holds no NAME=on or NAME=off line");
    return States;
}
