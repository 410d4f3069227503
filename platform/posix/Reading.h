#pragma once

#include <string>
#include <sys/stat.h>

namespace files {

// The regular file at Path, open for reading, its status in Info; throws saying why it cannot be.
int OpenRegularFile(const std::string& Path, bool FollowLink, struct stat& Info);

} // namespace files
