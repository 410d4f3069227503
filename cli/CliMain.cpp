#include "cli/OptionsCli.h"
#include "platform/Process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    UseUtf8Console();
    const int Status =
        RunOptionsCli(ProgramArguments(argc, argv), std::cout, std::cerr, StandardOutputIsTerminal());
    // A list cut short by a full disk or a closed pipe must not look like success.
    // The reason of the write that failed, taken before another call can change it.
    int Error = std::cout ? 0 : errno;
    if (std::cout) {
        errno = 0;
        std::cout.flush();
        Error = errno;
    }
    if (!std::cout) {
        std::cerr << "corvala-options-cli: standard output: cannot write the output";
        if (Error != 0)
            std::cerr << ": " << std::strerror(Error);
        std::cerr << '\n';
        return 1;
    }
    return Status;
}
