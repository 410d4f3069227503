/*
 * Wraps the POSIX calls on descriptors so that callers need not deal with interrupted calls or
 * partial writes. WriteAll, ReadAll and ReadsAs work from the descriptor's current offset and move
 * it on, so a caller that wants the start of the file must seek or open it again first.
 * FileDescriptor closes what it still owns when it goes out of scope.
 */
#include "platform/posix/Descriptor.h"

#include "platform/FileFaults.h"
#include "platform/FileReplace.h"
#include "platform/ReadToEnd.h"

#include <algorithm>
#include <climits>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace files {

FileDescriptor::~FileDescriptor() {
    if (Descriptor >= 0)
        ::close(Descriptor);
}

bool FileDescriptor::Close() {
    // Given up before the close, so that the destructor cannot close the number a second time,
    // even when close reports an error.
    const int Fd = Descriptor;
    Descriptor = -1;
    return ::close(Fd) == 0;
}

int OpenForReading(const std::string& Path, int Extra) {
    return ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | Extra);
}

bool WriteAll(int Fd, const char* Data, std::size_t Size) {
    return WriteAll(Fd, ContentPieces(std::string_view(Data, Size)));
}

bool WriteAll(int Fd, const ContentPieces& Content, GatherWrite Gather) {
    std::span<const std::string_view> Rest = Content.Pieces();
    std::size_t Begun = 0; // bytes of Rest.front() already written
    iovec Batch[IOV_MAX];
    while (true) {
        // Drops finished and empty pieces alike, so the batch below holds at least one byte and a
        // write of 0 means no progress.
        while (!Rest.empty() && Begun == Rest.front().size()) {
            Rest = Rest.subspan(1);
            Begun = 0;
        }
        if (Rest.empty())
            return true;
        // Empty pieces take no place in it: a batch of them alone would look like a full disk.
        int Count = 0;
        std::size_t From = Begun;
        for (auto Piece = Rest.begin(); Piece != Rest.end() && Count < IOV_MAX; ++Piece, From = 0)
            if (Piece->size() > From)
                Batch[Count++] = {const_cast<char*>(Piece->data() + From), Piece->size() - From};
        const ssize_t Written = Gather(Fd, Batch, Count);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0) {
            if (Written == 0)
                errno = ENOSPC;
            return false;
        }
        // Moves on by what was really written. With pieces of 3 and 5 bytes and a write of 4, the
        // first is dropped and Begun becomes 1 in the second, so the next batch offers its last 4
        // bytes.
        for (auto Left = static_cast<std::size_t>(Written); Left > 0 && !Rest.empty();) {
            const std::size_t Taken = std::min(Left, Rest.front().size() - Begun);
            Begun += Taken;
            Left -= Taken;
            if (Begun == Rest.front().size()) {
                Rest = Rest.subspan(1);
                Begun = 0;
            }
        }
    }
}

bool ReadAll(int Fd, std::string& Bytes, off_t SizeHint) {
    return ReadToEnd(Bytes, SizeHint > 0 ? static_cast<std::size_t>(SizeHint) : 0,
                     [Fd](char* Into, std::size_t Room) {
                         ssize_t Read;
                         do
                             Read = ::read(Fd, Into, Room);
                         while (Read < 0 && errno == EINTR);
                         return Read;
                     });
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
        // The length is tested first, which keeps memcmp inside Bytes; At never passes its size,
        // so the subtraction cannot wrap. A file that is too short shows at its end, where At is
        // still below the size.
        if (Count > Bytes.size() - At || std::memcmp(Chunk, Bytes.data() + At, Count) != 0)
            return false;
        At += Count;
    }
}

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

// Inode numbers are unique only within one device.
bool SameInode(const struct stat& A, const struct stat& B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

} // namespace files
