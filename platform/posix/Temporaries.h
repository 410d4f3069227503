#pragma once

#include <string>
#include <sys/types.h>

namespace files {

// A new temporary file beside Target, to be given to Owner, its name in Temp; -1 with errno when it cannot
// be made. Leftovers of an earlier run that did not finish are removed first.
int CreateTemporary(const std::string& Target, std::string& Temp, uid_t Owner);

// There is no call that only reads the umask.
mode_t Umask();

} // namespace files
