#include "platform/FileReplace.h"

#include "platform/FileFaults.h"
#include "platform/windows/Handles.h"
#include "platform/windows/Temporaries.h"
#include "platform/windows/Utf16.h"

#include <cerrno>

using namespace files;

namespace {

bool StillHolds(const std::string& Target, const std::string& Expected) {
    const Handle File(OpenEntry(Target, GENERIC_READ, true));
    BY_HANDLE_FILE_INFORMATION Info{};
    return File.Valid() && ::GetFileType(File.Get()) == FILE_TYPE_DISK && InfoOf(File.Get(), Info) &&
           !IsFolder(Info) && SizeOf(Info) == Expected.size() &&
           ReadsAs(File.Get(), Expected).value_or(false);
}

// The temporary file in the place of Target. ReplaceFileW keeps what Windows keeps for a file (its access
// rules, attributes, streams); a rename serves where there is nothing to keep. A ReplaceFileW that stopped
// half way, the old file moved aside, is finished by a rename, so that the name never stands empty.
bool PutInPlace(const std::string& Temp, const std::string& Target, bool Exists) {
    const std::wstring From = ToUtf16(Temp), To = ToUtf16(Target);
    constexpr DWORD Move = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!Exists)
        return ::MoveFileExW(From.c_str(), To.c_str(), Move) || (LastErrno(), false);
    const std::string Aside = SpareName(Target);
    const std::wstring Old = ToUtf16(Aside);
    if (::ReplaceFileW(To.c_str(), From.c_str(), Old.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr)) {
        ::DeleteFileW(Old.c_str());
        return true;
    }
    const DWORD Error = ::GetLastError();
    if (Error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) { // the old file stands aside now
        if (::MoveFileExW(From.c_str(), To.c_str(), Move)) {
            ::DeleteFileW(Old.c_str());
            return true;
        }
        const DWORD Again = ::GetLastError();
        ::MoveFileExW(Old.c_str(), To.c_str(), MOVEFILE_WRITE_THROUGH);
        ErrnoFrom(Again);
        return false;
    }
    // A file system without ReplaceFileW's steps (some network shares): a plain rename still replaces it
    // whole. A file marked read-only is not replaced: the mark says not to.
    if (Error == ERROR_INVALID_PARAMETER || Error == ERROR_NOT_SUPPORTED || Error == ERROR_INVALID_FUNCTION)
        return ::MoveFileExW(From.c_str(), To.c_str(), Move) || (LastErrno(), false);
    ErrnoFrom(Error);
    return false;
}

ReplaceResult Replace(const std::string& Path, const ContentPieces& Bytes, const std::string* Expected) {
    const auto Failed = [](ReplaceStatus Status, int Error) { return ReplaceResult{Status, Error}; };
    if (Path.empty())
        return Failed(ReplaceStatus::CannotCreate, ENOENT);
    if (DeviceName(Path))
        return Failed(ReplaceStatus::CannotCreate, EINVAL);
    BY_HANDLE_FILE_INFORMATION Info{};
    std::string Target = Path;
    bool Exists = false;
    {
        const Handle Old(OpenEntry(Path, GENERIC_READ, true));
        Exists = Old.Valid();
        if (Exists) {
            if (::GetFileType(Old.Get()) != FILE_TYPE_DISK || !InfoOf(Old.Get(), Info))
                return Failed(ReplaceStatus::CannotCreate, EINVAL);
            if (IsFolder(Info))
                return Failed(ReplaceStatus::CannotCreate, EISDIR);
            // A link keeps pointing at its target, whose content is replaced.
            if (const std::string Final = FinalPathOf(Old.Get()); !Final.empty())
                Target = Final;
        } else if (!Missing(::GetLastError())) {
            return Failed(ReplaceStatus::CannotCreate, errno);
        } else if (Expected) {
            return Failed(ReplaceStatus::Changed, 0);
        }
    }
    if (!Exists) {
        // A dangling link: its target's name is not told here, and the link must not become the file.
        BY_HANDLE_FILE_INFORMATION Link{};
        if (InfoAt(Path, false, Link) && IsReparsePoint(Link))
            return Failed(ReplaceStatus::CannotCreate, ENOENT);
    }

    std::string Temp;
    Handle File(CreateTemporary(Target, Temp));
    if (!File.Valid())
        return Failed(ReplaceStatus::CannotCreate, errno);
    const auto Discard = [&](ReplaceResult Result) {
        if (File.Valid())
            ::CloseHandle(File.Release()); // open, it could not be removed
        ::DeleteFileW(ToUtf16(Temp).c_str());
        return Result;
    };
    if (FaultAt(FileStep::Write, Target) || !WriteAll(File.Get(), Bytes))
        return Discard(Failed(ReplaceStatus::WriteFailed, errno));
    if (FaultAt(FileStep::Sync, Target))
        return Discard(Failed(ReplaceStatus::WriteFailed, errno));
    if (!::FlushFileBuffers(File.Get()))
        return Discard(Failed(ReplaceStatus::WriteFailed, LastErrno()));
    if (!File.Close())
        return Discard(Failed(ReplaceStatus::WriteFailed, errno));
    if (Expected && !StillHolds(Target, *Expected))
        return Discard(Failed(ReplaceStatus::Changed, 0));
    if (FaultAt(FileStep::Rename, Target) || !PutInPlace(Temp, Target, Exists))
        return Discard(Failed(ReplaceStatus::CannotReplace, errno));
    ReplaceResult Done;
    Done.OtherNames = Exists ? static_cast<int>(Info.nNumberOfLinks) - 1 : 0;
    return Done;
}

} // namespace

// Windows keeps a file's owner and access rules through ReplaceFileW, so nothing is ever written in place
// and the journal is never needed; the mode is the folder's to give.
ReplaceResult ReplaceFileContent(const std::string& Path, const ContentPieces& Bytes, unsigned,
                                 InPlaceJournal*) {
    return Replace(Path, Bytes, nullptr);
}

ReplaceResult ReplaceFileContentIf(const std::string& Path, const ContentPieces& Bytes,
                                   const std::string& Expected, InPlaceJournal*) {
    return Replace(Path, Bytes, &Expected);
}
