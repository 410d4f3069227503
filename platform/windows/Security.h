#pragma once

#include <string>
#include <windows.h>

namespace files {

// Who owns the open file, as a SID of its own; empty when it cannot be told.
std::string OwnerOf(HANDLE File);
// Made by the user, by Owner (the options file's owner) or by an administrator or the system itself.
bool TrustedOwner(const std::string& Sid, const std::string& Owner);

// Gives To the access rules of From, protected from the folder's as From's are; false when it cannot,
// and then To is left open to its owner only, so that a copy never lets in more readers than its file.
bool KeepAccessRules(HANDLE From, HANDLE To);

} // namespace files
