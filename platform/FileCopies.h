#pragma once

#include "platform/FileReplace.h"

#include <string>

// A copy of Bytes as a new regular file at CopyPath, with the owner, group, mode, ACLs and extended
// attributes of the file Original where they can be given (a copy whose ACLs cannot be given is readable
// by its owner only). Whatever entry stands at CopyPath (a file, a symbolic link, a dangling one) is
// replaced by rename, never followed; a folder there fails.
ReplaceResult WriteCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original);

enum class FirstCopyStatus { Made, Kept, Foreign, Failed };
struct FirstCopyResult {
    FirstCopyStatus Status = FirstCopyStatus::Failed;
    int Error = 0;
    explicit operator bool() const { return Status != FirstCopyStatus::Failed; }
};
// Makes the one-time copy: like WriteCopy, except that a regular file at CopyPath is never replaced: one
// of the user's own is Kept, one that cannot be (see StandingOfCopy) is left alone as Foreign, however
// either came there. A link, anything but a regular file or folder, or Original itself under another name
// is no copy and is replaced. CopyPath naming Original itself is Kept.
FirstCopyResult MakeFirstCopy(const std::string& CopyPath, const std::string& Bytes,
                              const std::string& Original);

// The content and permission bits of the copy at CopyPath, read only when it is a regular file itself, never
// through a symbolic link, and counts as the user's own (StandingOfCopy). False with errno otherwise
// (EPERM: a file that is no copy of the user's).
bool ReadOwnCopy(const std::string& CopyPath, const std::string& Original, std::string& Bytes,
                 unsigned& Mode);

// What the entry at CopyPath is as a copy of Original. NoCopy: no regular file stands there, or Original
// itself under a second name. Own: of the user, Original's owner or root (an administrator), with no
// second name unless the system lets nobody link to a file they could not write. AnotherUsers: anyone else
// may have put it there. SecondName: a second name of some other file, which anyone who may link to that
// file could have made.
enum class CopyStanding { NoCopy, Own, AnotherUsers, SecondName };
CopyStanding StandingOfCopy(const std::string& CopyPath, const std::string& Original);
