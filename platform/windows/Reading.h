#pragma once

#include <string>
#include <windows.h>

namespace files {

// The regular file at Path, open for reading, its status in Info; throws saying why it cannot be. A pipe
// or device is refused before it is opened where its name tells, and by its type otherwise.
HANDLE OpenRegularFile(const std::string& Path, bool FollowLink, BY_HANDLE_FILE_INFORMATION& Info);

} // namespace files
