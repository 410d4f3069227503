#pragma once

#include <filesystem>
#include <string>

// Path helpers with the platform's delimiters ("/" here; "\", "/" and ":" on Windows).

// The delimiter the platform writes between folders.
extern const char PathDelimiter;
// Every character that ends a folder part there (a drive's colon among them on Windows).
extern const char* const PathDelimiters;

// Path with its extension (from the last "." after the last delimiter) replaced, or Ext appended.
std::string ChangeFileExt(const std::string& Path, const std::string& Ext);
// The path up to and including its last delimiter; empty when it has none.
std::string ExtractFilePath(const std::string& Path);
// Path with a delimiter at its end, added when it has none; empty stays empty.
std::string IncludeTrailingPathDelimiter(const std::string& Path);
// Path made absolute against the working folder, so that it can be remembered; "." parts dropped.
std::string AbsolutePath(const std::string& Path);
// Path for std::filesystem: the bytes as they are here, UTF-8 read as such on Windows (a narrow string
// would be read in the ANSI code page there).
std::filesystem::path FileSystemPath(const std::string& Path);
// A path as the settings file holds it, made this program's path: on Windows a path that is not UTF-8 was
// written in the ANSI code page (as the tool this one replaces wrote it) and is read so; elsewhere the bytes
// are the path.
std::string PathFromSettings(const std::string& Stored);
