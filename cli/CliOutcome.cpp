/*
 * Turns what happened to a file into messages on the error stream and an exit status. The status
 * is 0 when the file was saved or needed no change, and 1 when the wanted states did not reach it.
 * Each message starts through Say, which puts the program and file name in front.
 */
#include "cli/CliOutcome.h"

#include "cli/CliArguments.h"
#include "cli/CliFile.h"
#include "cli/CliText.h"

#include <algorithm>
#include <ostream>

void TerminalPrompts::Information(const std::string& Text) {
    Say(Err, File) << TerminalText(Text, false) << '\n';
}

void TerminalPrompts::DefaultCopyMade(const std::string& Made) {
    Say(Err, File) << TerminalText(Made, false) << " To go back to it: " << CliProgram << " restore "
                   << ShellWord(File) << '\n';
}

namespace {

// A message that begins with the file's name needs it no second time.
std::string WithoutTheName(const std::string& Text, const std::string& File) {
    // For a.inc, the text 'Cannot open file "a.inc". Reason' becomes 'Cannot open the file:
    // Reason'. Text that does not start this way passes unchanged.
    const std::string CannotOpen = "Cannot open file \"" + File + "\". ";
    if (Text.rfind(CannotOpen, 0) == 0)
        return "Cannot open the file: " + Text.substr(CannotOpen.size());
    return Text;
}

} // namespace

int Failure(const std::string& Message, const std::string& File, std::ostream& Err) {
    Say(Err, File) << TerminalText(WithoutTheName(Message, File), true) << '\n';
    return 1;
}

int TellOutcome(const CliRequest& Request, const SaveOutcome& Outcome, const WantedStates& Wanted,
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
        // Reset takes its states from the default copy, possibly for every option there, so it
        // prints just the closing line and not one line per option.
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
    // Reached only by a Result outside the cases above, which then counts as a failure.
    return 1;
}
