#pragma once

#include <string>
#include <system_error>
#include <vector>

// The program's arguments after its name, as UTF-8 on Windows and as the system's bytes elsewhere.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Link, as the kernel reports the running program, without the mark it adds once the file was replaced
// on disk (an upgrade while the program runs): the help beside the new program is found by that name.
std::string WithoutDeletedMark(std::string Link);

// True when the program's standard output is a terminal, not a pipe or a file.
bool StandardOutputIsTerminal();

// The tool's console shows what it prints as UTF-8; consoles elsewhere take bytes as they come.
void UseUtf8Console();

// A system error's text as UTF-8: Windows gives its own in the ANSI code page.
std::string ErrorText(const std::error_code& Error);
