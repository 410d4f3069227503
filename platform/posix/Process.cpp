/*
 * Answers small questions about the running process with POSIX calls.
 */
#include "platform/Process.h"

#include <unistd.h>

std::string WithoutDeletedMark(std::string Path) {
    constexpr std::string_view Deleted = " (deleted)";
    // The mark goes only when the whole name cannot be reached, so a program really called "x
    // (deleted)" keeps it.
    if (Path.ends_with(Deleted) && ::access(Path.c_str(), F_OK) != 0)
        Path.resize(Path.size() - Deleted.size());
    return Path;
}

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void UseUtf8Console() {}

std::string ErrorText(const std::error_code& Error) {
    return Error.message();
}
