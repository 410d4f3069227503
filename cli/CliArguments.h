#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

enum class CliCommand { Help, Version, List, Get, Describe, Set, Restore };

// One run of the tool, as its command line asks for it.
struct CliRequest {
    CliCommand Command = CliCommand::Help;
    std::string File;
    std::vector<std::string> Names;                   // get, describe
    std::vector<std::pair<std::string, bool>> States; // set, enable, disable: name and wanted state
    bool Json = false;
    bool Force = false;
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

extern const char* const CliUsage;
