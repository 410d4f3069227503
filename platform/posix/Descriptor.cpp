/*
 * Wraps the POSIX descriptor calls that the other file code builds on: an owner that closes its
 * descriptor, loops that carry on after short or interrupted reads and writes, and small helpers
 * for status and errno. Failures leave errno for the caller.
 */
#include "platform/posix/Descriptor.h"

#include "platform/FileFaults.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace files {

FileDescriptor::~FileDescriptor() {
    if (Descriptor >= 0)
        ::close(Descriptor);
}

// Forgets the number before closing: Linux frees it even when close reports an error, and a second
// close from the destructor could hit a descriptor opened since.
bool FileDescriptor::Close() {
    const int Fd = Descriptor;
    Descriptor = -1;
    return ::close(Fd) == 0;
}

int OpenForReading(const std::string& Path, int Extra) {
    return ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | Extra);
}

bool WriteAll(int Fd, const char* Data, std::size_t Size) {
    while (Size > 0) {
        const ssize_t Written = ::write(Fd, Data, Size);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0) {
            // write sets no errno when it returns 0, so one is supplied.
            if (Written == 0)
                errno = ENOSPC;
            return false;
        }
        Data += Written;
        Size -= static_cast<std::size_t>(Written);
    }
    return true;
}

// Straight into the string, with one byte over so that its end is seen without another round; a file that
// grows meanwhile is read on to its new end.
bool ReadAll(int Fd, std::string& Bytes, off_t SizeHint) {
    // A hint of 10 gives 11 bytes: the first read can bring 10, the next finds the end in the
    // spare byte, and the string is cut back to 10. Without a hint it starts at 65536. The buffer
    // is never empty, so doubling it makes room.
    Bytes.resize(SizeHint > 0 ? static_cast<std::size_t>(SizeHint) + 1 : 65536);
    std::size_t Size = 0;
    while (true) {
        if (Size == Bytes.size())
            Bytes.resize(2 * Size);
        const ssize_t Read = ::read(Fd, Bytes.data() + Size, Bytes.size() - Size);
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0)
            return false;
        if (Read == 0) {
            Bytes.resize(Size);
            return true;
        }
        Size += static_cast<std::size_t>(Read);
    }
}

std::optional<bool> ReadsAs(int Fd, std::string_view Bytes) {
    char Chunk[65536];
    std::size_t At = 0;
    while (true) {
        const ssize_t Read = ::read(Fd, Chunk, sizeof Chunk);
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0)
            return std::nullopt;
        if (Read == 0)
            return At == Bytes.size();
        const auto Count = static_cast<std::size_t>(Read);
        // The size test comes first and keeps memcmp inside Bytes: with 5 bytes expected and 8
        // read, the answer is false without comparing. At never passes Bytes.size(), so the
        // subtraction cannot wrap.
        if (Count > Bytes.size() - At || std::memcmp(Chunk, Bytes.data() + At, Count) != 0)
            return false;
        At += Count;
    }
}

// A rename is sure to survive a crash only once its folder is synced too. Done as far as possible:
// a failure is not reported.
void SyncFolder(const std::string& Folder) {
    FileDescriptor Fd(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Fd.Get() >= 0)
        ::fsync(Fd.Get());
}

int StatOf(const std::string& Path, struct stat& Info, bool Follow) {
    if (FaultAt(FileStep::Stat, Path))
        return -1;
    return Follow ? ::stat(Path.c_str(), &Info) : ::lstat(Path.c_str(), &Info);
}

bool Missing(int Error) {
    return Error == ENOENT || Error == ENOTDIR;
}

// Inode numbers are unique only within one device, so both must match.
bool SameInode(const struct stat& A, const struct stat& B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

} // namespace files
