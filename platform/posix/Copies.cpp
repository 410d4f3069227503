/*
 * Puts a copy of a file in place in two stages, so that the copy's name does not show a
 * half-written file. StageCopy fills and syncs a temporary file and hands its path back in Temp;
 * RenameOver, RenameToFreeName or ReplaceNoCopy then moves that path to the final name.
 * LookerForCopies builds the callable that tells what stands at a name. Failures travel through
 * errno, so it has to be read before another system call can change it.
 */
#include "platform/CopySteps.h"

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
#include <unistd.h>

namespace files {

ReplaceResult StageCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original,
                        std::string& Temp) {
    // Opened without blocking, so a pipe cannot hang the save. Status and attributes are then
    // taken from this descriptor, so they belong to one file even if the name is given to another
    // meanwhile.
    FileDescriptor From(OpenForReading(Original));
    struct stat Info {};
    if (From.Get() < 0 || ::fstat(From.Get(), &Info) != 0)
        return {ReplaceStatus::CannotCreate, errno};
    // A successful fstat sets no errno, so the reason is given by hand.
    if (!S_ISREG(Info.st_mode))
        return {ReplaceStatus::CannotCreate, EINVAL};
    FileDescriptor Fd(CreateTemporary(CopyPath, Temp, Info.st_uid));
    if (Fd.Get() < 0)
        return {ReplaceStatus::CannotCreate, errno};
    ReplaceResult Result;
    // Before fchmod, because setting an access ACL also rewrites the permission bits.
    const Kept Given = KeepAttributes(From.Get(), Info, Fd.Get());
    // Without its ACL the group bits would be the mask and could let in more readers than the file has;
    // in another group they would let in that group's members.
    mode_t Mode = Info.st_mode & (Given.Attributes ? 07777 : 0700);
    // 02070 is the set-group-ID bit and the group's three bits: 02750 becomes 0700.
    if (!Given.Group)
        Mode &= ~static_cast<mode_t>(02070);
    // The chain stops at the first step that fails and keeps its errno. The sync comes before any
    // rename, or a crash could leave the final name on a file without its bytes. Close is checked
    // as well, since some file systems report a failed write only there.
    if (::fchmod(Fd.Get(), Mode) != 0)
        Result = {ReplaceStatus::CannotCreate, errno};
    else if (FaultAt(FileStep::Write, CopyPath) || !WriteAll(Fd.Get(), Bytes.data(), Bytes.size()))
        Result = {ReplaceStatus::WriteFailed, errno};
    else if (FaultAt(FileStep::Sync, CopyPath) || ::fsync(Fd.Get()) != 0 || !Fd.Close())
        Result = {ReplaceStatus::WriteFailed, errno};
    // The errno is already stored in Result, so unlink may overwrite it.
    if (!Result)
        ::unlink(Temp.c_str());
    return Result;
}

// On false the temporary file still stands and is left to the caller. True means renamed; whether
// the folder sync worked is not reported.
bool RenameOver(const std::string& Temp, const std::string& CopyPath) {
    if (::rename(Temp.c_str(), CopyPath.c_str()) != 0)
        return false;
    SyncFolder(FolderOf(CopyPath));
    return true;
}

// Does not replace an existing entry: when the name is taken it returns false with errno EEXIST,
// whether by the rename or by the link.
bool RenameToFreeName(const std::string& Temp, const std::string& CopyPath) {
    if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, CopyPath.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return false;
        // A file system without the flag: a hard link fails the same way when the name is taken.
        if (::link(Temp.c_str(), CopyPath.c_str()) != 0)
            return false;
        ::unlink(Temp.c_str());
    }
    SyncFolder(FolderOf(CopyPath));
    return true;
}

void RemoveTemporary(const std::string& Temp) {
    ::unlink(Temp.c_str());
}

// False, with Look and CopyIsOriginal left as they were, when the original or the copy's folder
// cannot be resolved.
bool LookerForCopies(const std::string& CopyPath, const std::string& Original, CopyLooker& Look,
                     bool& CopyIsOriginal) {
    struct stat OriginalInfo {};
    if (StatOf(Original, OriginalInfo, true) != 0)
        return false;
    const std::string OriginalReal = RealPath(Original);
    const std::string CopyFolderReal = RealPath(FolderOf(CopyPath));
    if (OriginalReal.empty() || CopyFolderReal.empty())
        return false;
    // Only the folder of CopyPath is resolved, not its last part, so a symbolic link there that
    // leads to the original does not count as the original itself.
    CopyIsOriginal = OriginalReal == InFolder(CopyFolderReal, NameOf(CopyPath));
    // OriginalInfo is captured by value, since Look outlives this call. Links are not followed
    // here, so a link is described as itself. A missing name is a valid answer, true with Stands
    // false; other errors give false.
    Look = [OriginalInfo](const std::string& Name, CopyEntry& Found) {
        Found = {};
        struct stat Entry {};
        if (StatOf(Name, Entry, false) != 0)
            return Missing(errno);
        Found.Stands = true;
        Found.Folder = S_ISDIR(Entry.st_mode);
        Found.Regular = S_ISREG(Entry.st_mode);
        Found.Original = SameInode(Entry, OriginalInfo);
        Found.Own = OwnCopy(Entry, OriginalInfo.st_uid);
        return true;
    };
    return true;
}

// Gives nothing when there is no entry at CopyPath to swap with, so the caller can tell that case
// from success and failure.
std::optional<FirstCopyResult> ReplaceNoCopy(const std::string& Temp, const std::string& CopyPath,
                                             const CopyJudge& Judge) {
    const FirstCopyResult Made{FirstCopyStatus::Made, 0};
    // Swapped rather than overwritten, so that a copy that came there meanwhile can be put back.
    if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, CopyPath.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        if ((errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) || !RenameOver(Temp, CopyPath))
            return FirstCopyResult{FirstCopyStatus::Failed, errno};
        return Made;
    }
    // After the swap Temp names what stood at CopyPath, so that is what Judge looks at. With a
    // verdict the two are swapped back and Temp names the new copy again; otherwise the displaced
    // entry is deleted under Temp.
    Standing Displaced;
    if (Judge(Temp, Displaced) && Displaced.Verdict) {
        ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, CopyPath.c_str(), RENAME_EXCHANGE);
        return Displaced.Verdict;
    }
    ::unlink(Temp.c_str());
    SyncFolder(FolderOf(CopyPath));
    return Made;
}

} // namespace files
