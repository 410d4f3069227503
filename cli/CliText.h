#pragma once

#include <string>
#include <string_view>

// How the tool writes text out: for a terminal, for a shell, for JSON.

// A message meant for a box, for a terminal: on one line, and with the "." the error box adds.
std::string TerminalText(const std::string& Text, bool IsError);
// Control characters would be commands to a terminal, so they are shown as \x.. instead; Kept names the
// ones that stand for themselves: the tabs and line breaks of the text's own layout.
std::string Escaped(const std::string& Text, std::string_view Kept);
std::string Quoted(const std::string& Text);
// The file's name as a shell reads it back.
std::string ShellWord(const std::string& Text);
// Bytes of the options file as a JSON string, decoded as the window shows them.
std::string JsonString(std::string_view Bytes);
// A diff holds the file's bytes; a terminal gets them as list shows names there, with the tabs and line
// breaks of the file's layout kept, CR LF among them. A lone CR would hide what comes before it.
std::string DiffShown(const std::string& Diff, bool Terminal);
