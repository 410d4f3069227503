#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

enum class CliCommand { Help, Version, List, Get, Describe, Set, Restore, Reset };

// One run of the tool, as its command line asks for it.
struct CliRequest {
    CliCommand Command = CliCommand::Help;
    std::string File;
    std::vector<std::string> Names;                   // get, describe, reset
    std::vector<std::pair<std::string, bool>> States; // set, enable, disable: name and wanted state
    bool StatesFromInput = false;                     // set FILE -: the states are standard input's lines
    bool Json = false;
    bool Force = false;
    bool DryRun = false;
    bool Changed = false;
    bool Quiet = false;
    bool Verbose = false;
    bool NoSettings = false;
    std::optional<std::vector<std::string>> Groups; // listed group names, in order
    std::optional<std::string> Delimiter;
};

// A command line the tool cannot run; the message says what is wrong with it.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& Message) : std::runtime_error(Message) {}
};

// Args are the words after the program's name.
CliRequest ParseArguments(const std::vector<std::string>& Args);

// The NAME=on|off lines of a profile; blank lines and lines starting with "#" are left out. Throws
// UsageError naming the line that is neither.
std::vector<std::pair<std::string, bool>> ParseProfile(std::istream& In);

extern const char* const CliUsage;
