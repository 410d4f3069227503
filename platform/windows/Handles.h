#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <windows.h>

class ContentPieces;

// The file layer's own helpers on Windows. Paths are UTF-8 here and UTF-16 at every call.
namespace files {

class Handle {
public:
    explicit Handle(HANDLE Value = INVALID_HANDLE_VALUE) : Native(Value) {}
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return Native; }
    bool Valid() const { return Native != INVALID_HANDLE_VALUE; }
    bool Close(); // false with errno when the last writes could not be put down
    HANDLE Release() { return std::exchange(Native, INVALID_HANDLE_VALUE); }

private:
    HANDLE Native;
};

// The errno that stands for a Windows error, also set as errno, so that callers tell causes in one way.
int ErrnoFrom(DWORD Error);
int LastErrno();
// Not there: a missing file or folder on the way.
bool Missing(DWORD Error);

// Without following a reparse point (a symbolic link, a junction) at the last name when Follow is false.
HANDLE OpenEntry(const std::string& Path, DWORD Access, bool Follow);
// Status through an open handle; false with errno.
bool InfoOf(HANDLE File, BY_HANDLE_FILE_INFORMATION& Info);
// The status of what Path names; false with errno (and the Windows error kept as the last error).
bool InfoAt(const std::string& Path, bool Follow, BY_HANDLE_FILE_INFORMATION& Info, DWORD* Type = nullptr);
bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& A, const BY_HANDLE_FILE_INFORMATION& B);
bool IsFolder(const BY_HANDLE_FILE_INFORMATION& Info);
bool IsReparsePoint(const BY_HANDLE_FILE_INFORMATION& Info);
unsigned long long SizeOf(const BY_HANDLE_FILE_INFORMATION& Info);

bool WriteAll(HANDLE File, const char* Data, std::size_t Size);
// The pieces one after the other: small ones are gathered into one write, large ones written as they are.
bool WriteAll(HANDLE File, const ContentPieces& Content);
bool ReadAll(HANDLE File, std::string& Bytes, unsigned long long SizeHint);
std::optional<bool> ReadsAs(HANDLE File, std::string_view Bytes);

// The name in the system's device space (\\.\, \\?\GLOBALROOT, CON, NUL, COM1 and the like), where a
// name may be a pipe, a console or a disk itself rather than a file.
bool DeviceName(const std::string& Path);
// The path by which the system knows the open file, links resolved; empty with errno.
std::string FinalPathOf(HANDLE File);

} // namespace files
