#include "cli/OptionsCli.h"
#include "platform/Process.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const int Status = RunOptionsCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                     StandardOutputIsTerminal());
    // A list cut short by a full disk or a closed pipe must not look like success.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "corvala-options-cli: cannot write the output\n";
        return 1;
    }
    return Status;
}
