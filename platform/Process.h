#pragma once

#include <string>

// The running executable's path.
std::string ApplicationFilePath();

// Link, as the kernel reports the running program, without the mark it adds once the file was replaced
// on disk (an upgrade while the program runs): the help beside the new program is found by that name.
std::string WithoutDeletedMark(std::string Link);

// Ends the event loop cleanly on SIGTERM and SIGINT, as on a desktop logout, so that everything the
// program holds is freed on the way out.
void QuitOnTerminationSignals();

// True when the program's standard output is a terminal, not a pipe or a file.
bool StandardOutputIsTerminal();
