/*
 * Makes, judges and reads copies of a file on Windows. StageCopy writes the bytes to a flushed and
 * closed temporary, which RenameOver, RenameToFreeName or ReplaceNoCopy then moves to the copy's
 * name, unless RemoveTemporary drops it. Whether an entry counts as the user's own copy is decided
 * from its owner, its link count and the original's owner. LookerForCopies packs that check into a
 * function for repeated use, while StandingOfCopy and ReadOwnCopy make it directly.
 */
#include "platform/CopySteps.h"

#include "model/Exception.h"
#include "platform/FileFaults.h"
#include "platform/FileLookup.h"
#include "platform/PathParts.h"
#include "platform/windows/Handles.h"
#include "platform/windows/Reading.h"
#include "platform/windows/Security.h"
#include "platform/windows/Temporaries.h"
#include "platform/windows/Utf16.h"

#include <cerrno>
#include <optional>

using namespace files;

namespace {

// What stands at a name, the name itself looked at (a link is not followed).
struct Entry {
    bool Stands = false;
    BY_HANDLE_FILE_INFORMATION Info{};
    DWORD Type = FILE_TYPE_UNKNOWN;
    std::string Owner;
    bool Regular() const {
        return Stands && Type == FILE_TYPE_DISK && !IsFolder(Info) && !IsReparsePoint(Info);
    }
};

// False with errno when it cannot be told; nothing standing there is no failure.
bool LookAt(const std::string& Path, Entry& Found) {
    Found = {};
    if (FaultAt(FileStep::Stat, Path))
        return false;
    // A device name is reported without being opened. Info stays zeroed, and the character type is
    // what makes Regular() false.
    if (DeviceName(Path)) {
        Found.Stands = true;
        Found.Type = FILE_TYPE_CHAR;
        return true;
    }
    const Handle File(OpenEntry(Path, READ_CONTROL | FILE_READ_ATTRIBUTES, false));
    // Missing turns the Windows error into the answer: true with Stands still false when nothing
    // is there, otherwise false.
    if (!File.Valid())
        return Missing(::GetLastError());
    Found.Stands = true;
    Found.Type = ::GetFileType(File.Get());
    Found.Owner = OwnerOf(File.Get());
    return InfoOf(File.Get(), Found.Info);
}

// Anyone who may link to a file could have given it a second name here, so only a file with one name and
// an owner who could have made the copy counts as the user's.
CopyStanding StandingOf(const Entry& Found, const std::string& FileOwner) {
    // The owner is judged first, so another user's file is AnotherUsers however many names it has.
    // A trusted owner's file with a link count of 2 is SecondName.
    if (!TrustedOwner(Found.Owner, FileOwner))
        return CopyStanding::AnotherUsers;
    return Found.Info.nNumberOfLinks == 1 ? CopyStanding::Own : CopyStanding::SecondName;
}

// The options file open (links followed), its status and owner; false with errno.
bool LookAtOriginal(const std::string& Original, BY_HANDLE_FILE_INFORMATION& Info, std::string& Owner,
                    std::string* Final = nullptr) {
    if (FaultAt(FileStep::Stat, Original))
        return false;
    const Handle File(OpenEntry(Original, READ_CONTROL | FILE_READ_ATTRIBUTES, true));
    if (!File.Valid() || !InfoOf(File.Get(), Info))
        return false;
    // Read from the same handle as Info, so both describe one file even if the name is given to
    // another meanwhile.
    Owner = OwnerOf(File.Get());
    if (Final)
        *Final = FinalPathOf(File.Get());
    return true;
}

// Turns a failure into errno through LastErrno. Callers still ask GetLastError afterwards, through
// Missing and NameTaken, so nothing here may disturb that value.
bool Move(const std::string& From, const std::string& To, DWORD Flags) {
    return ::MoveFileExW(ToUtf16(From).c_str(), ToUtf16(To).c_str(), Flags) || (LastErrno(), false);
}

// Reads the thread's last Windows error, so it has to come before any other call that could set
// it.
bool NameTaken() {
    const DWORD Error = ::GetLastError();
    return Error == ERROR_ALREADY_EXISTS || Error == ERROR_FILE_EXISTS;
}

} // namespace

