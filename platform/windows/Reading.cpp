#include "platform/windows/Reading.h"

#include "model/Exception.h"
#include "platform/FileFaults.h"
#include "platform/FileRead.h"
#include "platform/windows/Handles.h"

#include <cerrno>
#include <cstring>

namespace files {

namespace {

Exception CannotRead(const char* What, const std::string& Path, const char* Reason) {
    return Exception(std::string(What) + " \"" + Path + "\". " + Reason);
}

constexpr const char* NotRegular = "It is not a regular file but a pipe, socket or device";

} // namespace

HANDLE OpenRegularFile(const std::string& Path, bool FollowLink, BY_HANDLE_FILE_INFORMATION& Info) {
    if (FaultAt(FileStep::Read, Path))
        throw CannotRead("Cannot open file", Path, std::strerror(errno));
    if (DeviceName(Path))
        throw CannotRead("Cannot open file", Path, NotRegular);
    Handle File(OpenEntry(Path, GENERIC_READ, FollowLink));
    if (!File.Valid())
        throw CannotRead("Cannot open file", Path, std::strerror(errno));
    if (::GetFileType(File.Get()) != FILE_TYPE_DISK)
        throw CannotRead("Cannot open file", Path, NotRegular);
    if (!InfoOf(File.Get(), Info))
        throw CannotRead("Cannot open file", Path, std::strerror(errno));
    if (!FollowLink && IsReparsePoint(Info))
        throw CannotRead("Cannot open file", Path, "It is a symbolic link");
    if (IsFolder(Info))
        throw CannotRead("Cannot open file", Path, std::strerror(EISDIR));
    return File.Release();
}

std::string ReadRegularFile(const std::string& Path, bool FollowLink, BY_HANDLE_FILE_INFORMATION* Found) {
    BY_HANDLE_FILE_INFORMATION Info{};
    const Handle File(OpenRegularFile(Path, FollowLink, Info));
    std::string Bytes;
    if (!ReadAll(File.Get(), Bytes, SizeOf(Info)))
        throw CannotRead("Cannot read file", Path, std::strerror(errno));
    if (Found)
        *Found = Info;
    return Bytes;
}

} // namespace files

using namespace files;

bool FileHolds(const std::string& Path, std::string_view Bytes) {
    BY_HANDLE_FILE_INFORMATION Info{};
    const Handle File(OpenRegularFile(Path, true, Info));
    if (SizeOf(Info) != Bytes.size())
        return false;
    const std::optional<bool> Same = ReadsAs(File.Get(), Bytes);
    if (!Same)
        throw Exception("Cannot read file \"" + Path + "\". " + std::strerror(errno));
    return *Same;
}

std::string ReadFileBytes(const std::string& Path) {
    return ReadRegularFile(Path, true);
}

std::string ReadFileBytesNoFollow(const std::string& Path) {
    return ReadRegularFile(Path, false);
}
