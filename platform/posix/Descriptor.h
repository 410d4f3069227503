#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <utility>

class ContentPieces;

namespace files {

class FileDescriptor {
public:
    explicit FileDescriptor(int Fd) : Descriptor(Fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return Descriptor; }
    bool Close();
    int Release() { return std::exchange(Descriptor, -1); }

private:
    int Descriptor;
};

// Opens without waiting on a pipe or device and without making a terminal ours.
int OpenForReading(const std::string& Path, int Extra = 0);

// Every byte or false with errno; a write that makes no progress counts as a full disk.
bool WriteAll(int Fd, const char* Data, std::size_t Size);
// The same for pieces, gathered into as few writes as the system takes (Gather: writev, or a stand-in
// that takes less, for tests); a write may end anywhere in a piece.
using GatherWrite = ssize_t (*)(int Fd, const iovec* Pieces, int Count);
bool WriteAll(int Fd, const ContentPieces& Content, GatherWrite Gather = ::writev);
// The rest of Fd into Bytes, sized for SizeHint bytes.
bool ReadAll(int Fd, std::string& Bytes, off_t SizeHint);
// Whether Fd, from where it stands to its end, holds exactly Bytes: read in pieces and compared as they
// come, so that no copy of the file is made. Nothing when it cannot be read.
std::optional<bool> ReadsAs(int Fd, std::string_view Bytes);

void SyncFolder(const std::string& Folder);

// stat or lstat, failing with EIO where the fault hook says so.
int StatOf(const std::string& Path, struct stat& Info, bool Follow);
// A path component that is missing or is no folder: either way nothing stands there.
bool Missing(int Error);
bool SameInode(const struct stat& A, const struct stat& B);

} // namespace files
