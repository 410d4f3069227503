#pragma once

#include "session/FilePrompts.h"
#include "session/OptionsSession.h"

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

struct CliRequest;

// How the tool tells what happened to the file: on Err, as "corvala-options-cli: FILE: ...".

// Information goes to the terminal. Nobody is asked anything: the answer is set for the command
// beforehand.
class TerminalPrompts : public FilePrompts {
public:
    TerminalPrompts(std::ostream& Terminal, const std::string& Path, bool Given)
        : Err(Terminal), File(Path), Answer(Given) {}
    void Information(const std::string& Text) override;
    // The tool's way back is its restore command, with the file's name as its own bytes for the shell.
    void DefaultCopyMade(const std::string& Made) override;
    bool Question(const std::string&, bool) override { return Answer; }

private:
    std::ostream& Err;
    const std::string& File;
    bool Answer;
};

// Names and the states asked for them.
using WantedStates = std::vector<std::pair<std::string, bool>>;

// What went wrong, told as the tool tells every error; the exit status for it.
int Failure(const std::string& Message, const std::string& File, std::ostream& Err);
// The outcome of a save, told where it wrote nothing; Wanted: the states asked for. The exit status.
int TellOutcome(const CliRequest& Request, const SaveOutcome& Outcome, const WantedStates& Wanted,
                std::ostream& Err);
