#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs the command line tool on Args (the words after the program's name) and returns its exit status:
// 0 done, 1 an option not found or a file problem, 2 a usage error. What a command reports goes to
// Out; messages and errors go to Err.
int RunOptionsCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);
