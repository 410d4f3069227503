#include "platform/SaveLock.h"

#include "model/Exception.h"
#include "platform/posix/Trust.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

int AsFd(std::intptr_t Handle) {
    return static_cast<int>(Handle);
}

} // namespace

void SaveLock::Take() {
    const auto Deadline = std::chrono::steady_clock::now() + LongestWait;
    int Vanished = 0;
    while (true) {
        // A folder that would keep the lock file for ever gets none.
        const int Create = FolderKeepsItsNames(FolderOf(HeldLockPath)) ? 0 : O_CREAT;
        int Fd = ::open(HeldLockPath.c_str(),
                        O_RDWR | Create | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        Writable = Fd >= 0;
        if (Fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            Fd = ::open(HeldLockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat Info {};
        if (Fd >= 0 && (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode))) {
            ::close(Fd);
            Fd = -1;
            errno = EINVAL;
        }
        if (Fd < 0 && errno == ENOENT && Create && ++Vanished < 3)
            continue; // perhaps removed by its holder between the two opens
        // A folder that is missing or no folder, or a name one too long: there can be no lock file at all.
        if (Fd < 0 && errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG) {
            // A link, a folder or a device at the name, or a file closed to us: no lock can be had there,
            // and a save that went on without one could meet another that has it.
            if (UsedFor == Use::Read)
                return;
            throw Exception("The options file \"" + FilePath + "\" cannot be locked for saving: \"" +
                            HeldLockPath + "\" is no lock file this program can use (" +
                            std::strerror(errno) + "). Remove it and save again");
        }
        // No lock file can be made there (a folder closed to us, a read-only disk): the folder itself
        // then serves, since nothing in it can be renamed or made by us either.
        OnFolder = Fd < 0;
        if (OnFolder)
            Fd = ::open(FolderOf(HeldLockPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd < 0)
            return; // not even the folder: every step of the save then fails on its own
        while (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                LockHandle = Fd; // a file system without locks: go on unlocked
                return;
            }
            if (std::chrono::steady_clock::now() >= Deadline) {
                ::close(Fd);
                throw Exception("The options file is being saved by another program: \"" + HeldLockPath +
                                "\" is still locked after " + std::to_string(LongestWait.count() / 1000) +
                                " seconds. Try again once that program has finished");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The holder before us may have removed the name we waited on; only the file at the name counts.
        struct stat Named {};
        if (OnFolder || (::lstat(HeldLockPath.c_str(), &Named) == 0 && Named.st_dev == Info.st_dev &&
                         Named.st_ino == Info.st_ino)) {
            LockHandle = Fd;
            return;
        }
        ::close(Fd);
    }
}

void SaveLock::Let() {
    if (!Held())
        return;
    struct stat Info {};
    // Removed while still held, so that nobody locks a name about to go; a record is kept for the next,
    // and a file of someone else's at the name stays as it is.
    if (!OnFolder && ::fstat(AsFd(LockHandle), &Info) == 0 && Info.st_size == 0)
        ::unlink(HeldLockPath.c_str());
    ::close(AsFd(LockHandle));
    LockHandle = NoHandle;
}

std::optional<std::string> SaveLock::ReadRecord() const {
    char Text[128];
    const ssize_t Read = ::pread(AsFd(LockHandle), Text, sizeof Text - 1, 0);
    if (Read < 0)
        return std::nullopt;
    return std::string(Text, static_cast<std::size_t>(Read));
}

bool SaveLock::WriteRecord(const std::string& Text) {
    return ::ftruncate(AsFd(LockHandle), 0) == 0 &&
           (Text.empty() ||
            ::pwrite(AsFd(LockHandle), Text.data(), Text.size(), 0) == static_cast<ssize_t>(Text.size())) &&
           ::fsync(AsFd(LockHandle)) == 0;
}

SaveLock::Writer SaveLock::RecordWriter() const {
    struct stat Lock {};
    struct stat File {};
    if (::fstat(AsFd(LockHandle), &Lock) != 0)
        return Writer::Unknown;
    if (::stat(FilePath.c_str(), &File) == 0 && !files::MayHaveWritten(Lock.st_uid, File))
        return Writer::Untrusted;
    return Writer::Trusted;
}

bool SaveLock::LockFileAppeared() const {
    struct stat Info {};
    return ::lstat(HeldLockPath.c_str(), &Info) == 0;
}
