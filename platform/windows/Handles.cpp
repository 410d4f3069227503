/*
 * Wraps the Win32 calls the file layer needs to open, examine, read and write files, and takes
 * paths apart. A file call that fails passes through LastErrno, which turns the Windows error into
 * errno, so callers see false, an empty value or an invalid handle with the cause in errno.
 * OpenEntry hands out a raw handle, which a Handle must own to have it closed; status, reads and
 * writes then go through that handle. SameName, NameOf and DeviceName judge the text of a path
 * alone, without touching the disk.
 */
#include "platform/windows/Handles.h"

#include "platform/FileLookup.h"
#include "platform/FileReplace.h"
#include "platform/PathParts.h"
#include "platform/ReadToEnd.h"
#include "platform/windows/Utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace files {

Handle::~Handle() {
    if (Valid())
        ::CloseHandle(Native);
}

bool Handle::Close() {
    // Released before the close, so that the destructor cannot close the same handle value again,
    // even when the close fails.
    const HANDLE Value = Release();
    return ::CloseHandle(Value) || (LastErrno(), false);
}

// A code without its own case becomes EIO. Sharing and lock violations share EACCES with a refusal
// by the access rules, so only the Windows error still tells those causes apart.
int ErrnoFrom(DWORD Error) {
    int Code = EIO;
    switch (Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        Code = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
        Code = EACCES;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        Code = EEXIST;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        Code = ENOSPC;
        break;
    case ERROR_WRITE_PROTECT:
        Code = EROFS;
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        Code = ENAMETOOLONG;
        break;
    case ERROR_DIRECTORY:
        Code = ENOTDIR;
        break;
    case ERROR_NOT_SAME_DEVICE:
        Code = EXDEV;
        break;
    case ERROR_CANT_RESOLVE_FILENAME:
        Code = ELOOP;
        break;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        Code = ENOTSUP;
        break;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        Code = EINVAL;
        break;
    default:
        break;
    }
    errno = Code;
    return Code;
}

int LastErrno() {
    return ErrnoFrom(::GetLastError());
}

// The same five codes that ErrnoFrom turns into ENOENT; the two lists have to agree.
bool Missing(DWORD Error) {
    return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND || Error == ERROR_INVALID_DRIVE ||
           Error == ERROR_BAD_NETPATH || Error == ERROR_BAD_NET_NAME;
}

HANDLE OpenEntry(const std::string& Path, DWORD Access, bool Follow) {
    // Shared every way, so that looking at a file never stands in another program's way; a folder opens
    // too (backup semantics), to be told apart from a file.
    const HANDLE File = ::CreateFileW(
        ToUtf16(Path).c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (Follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
    if (File == INVALID_HANDLE_VALUE)
        LastErrno();
    return File;
}

bool InfoOf(HANDLE File, BY_HANDLE_FILE_INFORMATION& Info) {
    return ::GetFileInformationByHandle(File, &Info) || (LastErrno(), false);
}

bool InfoAt(const std::string& Path, bool Follow, BY_HANDLE_FILE_INFORMATION& Info, DWORD* Type) {
    // Refused by name, before any open could reach the device. No Windows call has failed at this
    // point, so the last error and errno are both set by hand.
    if (DeviceName(Path)) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        errno = EACCES;
        return false;
    }
    // Access to the attributes alone is not held against other programs' sharing modes, so a file
    // held exclusively can still be looked at.
    const Handle File(OpenEntry(Path, FILE_READ_ATTRIBUTES, Follow));
    if (!File.Valid())
        return false;
    // Set before the status is asked for, so the caller has the type even when InfoOf fails.
    if (Type)
        *Type = ::GetFileType(File.Get());
    return InfoOf(File.Get(), Info);
}

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& A, const BY_HANDLE_FILE_INFORMATION& B) {
    // Hard links to one file agree in all three numbers, though their paths differ.
    return A.dwVolumeSerialNumber == B.dwVolumeSerialNumber && A.nFileIndexHigh == B.nFileIndexHigh &&
           A.nFileIndexLow == B.nFileIndexLow;
}

