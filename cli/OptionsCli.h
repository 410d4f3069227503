#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs the command line tool on Args (the words after the program's name) and returns its exit status:
// 0 done, 1 an option not found or a file problem, 2 a usage error. What a command reports goes to
// Out; messages and errors go to Err. OutIsTerminal tells that Out is shown on a terminal, where names
// and descriptions from the file are shown with their control characters as \x.. instead.
int RunOptionsCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err,
                  bool OutIsTerminal = false);
