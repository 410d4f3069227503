#include "platform/posix/Reading.h"

#include "platform/FileFaults.h"
#include "platform/RegularFile.h"
#include "platform/posix/Descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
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

struct RegularFile::Open {
    Open(const std::string& Path, bool FollowLink, struct stat& Info)
        : Fd(OpenRegularFile(Path, FollowLink, Info)) {}
    FileDescriptor Fd;
};

RegularFile::RegularFile(const std::string& Path, bool FollowLink) {
    struct stat Info {};
    Opened = std::make_unique<Open>(Path, FollowLink, Info);
    Bytes = static_cast<std::uintmax_t>(Info.st_size);
}

RegularFile::~RegularFile() = default;

namespace {

// A fresh buffer costs a page fault for each page as it is first written, more than reading a large file
// does: its whole pages are made present in one call instead. Where the system cannot, they fault in as
// before. (Huge pages would cost less still, but getting one may wait for memory to be compacted.)
void MakePresent(char* From, std::size_t Size) {
    const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto Begin = reinterpret_cast<std::uintptr_t>(From);
    const std::uintptr_t Start = (Begin + Page - 1) & ~(Page - 1), End = (Begin + Size) & ~(Page - 1);
    if (End > Start)
        ::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_POPULATE_WRITE);
}

} // namespace

bool RegularFile::ReadAll(std::string& Into) const {
    // The byte over that files::ReadAll reads, and the string's own NUL.
    const std::size_t Room = static_cast<std::size_t>(Bytes) + 2;
    Into.clear();
    Into.reserve(Room - 1);
    MakePresent(Into.data(), Room);
    return files::ReadAll(Opened->Fd.Get(), Into, static_cast<off_t>(Bytes));
}

std::optional<bool> RegularFile::ReadsAs(std::string_view Expected) const {
    return files::ReadsAs(Opened->Fd.Get(), Expected);
}

} // namespace files
