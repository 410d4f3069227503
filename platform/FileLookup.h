#pragma once

#include <string>

// Every path here is bytes, handed to the system as it is.

bool FileExists(const std::string& Path); // a regular file, or a link to one
bool DirectoryExists(const std::string& Path);

enum class FileKind { None, Regular, Directory, Other };
// What Path leads to, its links followed. "Does not exist" is None; any other failure to tell throws
// Exception ("Cannot open file "<path>". <reason>").
FileKind KindOfFile(const std::string& Path);

// Why Path cannot be looked up (errno), its links followed; 0 when it can.
int LookupError(const std::string& Path);

// The folder a path names its file in ("." for a bare name).
std::string FolderOf(const std::string& Path);

// An append-only or immutable folder lets a file be made but never renamed or removed again.
bool FolderKeepsItsNames(const std::string& Folder);

// True when both paths lead to the same file, and also when that cannot be told (an error other than a
// lookup that ends nowhere: missing, a link loop, a name too long, no search right), so that a caller
// refusing the same file refuses then too.
bool SameFile(const std::string& A, const std::string& B);

// The file whose content a save of Path replaces: a symbolic link's target, under its folder's real name;
// Path itself when that cannot be told.
std::string FileBehind(const std::string& Path);

// True when Path, or any link on the way to its file, lies in the system's own folders (/proc or /dev):
// names there are the system's (/dev/stdin leads to whatever the standard input is), and copies made
// beside them would be too. On Windows: when Path names a device (CON, NUL, COM1, \\.\...) or leads to
// a pipe or device rather than a file on a disk.
bool LeadsIntoSystemFolders(const std::string& Path);
// What such a path is, in words that follow it in a message: where it leads on this system.
extern const char* const SystemPlaceWords;
