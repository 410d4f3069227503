/*
 * Opens a file for reading only if it proves to be a regular one, and keeps it open for
 * RegularFile. OpenRegularFile does the checks and throws CannotRead on the first that fails;
 * RegularFile's reads then use the handle that passed them, so a later change of what the path
 * names does not affect them.
 */
#include "platform/windows/Reading.h"

#include "platform/FileFaults.h"
#include "platform/RegularFile.h"
#include "platform/windows/Handles.h"

#include <cerrno>
#include <cstring>

namespace files {

namespace {

constexpr const char* NotRegular = "It is not a regular file but a pipe, socket or device";

} // namespace

HANDLE OpenRegularFile(const std::string& Path, bool FollowLink, BY_HANDLE_FILE_INFORMATION& Info) {
    if (FaultAt(FileStep::Read, Path))
        throw CannotRead("Cannot open file", Path, std::strerror(errno));
    if (DeviceName(Path))
        throw CannotRead("Cannot open file", Path, NotRegular);
    // Owned from here on, so that each throw below closes it; Release at the end passes that duty
    // to the caller.
    Handle File(OpenEntry(Path, GENERIC_READ, FollowLink));
    if (!File.Valid())
        throw CannotRead("Cannot open file", Path, std::strerror(errno));
    if (::GetFileType(File.Get()) != FILE_TYPE_DISK)
        throw CannotRead("Cannot open file", Path, NotRegular);
    if (!InfoOf(File.Get(), Info))
        throw CannotRead("Cannot open file", Path, std::strerror(errno));
    // Tested before the folder check, because a junction carries both attributes.
    if (!FollowLink && IsReparsePoint(Info))
        throw CannotRead("Cannot open file", Path, "It is a symbolic link");
    // OpenEntry opens folders too, so they have to be turned away here.
    if (IsFolder(Info))
        throw CannotRead("Cannot open file", Path, std::strerror(EISDIR));
    return File.Release();
}

struct RegularFile::Open {
    Open(const std::string& Path, bool FollowLink, BY_HANDLE_FILE_INFORMATION& Info)
        : File(OpenRegularFile(Path, FollowLink, Info)) {}
    Handle File;
};

RegularFile::RegularFile(const std::string& Path, bool FollowLink) {
    BY_HANDLE_FILE_INFORMATION Info{};
    Opened = std::make_unique<Open>(Path, FollowLink, Info);
    Bytes = SizeOf(Info);
}

RegularFile::~RegularFile() = default;

bool RegularFile::ReadAll(std::string& Into) const {
    // The qualifier is needed: inside the class the plain name finds the member. Bytes is the size
    // at opening and serves only as a hint.
    return files::ReadAll(Opened->File.Get(), Into, Bytes);
}

std::optional<bool> RegularFile::ReadsAs(std::string_view Expected) const {
    return files::ReadsAs(Opened->File.Get(), Expected);
}

} // namespace files
