/*
 * Answers questions about what stands at a path without changing it. The yes-or-no checks turn
 * errors into an answer, while KindOfFile throws and LookupError returns the errno, for callers
 * that must tell a missing file from one that cannot be looked at.
 */
#include "platform/FileLookup.h"

#include "model/Exception.h"
#include "platform/posix/Descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>

namespace fs = std::filesystem;
using namespace files;

// The error_code overload keeps a failed lookup from throwing, so it reads as false. Links are
// followed: a link to a regular file counts as one.
bool FileExists(const std::string& Path) {
    std::error_code Error;
    return !Path.empty() && fs::is_regular_file(Path, Error);
}

bool DirectoryExists(const std::string& Path) {
    std::error_code Error;
    return !Path.empty() && fs::is_directory(Path, Error);
}

FileKind KindOfFile(const std::string& Path) {
    struct stat Info {};
    // Links are followed, so a dangling link gives None, like a missing name.
    if (StatOf(Path, Info, true) != 0) {
        if (Missing(errno))
            return FileKind::None;
        throw Exception("Cannot open file \"" + Path + "\". " + std::strerror(errno));
    }
    if (S_ISREG(Info.st_mode))
        return FileKind::Regular;
    return S_ISDIR(Info.st_mode) ? FileKind::Directory : FileKind::Other;
}

int LookupError(const std::string& Path) {
    struct stat Info {};
    return StatOf(Path, Info, true) == 0 ? 0 : errno;
}

// In an append-only or immutable folder, entries cannot be renamed or removed. A folder that
// cannot be opened, or whose file system does not report these flags, gives false.
bool FolderKeepsItsNames(const std::string& Folder) {
    FileDescriptor Fd(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int Flags = 0;
    return Fd.Get() >= 0 && ::ioctl(Fd.Get(), FS_IOC_GETFLAGS, &Flags) == 0 &&
           (Flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

bool SameFile(const std::string& A, const std::string& B) {
    struct stat InfoA {
    }, InfoB{};
    // A name whose lookup ends nowhere (a link loop, a name too long, a folder closed to us) reaches no
    // file; only a failure to look at all leaves the question open.
    const auto Reached = [](const std::string& Path, struct stat& Info, bool& Nowhere) {
        const bool Found = StatOf(Path, Info, true) == 0;
        Nowhere = !Found && (Missing(errno) || errno == ELOOP || errno == ENAMETOOLONG || errno == EACCES);
        return Found;
    };
    bool NowhereA = false, NowhereB = false;
    const bool FoundA = Reached(A, InfoA, NowhereA);
    const bool FoundB = Reached(B, InfoB, NowhereB);
    if (FoundA && FoundB)
        return SameInode(InfoA, InfoB);
    // An open question counts as the same file, the cautious answer. If A is found and B is
    // missing, the result is false; if looking at B fails with EIO, it is true.
    return !((FoundA || NowhereA) && (FoundB || NowhereB));
}
