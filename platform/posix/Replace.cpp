/*
 * Replaces a file's content by writing a temporary in the same folder, syncing it and renaming it
 * over the target, so that on this path a reader finds the old bytes or the new ones, never a
 * mixture. When the temporary cannot be given the old file's owner or attributes, it is discarded
 * and the file is rewritten in place, the one path that uses the journal. Both public functions
 * run through Replace; Expected makes it go ahead only while the file still holds those bytes.
 */
#include "platform/FileReplace.h"

#include "platform/FileFaults.h"
#include "platform/FileLookup.h"
#include "platform/posix/Attributes.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/Links.h"
#include "platform/posix/Temporaries.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

using namespace files;

namespace {

// Writes Bytes from the start of Fd and cuts it there.
bool PutBytes(int Fd, const ContentPieces& Bytes) {
    // ReadAll or a failed write leaves the offset further on, hence the seek; the cut comes last
    // and removes the tail of a longer old content.
    return ::lseek(Fd, 0, SEEK_SET) == 0 && WriteAll(Fd, Bytes) &&
           ::ftruncate(Fd, static_cast<off_t>(Bytes.Size())) == 0;
}

// Keeps the inode and so every name and attribute it has. The backup is the safety net while the bytes
// change, and the journal tells whoever comes next when they stopped half way; a failed write puts the old
// bytes back.
ReplaceResult WriteInPlace(const std::string& Target, const ContentPieces& Bytes, const std::string* Expected,
                           InPlaceJournal* Journal) {
    FileDescriptor Fd(::open(Target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat Info {};
    if (Fd.Get() < 0 || ::fstat(Fd.Get(), &Info) != 0)
        return {ReplaceStatus::CannotCreate, errno};
    if (!S_ISREG(Info.st_mode))
        return {ReplaceStatus::CannotCreate, EINVAL};
    std::string Old;
    if (!ReadAll(Fd.Get(), Old, Info.st_size))
        return {ReplaceStatus::CannotCreate, errno};
    if (Expected && Old != *Expected)
        return {ReplaceStatus::Changed, 0};
    // Room first: a full disk is then found before a byte has changed.
    if (Bytes.Size() > Old.size() &&
        ::fallocate(Fd.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(Bytes.Size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        return {ReplaceStatus::WriteFailed, errno};
    // Its other names would see it change, and whoever saves through one of them would not see the record.
    if (Info.st_nlink > 1)
        return {ReplaceStatus::SharedInPlace, EMLINK};
    // The record must stand before the first byte changes; without it an interrupted write could
    // not be recognised, so a failure here leaves the content as it was.
    if (Journal && !Journal->Begin(Old, Bytes))
        return {ReplaceStatus::NotRecorded, errno};
    if (!FaultAt(FileStep::Write, Target) && PutBytes(Fd.Get(), Bytes) && !FaultAt(FileStep::Sync, Target) &&
        ::fsync(Fd.Get()) == 0) {
        if (Journal)
            Journal->End();
        return {};
    }
    // Saved now, because putting the old bytes back may overwrite errno.
    const int Error = errno;
    if (FaultAt(FileStep::PutBack, Target) || !PutBytes(Fd.Get(), Old) || ::fsync(Fd.Get()) != 0)
        return {ReplaceStatus::PutBackFailed, Error}; // the record stays: the file may be damaged
    if (Journal)
        Journal->End();
    return {ReplaceStatus::WriteFailed, Error};
}

// Opens the name afresh, since a descriptor held from earlier would still show the old inode after
// another program renamed a new file into place. Whatever cannot be read counts as changed.
bool StillHolds(const std::string& Target, const std::string& Expected) {
    FileDescriptor Fd(OpenForReading(Target));
    struct stat Info {};
    return Fd.Get() >= 0 && ::fstat(Fd.Get(), &Info) == 0 && S_ISREG(Info.st_mode) &&
           static_cast<std::uintmax_t>(Info.st_size) == Expected.size() &&
           ReadsAs(Fd.Get(), Expected).value_or(false);
}

ReplaceResult Replace(const std::string& Path, const ContentPieces& Bytes, unsigned NewFileMode,
                      const std::string* Expected, InPlaceJournal* Journal) {
    const auto Failed = [](ReplaceStatus Status, int Error) { return ReplaceResult{Status, Error}; };
    if (Path.empty())
        return Failed(ReplaceStatus::CannotCreate, ENOENT);
    std::string Target;
    if (!ResolveTarget(Path, Target))
        return Failed(ReplaceStatus::CannotCreate, errno);
    FileDescriptor Old(OpenForReading(Target));
    struct stat Info {};
    const bool Exists = Old.Get() >= 0;
    if (Exists) {
        if (::fstat(Old.Get(), &Info) != 0)
            return Failed(ReplaceStatus::CannotCreate, errno);
        if (!S_ISREG(Info.st_mode))
            return Failed(ReplaceStatus::CannotCreate, S_ISDIR(Info.st_mode) ? EISDIR : EINVAL);
    } else if (errno != ENOENT) {
        // ENOENT alone means a new file; on another error, such as EACCES, something may stand
        // there that must not be replaced unseen.
        return Failed(ReplaceStatus::CannotCreate, errno);
    } else if (Expected) {
        return Failed(ReplaceStatus::Changed, 0);
    }

    std::string Temp;
    FileDescriptor Fd(CreateTemporary(Target, Temp, Exists ? Info.st_uid : ::geteuid()));
    if (Fd.Get() < 0)
        return Failed(ReplaceStatus::CannotCreate, errno);
    // The result is built before the unlink runs, so it carries the errno of the real failure.
    const auto Discard = [&](ReplaceResult Result) {
        ::unlink(Temp.c_str());
        return Result;
    };
    // For a new file only: 0666 under a umask of 022 gives 0644. An existing file's own mode
    // replaces it below.
    mode_t Mode = static_cast<mode_t>(NewFileMode) & ~Umask() & 07777;
    if (Exists) {
        const Kept Given = KeepAttributes(Old.Get(), Info, Fd.Get());
        // Given.Group needs no test, as KeepAttributes clears it only together with Owner.
        if (!Given.Owner || !Given.Attributes || FaultAt(FileStep::Owner, Target)) {
            Discard({});
            return WriteInPlace(Target, Bytes, Expected, Journal);
        }
        Mode = Info.st_mode & 07777;
    }
    // Last, so that the set-id bits a change of owner clears come back.
    if (::fchmod(Fd.Get(), Mode) != 0)
        return Discard(Failed(ReplaceStatus::CannotCreate, errno));
    if (FaultAt(FileStep::Write, Target) || !WriteAll(Fd.Get(), Bytes))
        return Discard(Failed(ReplaceStatus::WriteFailed, errno));
    // Closed before the rename because close can still report a write error.
    if (FaultAt(FileStep::Sync, Target) || ::fsync(Fd.Get()) != 0 || !Fd.Close())
        return Discard(Failed(ReplaceStatus::WriteFailed, errno));
    if (Expected && !StillHolds(Target, *Expected))
        return Discard(Failed(ReplaceStatus::Changed, 0));
    if (FaultAt(FileStep::Rename, Target) || ::rename(Temp.c_str(), Target.c_str()) != 0)
        return Discard(Failed(ReplaceStatus::CannotReplace, errno));
    SyncFolder(FolderOf(Target));
    ReplaceResult Done;
    // Other hard links keep the old inode and content: a link count of 3 gives 2.
    Done.OtherNames = Exists ? static_cast<int>(Info.st_nlink) - 1 : 0;
    return Done;
}

} // namespace

ReplaceResult ReplaceFileContent(const std::string& Path, const ContentPieces& Bytes, unsigned NewFileMode,
                                 InPlaceJournal* Journal) {
    return Replace(Path, Bytes, NewFileMode, nullptr, Journal);
}

ReplaceResult ReplaceFileContentIf(const std::string& Path, const ContentPieces& Bytes,
                                   const std::string& Expected, InPlaceJournal* Journal) {
    // The mode goes unused: with Expected set, a missing file ends as Changed and an existing one
    // keeps its own.
    return Replace(Path, Bytes, 0666, &Expected, Journal);
}
