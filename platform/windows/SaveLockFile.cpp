#include "platform/SaveLock.h"

#include "model/Exception.h"
#include "platform/windows/Handles.h"
#include "platform/windows/Security.h"
#include "platform/windows/Utf16.h"

#include <cerrno>
#include <cstring>
#include <thread>

using namespace files;

namespace {

HANDLE AsHandle(std::intptr_t Value) {
    return reinterpret_cast<HANDLE>(Value);
}

// One byte far past any record: LockFileEx locks are binding on every reader, and the record itself has to
// stay readable to whoever looks at the lock file.
constexpr DWORD LockedByteHigh = 0x7fffffff;

bool LockByte(HANDLE File) {
    OVERLAPPED At{};
    At.OffsetHigh = LockedByteHigh;
    return ::LockFileEx(File, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &At);
}

// The name goes at once, while still held, so that nobody locks a file about to go. Where the system has
// no such removal (before Windows 10 1709, FAT, wine) the name goes when the handle closes, and an open
// meanwhile is refused and waits, as for any lock file on its way out.
void RemoveWhileHeld(HANDLE File) {
    struct {
        DWORD Flags;
    } Disposition{0x1 | 0x2}; // FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS
    if (::SetFileInformationByHandle(File, static_cast<FILE_INFO_BY_HANDLE_CLASS>(21), &Disposition,
                                     sizeof Disposition)) // FileDispositionInfoEx
        return;
    FILE_DISPOSITION_INFO OnClose{TRUE};
    ::SetFileInformationByHandle(File, FileDispositionInfo, &OnClose, sizeof OnClose);
}

} // namespace

void SaveLock::Take() {
    const auto Deadline = std::chrono::steady_clock::now() + LongestWait;
    const std::wstring Name = ToUtf16(HeldLockPath);
    constexpr DWORD Share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // OnFolder stays false: Windows cannot lock a folder, and where no lock file can be made no file can
    // be made for the save either.
    while (true) {
        HANDLE File = ::CreateFileW(Name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, Share, nullptr,
                                    OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        Writable = File != INVALID_HANDLE_VALUE;
        DWORD Error = ::GetLastError();
        if (!Writable && (Error == ERROR_ACCESS_DENIED || Error == ERROR_WRITE_PROTECT)) {
            File = ::CreateFileW(Name.c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (File == INVALID_HANDLE_VALUE && !Missing(::GetLastError()))
                Error = ::GetLastError();
        }
        BY_HANDLE_FILE_INFORMATION Info{};
        if (File != INVALID_HANDLE_VALUE && (::GetFileType(File) != FILE_TYPE_DISK || !InfoOf(File, Info) ||
                                             IsFolder(Info) || IsReparsePoint(Info))) {
            ::CloseHandle(File);
            File = INVALID_HANDLE_VALUE;
            Error = ERROR_INVALID_PARAMETER;
        }
        if (File == INVALID_HANDLE_VALUE) {
            // No folder there, or one closed to us: there can be no lock file, and the save fails on its own.
            if (Missing(Error) || Error == ERROR_FILENAME_EXCED_RANGE || UsedFor == Use::Read)
                return;
            if (Error == ERROR_ACCESS_DENIED &&
                ::GetFileAttributesW(Name.c_str()) == INVALID_FILE_ATTRIBUTES) {
                // A lock file on its way out, still open elsewhere: wait for it to go.
                if (::GetLastError() == ERROR_ACCESS_DENIED && std::chrono::steady_clock::now() < Deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                return; // a folder closed to us: the save fails on its own
            }
            throw Exception("The options file \"" + FilePath + "\" cannot be locked for saving: \"" +
                            HeldLockPath + "\" is no lock file this program can use (" +
                            std::strerror(ErrnoFrom(Error)) + "). Remove it and save again");
        }
        while (!LockByte(File)) {
            if (::GetLastError() != ERROR_LOCK_VIOLATION && ::GetLastError() != ERROR_IO_PENDING) {
                LockHandle =
                    reinterpret_cast<std::intptr_t>(File); // a file system without locks: go on unlocked
                return;
            }
            if (std::chrono::steady_clock::now() >= Deadline) {
                ::CloseHandle(File);
                throw Exception("The options file is being saved by another program: \"" + HeldLockPath +
                                "\" is still locked after " + std::to_string(LongestWait.count() / 1000) +
                                " seconds. Try again once that program has finished");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The holder before us may have removed the name we waited on; only the file at the name counts.
        BY_HANDLE_FILE_INFORMATION Named{};
        if (InfoAt(HeldLockPath, false, Named) && SameIdentity(Named, Info)) {
            LockHandle = reinterpret_cast<std::intptr_t>(File);
            return;
        }
        ::CloseHandle(File);
    }
}

void SaveLock::Let() {
    if (!Held())
        return;
    const HANDLE File = AsHandle(LockHandle);
    LARGE_INTEGER Size{};
    // A record is kept for the next, and a file of someone else's at the name stays as it is.
    if (Writable && ::GetFileSizeEx(File, &Size) && Size.QuadPart == 0)
        RemoveWhileHeld(File);
    ::CloseHandle(File);
    LockHandle = NoHandle;
}

std::optional<std::string> SaveLock::ReadRecord() const {
    char Text[128];
    OVERLAPPED At{};
    DWORD Read = 0;
    if (!::ReadFile(AsHandle(LockHandle), Text, sizeof Text - 1, &Read, &At) &&
        ::GetLastError() != ERROR_HANDLE_EOF)
        return std::nullopt;
    return std::string(Text, Read);
}

bool SaveLock::WriteRecord(const std::string& Text) {
    const HANDLE File = AsHandle(LockHandle);
    LARGE_INTEGER Start{};
    OVERLAPPED At{};
    DWORD Written = 0;
    return ::SetFilePointerEx(File, Start, nullptr, FILE_BEGIN) && ::SetEndOfFile(File) &&
           (Text.empty() || (::WriteFile(File, Text.data(), static_cast<DWORD>(Text.size()), &Written, &At) &&
                             Written == Text.size())) &&
           ::FlushFileBuffers(File);
}

SaveLock::Writer SaveLock::RecordWriter() const {
    const std::string Author = OwnerOf(AsHandle(LockHandle));
    if (Author.empty())
        return Writer::Unknown;
    const Handle File(OpenEntry(FilePath, READ_CONTROL, true));
    if (File.Valid() && !TrustedOwner(Author, OwnerOf(File.Get())))
        return Writer::Untrusted;
    return Writer::Trusted;
}

bool SaveLock::LockFileAppeared() const {
    return ::GetFileAttributesW(ToUtf16(HeldLockPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}
