#include "platform/posix/Reading.h"

#include "platform/FileFaults.h"
#include "platform/RegularFile.h"
#include "platform/posix/Descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace files {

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

RegularFile::RegularFile(const std::string& Path, bool FollowLink) {
    struct stat Info {};
    Native = OpenRegularFile(Path, FollowLink, Info);
    Bytes = static_cast<std::uintmax_t>(Info.st_size);
}

RegularFile::~RegularFile() {
    ::close(static_cast<int>(Native));
}

bool RegularFile::ReadAll(std::string& Into) const {
    return files::ReadAll(static_cast<int>(Native), Into, static_cast<off_t>(Bytes));
}

std::optional<bool> RegularFile::ReadsAs(std::string_view Expected) const {
    return files::ReadsAs(static_cast<int>(Native), Expected);
}

} // namespace files
