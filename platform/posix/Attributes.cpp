#include "platform/posix/Attributes.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

namespace files {

namespace {

constexpr const char* AccessAclName = "system.posix_acl_access";

// A new file takes the folder's default ACL; a file that had no ACL of its own must not gain its readers.
bool DropAccessAcl(int To) {
    return ::fremovexattr(To, AccessAclName) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// Copies every extended attribute (ACLs included); false when one could not be read or given.
bool CopyExtendedAttributes(int From, int To) {
    ssize_t Size = ::flistxattr(From, nullptr, 0);
    if (Size < 0)
        return errno == ENOTSUP && DropAccessAcl(To);
    std::string Names(static_cast<std::size_t>(Size), '\0');
    Size = ::flistxattr(From, Names.data(), Names.size());
    if (Size < 0)
        return false;
    Names.resize(static_cast<std::size_t>(Size));
    bool All = true;
    bool HasAccessAcl = false;
    for (std::size_t At = 0; At < Names.size(); At = Names.find('\0', At) + 1) {
        const char* Name = Names.c_str() + At;
        HasAccessAcl = HasAccessAcl || std::strcmp(Name, AccessAclName) == 0;
        ssize_t ValueSize = ::fgetxattr(From, Name, nullptr, 0);
        std::string Value(ValueSize > 0 ? static_cast<std::size_t>(ValueSize) : 0, '\0');
        if (ValueSize >= 0)
            ValueSize = ::fgetxattr(From, Name, Value.data(), Value.size());
        if (ValueSize < 0 || ::fsetxattr(To, Name, Value.data(), static_cast<std::size_t>(ValueSize), 0) != 0)
            All = false;
        if (Names.find('\0', At) == std::string::npos)
            break;
    }
    return (HasAccessAcl || DropAccessAcl(To)) && All;
}

} // namespace

Kept KeepAttributes(int From, const struct stat& Info, int To) {
    Kept Result;
    struct stat Own {};
    if (::fstat(To, &Own) != 0) {
        Result.Owner = Result.Group = false;
    } else if ((Own.st_uid != Info.st_uid || Own.st_gid != Info.st_gid) &&
               ::fchown(To, Info.st_uid, Info.st_gid) != 0) {
        Result.Owner = false;
        // Not the owner, but perhaps still the group: a member may give it.
        Result.Group = Own.st_gid == Info.st_gid || ::fchown(To, static_cast<uid_t>(-1), Info.st_gid) == 0;
    }
    Result.Attributes = CopyExtendedAttributes(From, To);
    return Result;
}

} // namespace files
