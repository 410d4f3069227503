#include "platform/FileCopies.h"

#include "platform/FileFaults.h"
#include "platform/FileLookup.h"
#include "platform/PathParts.h"
#include "platform/posix/Attributes.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/Links.h"
#include "platform/posix/Temporaries.h"
#include "platform/posix/Trust.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

using namespace files;

namespace {

// Bytes as a complete temporary file beside CopyPath, carrying what it can of the file Original.
ReplaceResult StageCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original,
                        std::string& Temp) {
    FileDescriptor From(OpenForReading(Original));
    struct stat Info {};
    if (From.Get() < 0 || ::fstat(From.Get(), &Info) != 0)
        return {ReplaceStatus::CannotCreate, errno};
    if (!S_ISREG(Info.st_mode))
        return {ReplaceStatus::CannotCreate, EINVAL};
    FileDescriptor Fd(CreateTemporary(CopyPath, Temp, Info.st_uid));
    if (Fd.Get() < 0)
        return {ReplaceStatus::CannotCreate, errno};
    ReplaceResult Result;
    const Kept Given = KeepAttributes(From.Get(), Info, Fd.Get());
    // Without its ACL the group bits would be the mask and could let in more readers than the file has;
    // in another group they would let in that group's members.
    mode_t Mode = Info.st_mode & (Given.Attributes ? 07777 : 0700);
    if (!Given.Group)
        Mode &= ~static_cast<mode_t>(02070);
    if (::fchmod(Fd.Get(), Mode) != 0)
        Result = {ReplaceStatus::CannotCreate, errno};
    else if (FaultAt(FileStep::Write, CopyPath) || !WriteAll(Fd.Get(), Bytes.data(), Bytes.size()))
        Result = {ReplaceStatus::WriteFailed, errno};
    else if (FaultAt(FileStep::Sync, CopyPath) || ::fsync(Fd.Get()) != 0 || !Fd.Close())
        Result = {ReplaceStatus::WriteFailed, errno};
    if (!Result)
        ::unlink(Temp.c_str());
    return Result;
}

// Renames From to To only when nothing stands at To.
int RenameNoReplace(const std::string& From, const std::string& To) {
    if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    // A file system without the flag: a hard link fails the same way when the name is taken.
    if (::link(From.c_str(), To.c_str()) != 0)
        return -1;
    ::unlink(From.c_str());
    return 0;
}

} // namespace

ReplaceResult WriteCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original) {
    if (CopyPath.empty())
        return {ReplaceStatus::CannotCreate, ENOENT};
    std::string Temp;
    if (const ReplaceResult Staged = StageCopy(CopyPath, Bytes, Original, Temp); !Staged)
        return Staged;
    // rename replaces the entry itself: a link there is never followed.
    if (FaultAt(FileStep::Rename, CopyPath) || ::rename(Temp.c_str(), CopyPath.c_str()) != 0) {
        const int Error = errno;
        ::unlink(Temp.c_str());
        return {ReplaceStatus::CannotReplace, Error};
    }
    SyncFolder(FolderOf(CopyPath));
    return {};
}

FirstCopyResult MakeFirstCopy(const std::string& CopyPath, const std::string& Bytes,
                              const std::string& Original) {
    const auto Failed = [](int Error) { return FirstCopyResult{FirstCopyStatus::Failed, Error}; };
    const FirstCopyResult Kept{FirstCopyStatus::Kept, 0};
    const FirstCopyResult Made{FirstCopyStatus::Made, 0};
    if (CopyPath.empty())
        return Failed(ENOENT);
    if (CopyPath == Original)
        return Kept;
    struct stat OriginalInfo {};
    if (StatOf(Original, OriginalInfo, true) != 0)
        return Failed(errno);
    const std::string OriginalReal = RealPath(Original);
    const std::string CopyFolderReal = RealPath(FolderOf(CopyPath));
    if (OriginalReal.empty() || CopyFolderReal.empty())
        return Failed(errno);
    // The options file may be a link to the copy path: then it is its own copy.
    const bool CopyIsOriginal = OriginalReal == InFolder(CopyFolderReal, NameOf(CopyPath));
    // A regular file at the copy path is the copy unless it is the options file under a second name; one
    // that cannot be the user's is still someone's file, and stays.
    const auto Standing = [&](const struct stat& Entry) -> std::optional<FirstCopyResult> {
        if (S_ISDIR(Entry.st_mode))
            return Failed(EISDIR);
        if (!S_ISREG(Entry.st_mode) || (!CopyIsOriginal && SameInode(Entry, OriginalInfo)))
            return std::nullopt;
        if (CopyIsOriginal || OwnCopy(Entry, OriginalInfo.st_uid))
            return Kept;
        return FirstCopyResult{FirstCopyStatus::Foreign, 0};
    };
    std::string Temp;
    const auto Discard = [&](FirstCopyResult Result) {
        if (!Temp.empty())
            ::unlink(Temp.c_str());
        return Result;
    };
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        struct stat Entry {};
        const bool Stands = StatOf(CopyPath, Entry, false) == 0;
        if (!Stands && !Missing(errno))
            return Discard(Failed(errno));
        if (Stands) {
            if (const std::optional<FirstCopyResult> Found = Standing(Entry))
                return Discard(*Found);
        }
        if (Temp.empty()) {
            if (const ReplaceResult Staged = StageCopy(CopyPath, Bytes, Original, Temp); !Staged)
                return Failed(Staged.Error);
        }
        if (FaultAt(FileStep::Rename, CopyPath))
            return Discard(Failed(errno));
        if (!Stands) {
            if (RenameNoReplace(Temp, CopyPath) == 0) {
                SyncFolder(FolderOf(CopyPath));
                return Made;
            }
            if (errno != EEXIST)
                return Discard(Failed(errno));
            continue; // something came there meanwhile: look again
        }
        // Swapped rather than overwritten, so that a copy that came there meanwhile can be put back.
        if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, CopyPath.c_str(), RENAME_EXCHANGE) != 0) {
            if (errno == ENOENT)
                continue;
            if ((errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) ||
                ::rename(Temp.c_str(), CopyPath.c_str()) != 0)
                return Discard(Failed(errno));
            SyncFolder(FolderOf(CopyPath));
            return Made;
        }
        struct stat Displaced {};
        if (::lstat(Temp.c_str(), &Displaced) == 0) {
            if (const std::optional<FirstCopyResult> Found = Standing(Displaced)) {
                ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, CopyPath.c_str(), RENAME_EXCHANGE);
                return Discard(*Found);
            }
        }
        ::unlink(Temp.c_str());
        SyncFolder(FolderOf(CopyPath));
        return Made;
    }
    return Discard(Failed(EEXIST));
}