bool IsFolder(const BY_HANDLE_FILE_INFORMATION& Info) {
    return (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReparsePoint(const BY_HANDLE_FILE_INFORMATION& Info) {
    return (Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

unsigned long long SizeOf(const BY_HANDLE_FILE_INFORMATION& Info) {
    // Widened before the shift, since moving a 32-bit value by 32 is undefined. High 1 and low 5
    // give 4294967301.
    return (static_cast<unsigned long long>(Info.nFileSizeHigh) << 32) | Info.nFileSizeLow;
}

bool WriteAll(HANDLE File, const char* Data, std::size_t Size) {
    while (Size > 0) {
        // WriteFile counts in 32 bits, so a larger size is cut into pieces of at most 1 GiB: 2.5
        // GiB takes at least three calls.
        const DWORD Piece = static_cast<DWORD>(std::min<std::size_t>(Size, 1u << 30));
        DWORD Written = 0;
        if (!::WriteFile(File, Data, Piece, &Written, nullptr)) {
            LastErrno();
            return false;
        }
        // A success that wrote nothing would repeat this loop for ever, so it is reported as a
        // full disk.
        if (Written == 0) {
            errno = ENOSPC;
            return false;
        }
        Data += Written;
        Size -= Written;
    }
    return true;
}

bool WriteAll(HANDLE File, const ContentPieces& Content) {
    // One call per piece would cost a call per line of a file whose breaks all change.
    constexpr std::size_t Gathered = 64 * 1024;
    std::string Batch;
    const auto Flush = [&] {
        const bool Done = WriteAll(File, Batch.data(), Batch.size());
        Batch.clear();
        return Done;
    };
    for (const std::string_view Piece : Content.Pieces()) {
        // What is gathered goes out before a piece that does not fit, which keeps the pieces in
        // order. With 40, 30 and 100 KiB, the 40 are written when the 30 arrive, the 30 when the
        // 100 arrive, and the 100 directly; the last Flush then has nothing to write.
        if (Batch.size() + Piece.size() > Gathered && !Flush())
            return false;
        if (Piece.size() > Gathered) {
            if (!WriteAll(File, Piece.data(), Piece.size()))
                return false;
            continue;
        }
        Batch.reserve(Gathered);
        Batch += Piece;
    }
    return Flush();
}

bool ReadAll(HANDLE File, std::string& Bytes, unsigned long long SizeHint) {
    return ReadToEnd(Bytes, static_cast<std::size_t>(SizeHint), [File](char* Into, std::size_t Room) {
        DWORD Read = 0;
        if (!::ReadFile(File, Into, static_cast<DWORD>(std::min<std::size_t>(Room, 1u << 30)), &Read,
                        nullptr)) {
            LastErrno();
            return -1LL;
        }
        return static_cast<long long>(Read);
    });
}

// Reads from the handle's current position and moves it. No value means that a read failed, with
// errno set; false means that the content differs.
std::optional<bool> ReadsAs(HANDLE File, std::string_view Bytes) {
    char Chunk[65536];
    std::size_t At = 0;
    while (true) {
        DWORD Read = 0;
        if (!::ReadFile(File, Chunk, sizeof Chunk, &Read, nullptr)) {
            LastErrno();
            return std::nullopt;
        }
        if (Read == 0)
            return At == Bytes.size();
        // The length is compared first, so memcmp never runs past Bytes. At never exceeds the
        // size, so the subtraction cannot wrap. A file that is too short is caught at its end: 8
        // matching bytes of 10 leave At at 8.
        if (Read > Bytes.size() - At || std::memcmp(Chunk, Bytes.data() + At, Read) != 0)
            return false;
        At += Read;
    }
}

bool DeviceName(const std::string& Path) {
    const auto Delimiter = [](char C) { return C == '\\' || C == '/'; };
    if (Path.size() >= 4 && Delimiter(Path[0]) && Delimiter(Path[1]) && (Path[2] == '.' || Path[2] == '?') &&
        Delimiter(Path[3])) {
        // \\?\C:\... is only the long form of an ordinary path.
        const std::string Rest = Path.substr(4);
        // "\\?\C:\a" and "\\?\UNC\server\share" are ordinary; "\\?\GLOBALROOT" is not.
        const bool Ordinary = (Rest.size() >= 2 && Rest[1] == ':') || SameName(Rest.substr(0, 4), "UNC\\");
        return Path[2] == '.' || !Ordinary;
    }
    // The old device names stand in every folder, with any extension.
    std::string Name = NameOf(Path);
    // Cut at the first dot, so "nul.tar.gz" is judged as "nul".
    Name = Name.substr(0, Name.find('.'));
    while (!Name.empty() && (Name.back() == ' ' || Name.back() == ':'))
        Name.pop_back();
    for (const char* Device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (SameName(Name, Device))
            return true;
    // "com7.log" is a device name by this rule; "COM10" has five characters and is not.
    return Name.size() == 4 && (SameName(Name.substr(0, 3), "COM") || SameName(Name.substr(0, 3), "LPT")) &&
           Name[3] >= '0' && Name[3] <= '9';
}

std::string FinalPathOf(HANDLE File) {
    std::wstring Path(MAX_PATH, L'\0');
    while (true) {
        // On success the size leaves out the closing null; when the buffer is too small it
        // includes it. A path of 300 characters first gives 301, and the second call, with room
        // for 301, gives 300 and ends the loop.
        const DWORD Size = ::GetFinalPathNameByHandleW(File, Path.data(), static_cast<DWORD>(Path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (Size == 0) {
            LastErrno();
            return {};
        }
        if (Size < Path.size()) {
            Path.resize(Size);
            break;
        }
        Path.resize(Size);
    }
    // The long form back to the one users write.
    if (Path.starts_with(L"\\\\?\\UNC\\"))
        Path = L"\\\\" + Path.substr(8);
    else if (Path.starts_with(L"\\\\?\\") && Path.size() >= 6 && Path[5] == L':')
        Path = Path.substr(4);
    return ToUtf8(Path);
}

bool SameName(const std::string& A, const std::string& B) {
    const std::wstring WideA = ToUtf16(A), WideB = ToUtf16(B);
    // Compares ordinally and without regard to case, so the user's language plays no part. A
    // failed comparison counts as different names.
    return ::CompareStringOrdinal(WideA.c_str(), static_cast<int>(WideA.size()), WideB.c_str(),
                                  static_cast<int>(WideB.size()), TRUE) == CSTR_EQUAL;
}

// "C:name" names a file in drive C's current folder: the colon ends the folder part as a delimiter does.
std::string NameOf(const std::string& Path) {
    const std::size_t Delimiter = Path.find_last_of("\\/:");
    return Delimiter == std::string::npos ? Path : Path.substr(Delimiter + 1);
}

std::string InFolder(const std::string& Folder, const std::string& Name) {
    // After "C:" a backslash would turn the drive's current folder into its root, and after an
    // empty folder it would also lead to a root.
    if (Folder.empty() || Folder.back() == '\\' || Folder.back() == '/' || Folder.back() == ':')
        return Folder + Name;
    return Folder + "\\" + Name;
}

} // namespace files

std::string FolderOf(const std::string& Path) {
    const std::size_t Delimiter = Path.find_last_of("\\/:");
    if (Delimiter == std::string::npos)
        return ".";
    // A root keeps its delimiter: "C:\" and "\" are folders, "C:" is not.
    const std::string Folder = Path.substr(0, Delimiter);
    // "C:\a" is cut to "C:" and gets its backslash back; "C:a" is cut to "C" and gets its colon
    // back, naming the drive's current folder. "C:\dir\a" gives plain "C:\dir".
    const bool Root = Folder.empty() || (Folder.size() == 2 && Folder[1] == ':') || Path[Delimiter] == ':';
    return Root ? Path.substr(0, Delimiter + 1) : Folder;
}
