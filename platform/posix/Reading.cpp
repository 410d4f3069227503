#include "platform/posix/Reading.h"

#include "model/Exception.h"
#include "platform/FileFaults.h"
#include "platform/FileRead.h"
#include "platform/posix/Descriptor.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>

namespace files {

namespace {

Exception CannotRead(const char* What, const std::string& Path, const char* Reason) {
    return Exception(std::string(What) + " \"" + Path + "\". " + Reason);
}

} // namespace

int OpenRegularFile(const std::string& Path, bool FollowLink, struct stat& Info) {
    if (FaultAt(FileStep::Read, Path))
        throw CannotRead("Cannot open file", Path, std::strerror(errno));
    FileDescriptor Fd(OpenForReading(Path, FollowLink ? 0 : O_NOFOLLOW));
    if (Fd.Get() < 0)
        throw CannotRead("Cannot open file", Path,
                         !FollowLink && errno == ELOOP ? "It is a symbolic link" : std::strerror(errno));
    if (::fstat(Fd.Get(), &Info) != 0)
        throw CannotRead("Cannot open file", Path, std::strerror(errno));
    if (S_ISDIR(Info.st_mode))
        throw CannotRead("Cannot open file", Path, std::strerror(EISDIR));
    if (!S_ISREG(Info.st_mode))
        throw CannotRead("Cannot open file", Path, "It is not a regular file but a pipe, socket or device");
    return Fd.Release();
}

std::string ReadRegularFile(const std::string& Path, bool FollowLink, struct stat* Found) {
    struct stat Info {};
    const FileDescriptor Fd(OpenRegularFile(Path, FollowLink, Info));
    std::string Bytes;
    if (!ReadAll(Fd.Get(), Bytes, Info.st_size))
        throw CannotRead("Cannot read file", Path, std::strerror(errno));
    if (Found)
        *Found = Info;
    return Bytes;
}

} // namespace files

using namespace files;

bool FileHolds(const std::string& Path, std::string_view Bytes) {
    struct stat Info {};
    const FileDescriptor Fd(OpenRegularFile(Path, true, Info));
    if (static_cast<std::uintmax_t>(Info.st_size) != Bytes.size())
        return false;
    const std::optional<bool> Same = ReadsAs(Fd.Get(), Bytes);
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