namespace files {

// On success Temp names a finished file that the caller must rename or remove. On a failure after
// its creation it is deleted here.
ReplaceResult StageCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original,
                        std::string& Temp) {
    const Handle From(OpenEntry(Original, GENERIC_READ, true));
    BY_HANDLE_FILE_INFORMATION Info{};
    if (!From.Valid() || !InfoOf(From.Get(), Info))
        return {ReplaceStatus::CannotCreate, errno};
    if (::GetFileType(From.Get()) != FILE_TYPE_DISK || IsFolder(Info))
        return {ReplaceStatus::CannotCreate, EINVAL};
    Handle File(CreateTemporary(CopyPath, Temp));
    if (!File.Valid())
        return {ReplaceStatus::CannotCreate, errno};
    // The access rules come before the bytes, so the content does not stand in the temporary under
    // other rules first.
    KeepAccessRules(From.Get(), File.Get());
    ReplaceResult Result;
    if (FaultAt(FileStep::Write, CopyPath) || !WriteAll(File.Get(), Bytes.data(), Bytes.size()))
        Result = {ReplaceStatus::WriteFailed, errno};
    else if (FaultAt(FileStep::Sync, CopyPath))
        Result = {ReplaceStatus::WriteFailed, errno};
    else if (!::FlushFileBuffers(File.Get()))
        Result = {ReplaceStatus::WriteFailed, LastErrno()};
    // Closed on success and failure alike, since an open handle can keep the file from being
    // deleted or renamed. A failed close is reported only if no earlier step failed.
    const bool Closed = File.Close();
    if (Result && !Closed)
        Result = {ReplaceStatus::WriteFailed, errno};
    if (!Result)
        ::DeleteFileW(ToUtf16(Temp).c_str());
    return Result;
}

