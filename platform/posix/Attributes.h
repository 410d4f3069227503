#pragma once

#include <sys/stat.h>

namespace files {

struct Kept {
    bool Owner = true; // owner and group
    bool Group = true;
    bool Attributes = true; // extended attributes, ACLs among them
};

// Gives the file open as To the owner, group and extended attributes of the file From, whose status is
// Info; says which of them it could give.
Kept KeepAttributes(int From, const struct stat& Info, int To);

} // namespace files
