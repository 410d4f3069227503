#include "platform/posix/Trust.h"

#include "model/Exception.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/Reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace files {

namespace {

// A copy beside the file counts as the user's own only when the user, the file's owner or root made it:
// in a folder others may write to, anyone else could have put it there first.
bool TrustedOwner(uid_t Owner, uid_t FileOwner) {
    return Owner == ::geteuid() || Owner == FileOwner || Owner == 0;
}

// With protected hard links nobody may link to a file they could not write themselves, so a second name
// then lets nobody read what they could not before (and a hard-link snapshot keeps the user's own copies).
bool HardLinksProtected() {
    static const bool Protected = [] {
        FILE* Setting = std::fopen("/proc/sys/fs/protected_hardlinks", "re");
        int Value = 0;
        if (Setting) {
            if (std::fscanf(Setting, "%d", &Value) != 1)
                Value = 0;
            std::fclose(Setting);
        }
        return Value == 1;
    }();
    return Protected;
}

bool InGroup(uid_t User, gid_t Group) {
    const passwd* Entry = ::getpwuid(User);
    if (!Entry)
        return false;
    int Count = 64;
    std::vector<gid_t> Groups(static_cast<std::size_t>(Count));
    if (::getgrouplist(Entry->pw_name, Entry->pw_gid, Groups.data(), &Count) < 0) {
        Groups.resize(static_cast<std::size_t>(Count));
        if (::getgrouplist(Entry->pw_name, Entry->pw_gid, Groups.data(), &Count) < 0)
            return false;
    }
    Groups.resize(static_cast<std::size_t>(Count));
    return std::find(Groups.begin(), Groups.end(), Group) != Groups.end();
}

} // namespace

CopyStanding StandingOf(const struct stat& Entry, uid_t FileOwner) {
    if (!TrustedOwner(Entry.st_uid, FileOwner))
        return CopyStanding::AnotherUsers;
    return Entry.st_nlink == 1 || HardLinksProtected() ? CopyStanding::Own : CopyStanding::SecondName;
}

bool OwnCopy(const struct stat& Entry, uid_t FileOwner) {
    return S_ISREG(Entry.st_mode) && StandingOf(Entry, FileOwner) == CopyStanding::Own;
}

uid_t OwnerOf(const std::string& Path, struct stat& Info) {
    return ::stat(Path.c_str(), &Info) == 0 ? Info.st_uid : ::geteuid();
}

// Only someone who could have written the file in place can have recorded that they were doing so; in a
// shared folder anyone else may put a file at the lock's name.
bool MayHaveWritten(uid_t Writer, const struct stat& File) {
    return Writer == ::geteuid() || Writer == File.st_uid || Writer == 0 || (File.st_mode & S_IWOTH) != 0 ||
           ((File.st_mode & S_IWGRP) != 0 && InGroup(Writer, File.st_gid));
}

} // namespace files

using namespace files;

CopyStanding StandingOfCopy(const std::string& CopyPath, const std::string& Original) {
    struct stat Entry {};
    struct stat File {};
    if (::lstat(CopyPath.c_str(), &Entry) != 0 || !S_ISREG(Entry.st_mode))
        return CopyStanding::NoCopy;
    const uid_t Owner = OwnerOf(Original, File);
    // A second name of the options file itself is just replaced.
    return SameInode(Entry, File) ? CopyStanding::NoCopy : StandingOf(Entry, Owner);
}

bool ReadOwnCopy(const std::string& CopyPath, const std::string& Original, std::string& Bytes,
                 unsigned& Mode) {
    try {
        struct stat Info {};
        const FileDescriptor Fd(OpenRegularFile(CopyPath, false, Info));
        struct stat File {};
        if (!OwnCopy(Info, OwnerOf(Original, File))) {
            errno = EPERM;
            return false;
        }
        std::string Read;
        if (!ReadAll(Fd.Get(), Read, Info.st_size))
            return false;
        Bytes = std::move(Read);
        Mode = Info.st_mode & 07777;
        return true;
    } catch (const Exception&) {
        if (errno == 0)
            errno = EINVAL;
        return false;
    }
}