bool RenameOver(const std::string& Temp, const std::string& CopyPath) {
    if (Move(Temp, CopyPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Windows refuses a folder at the name as access denied, which would send the user after rights that
    // are not what is wrong.
    const int Error = errno;
    BY_HANDLE_FILE_INFORMATION Info{};
    const bool Folder =
        Error == EACCES && InfoAt(CopyPath, false, Info) && IsFolder(Info) && !IsReparsePoint(Info);
    // Set again in either case, because the look at the name may have changed errno.
    errno = Folder ? EISDIR : Error;
    return false;
}

// Without the replace flag the move fails if anything stands at CopyPath, so a copy that appeared
// meanwhile is not overwritten.
bool RenameToFreeName(const std::string& Temp, const std::string& CopyPath) {
    return Move(Temp, CopyPath, MOVEFILE_WRITE_THROUGH);
}

void RemoveTemporary(const std::string& Temp) {
    ::DeleteFileW(ToUtf16(Temp).c_str());
}

bool LookerForCopies(const std::string& CopyPath, const std::string& Original, CopyLooker& Look,
                     bool& CopyIsOriginal) {
    BY_HANDLE_FILE_INFORMATION OriginalInfo{};
    std::string OriginalOwner, OriginalFinal;
    if (!LookAtOriginal(Original, OriginalInfo, OriginalOwner, &OriginalFinal))
        return false;
    const std::string CopyFolderFinal = FileBehind(FolderOf(CopyPath));
    // Only the folder part of CopyPath is resolved and the last name is added as it stands, so a
    // link at the copy's own name is not taken for the file it leads to.
    CopyIsOriginal = SameName(OriginalFinal, InFolder(CopyFolderFinal, NameOf(CopyPath)));
    // Captures the original's status and owner by value, so Look can be called after this function
    // has returned. It judges against the original as it was then, not as it is at each call.
    Look = [OriginalInfo, OriginalOwner](const std::string& Name, CopyEntry& Result) {
        Result = {};
        Entry Found;
        if (!LookAt(Name, Found))
            return false;
        Result.Stands = Found.Stands;
        Result.Folder = Found.Stands && IsFolder(Found.Info) && !IsReparsePoint(Found.Info);
        Result.Regular = Found.Regular();
        Result.Original = SameIdentity(Found.Info, OriginalInfo);
        Result.Own = Result.Regular && StandingOf(Found, OriginalOwner) == CopyStanding::Own;
        return true;
    };
    return true;
}

// An empty result means that the name changed meanwhile, because the entry had gone or another
// took its place. It is not a failure.
std::optional<FirstCopyResult> ReplaceNoCopy(const std::string& Temp, const std::string& CopyPath,
                                             const CopyJudge& Judge) {
    // Windows has no rename that swaps two names, so the entry is moved aside first and looked at again
    // there: a copy that came in its place meanwhile goes back.
    const std::string Aside = SpareName(CopyPath);
    if (!Move(CopyPath, Aside, 0)) {
        if (Missing(::GetLastError()))
            return std::nullopt;
        return FirstCopyResult{FirstCopyStatus::Failed, errno};
    }
    Standing Moved;
    // A verdict means the moved entry is to be kept. It goes back without the replace flag, so it
    // cannot overwrite a file that has taken the name since.
    if (Judge(Aside, Moved) && Moved.Verdict) {
        Move(Aside, CopyPath, 0);
        return Moved.Verdict;
    }
    if (Move(Temp, CopyPath, MOVEFILE_WRITE_THROUGH)) {
        RemoveEntry(Aside);
        return FirstCopyResult{FirstCopyStatus::Made, 0};
    }
    // Both are taken before RemoveEntry, which may change errno and the last Windows error.
    const int Error = errno;
    const bool Taken = NameTaken();
    RemoveEntry(Aside);
    if (Taken)
        return std::nullopt;
    return FirstCopyResult{FirstCopyStatus::Failed, Error};
}

} // namespace files

// Folders, links, devices and names that cannot be looked at all answer NoCopy.
CopyStanding StandingOfCopy(const std::string& CopyPath, const std::string& Original) {
    Entry Found;
    if (!LookAt(CopyPath, Found) || !Found.Regular())
        return CopyStanding::NoCopy;
    BY_HANDLE_FILE_INFORMATION File{};
    std::string Owner;
    const bool Exists = LookAtOriginal(Original, File, Owner);
    // A second name of the options file itself is just replaced.
    if (Exists && SameIdentity(Found.Info, File))
        return CopyStanding::NoCopy;
    return StandingOf(Found, Owner);
}

// Bytes and Mode are set only on success; on failure they keep their values and errno tells why.
bool ReadOwnCopy(const std::string& CopyPath, const std::string& Original, std::string& Bytes,
                 unsigned& Mode) {
    try {
        BY_HANDLE_FILE_INFORMATION Info{};
        // Links are not followed, and the owner, link count and bytes all come from this one
        // handle, so the file judged is the file read.
        const Handle File(OpenRegularFile(CopyPath, false, Info));
        BY_HANDLE_FILE_INFORMATION OriginalInfo{};
        std::string OriginalOwner;
        LookAtOriginal(Original, OriginalInfo, OriginalOwner);
        // Type stays unknown here, which does no harm: StandingOf looks only at the owner and the
        // link count.
        Entry Found;
        Found.Stands = true;
        Found.Info = Info;
        Found.Owner = OwnerOf(File.Get());
        if (StandingOf(Found, OriginalOwner) != CopyStanding::Own) {
            errno = EPERM;
            return false;
        }
        std::string Read;
        if (!ReadAll(File.Get(), Read, SizeOf(Info)))
            return false;
        Bytes = std::move(Read);
        // The read-only attribute is all that is turned into a mode: 0444 with it, 0666 without.
        Mode = (Info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
        return true;
    } catch (const Exception&) {
        // The exception ends here, so errno is all the caller gets, and 0 would read as no error.
        if (errno == 0)
            errno = EINVAL;
        return false;
    }
}
