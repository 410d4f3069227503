#pragma once

#include <optional>
#include <string>
#include <vector>

// What the program was asked to do by its arguments (the program's own name left out).
struct CommandLine {
    enum class Action { Run, Help, Version, Fail };
    Action What = Action::Run;
    std::optional<std::string> File; // bytes as given
    std::string Error;               // for Fail: what was wrong
};

CommandLine ParseCommandLine(const std::vector<std::string>& Arguments);

std::string HelpText(const std::string& Program);
std::string VersionText();
