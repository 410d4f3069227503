#pragma once

#include <string>
#include <sys/stat.h>

namespace files {

// The path without links, "." or ".."; empty with errno when it cannot be told.
std::string RealPath(const std::string& Path);
// Moves At, a symbolic link whose status is Info, on to the name it holds, taken from Folder when it is
// relative; false with errno when the link cannot be read.
bool NextHop(std::string& At, const struct stat& Info, const std::string& Folder);
// The file a symbolic link leads to; a dangling link gives the path its target would have.
bool ResolveTarget(const std::string& Path, std::string& Target);

} // namespace files
