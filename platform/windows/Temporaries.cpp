#include "platform/windows/Temporaries.h"

#include "platform/FileFaults.h"
#include "platform/FileLookup.h"
#include "platform/FileReplace.h"
#include "platform/PathParts.h"
#include "platform/windows/Handles.h"
#include "platform/windows/Utf16.h"

#include <random>

namespace files {

namespace {

constexpr std::size_t RandomPartSize = 6;

// Temporary files older than this are left over from a run that did not finish.
const ULONGLONG ProgramStart = [] {
    FILETIME Now{};
    ::GetSystemTimeAsFileTime(&Now);
    return (static_cast<ULONGLONG>(Now.dwHighDateTime) << 32) | Now.dwLowDateTime;
}();

ULONGLONG Ticks(const FILETIME& Time) {
    return (static_cast<ULONGLONG>(Time.dwHighDateTime) << 32) | Time.dwLowDateTime;
}

std::string RandomPart() {
    static std::mt19937 Engine{std::random_device{}()};
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string Part(RandomPartSize, 'a');
    for (char& C : Part)
        C = Letters[Engine() % (sizeof Letters - 1)];
    return Part;
}

// Removes what an interrupted run left while writing Name in Folder: older than this run, and untouched for
// long enough that no other instance is still in the middle of a Save through it.
void RemoveStaleTemporaries(const std::string& Folder, const std::string& Name) {
    constexpr ULONGLONG QuietTicks = 10ull * 60 * 10'000'000; // ten minutes in 100 ns
    FILETIME Now{};
    ::GetSystemTimeAsFileTime(&Now);
    const std::string Prefix = TemporaryPrefix(Name);
    WIN32_FIND_DATAW Found{};
    const HANDLE Listing = ::FindFirstFileW(ToUtf16(InFolder(Folder, Prefix + "*")).c_str(), &Found);
    if (Listing == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string Entry = ToUtf8(Found.cFileName);
        const ULONGLONG Written = Ticks(Found.ftLastWriteTime);
        if (Entry.size() == Prefix.size() + RandomPartSize &&
            (Found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
            Written < ProgramStart && Written + QuietTicks < Ticks(Now))
            ::DeleteFileW(ToUtf16(InFolder(Folder, Entry)).c_str());
    } while (::FindNextFileW(Listing, &Found));
    ::FindClose(Listing);
}

} // namespace

HANDLE CreateTemporary(const std::string& Target, std::string& Temp) {
    const std::string Folder = FolderOf(Target);
    RemoveStaleTemporaries(Folder, NameOf(Target));
    if (FaultAt(FileStep::CreateTemp, Target))
        return INVALID_HANDLE_VALUE;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        Temp = InFolder(Folder, TemporaryPrefix(NameOf(Target)) + RandomPart());
        const HANDLE File =
            ::CreateFileW(ToUtf16(Temp).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC,
                          FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (File != INVALID_HANDLE_VALUE)
            return File;
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    LastErrno();
    return INVALID_HANDLE_VALUE;
}

std::string SpareName(const std::string& Target) {
    while (true) {
        const std::string Name = InFolder(FolderOf(Target), TemporaryPrefix(NameOf(Target)) + RandomPart());
        if (::GetFileAttributesW(ToUtf16(Name).c_str()) == INVALID_FILE_ATTRIBUTES)
            return Name;
    }
}

void RemoveEntry(const std::string& Path) {
    const std::wstring Wide = ToUtf16(Path);
    const DWORD Attributes = ::GetFileAttributesW(Wide.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY))
        ::RemoveDirectoryW(Wide.c_str()); // a junction or a link to a folder: only the link goes
    else
        ::DeleteFileW(Wide.c_str());
}

} // namespace files
