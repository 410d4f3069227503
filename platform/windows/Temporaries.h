#pragma once

#include <string>
#include <windows.h>

namespace files {

// A new temporary file beside Target (CREATE_NEW, so never one that is there already), open for writing,
// its name in Temp; INVALID_HANDLE_VALUE with errno when it cannot be made. Leftovers of an earlier run
// that did not finish are removed first.
HANDLE CreateTemporary(const std::string& Target, std::string& Temp);
// A name beside Target that nothing stands at just now, for moving an entry out of the way.
std::string SpareName(const std::string& Target);
// Removes a temporary file, or an entry moved aside: a link itself, never what it leads to.
void RemoveEntry(const std::string& Path);

} // namespace files
