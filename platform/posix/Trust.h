#pragma once

#include "platform/FileCopies.h"

#include <sys/stat.h>

namespace files {

// How far an entry can be taken for a copy of the user's, for a file owned by FileOwner.
CopyStanding StandingOf(const struct stat& Entry, uid_t FileOwner);
bool OwnCopy(const struct stat& Entry, uid_t FileOwner);
// The owner of the file at Path (its status in Info); the user, for a file still to be made.
uid_t OwnerOf(const std::string& Path, struct stat& Info);
// Whether Writer can have been the one who wrote to the file File describes.
bool MayHaveWritten(uid_t Writer, const struct stat& File);

} // namespace files
