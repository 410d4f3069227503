#include "platform/SaveLock.h"

#include "model/Exception.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view RecordStart = "in-place ";

// FNV-1a: the record only has to tell two contents apart, and stay the same from one build to the next.
std::uint64_t Fingerprint(const std::string& Bytes) {
    std::uint64_t Hash = 14695981039346656037ull;
    for (const char C : Bytes)
        Hash = (Hash ^ static_cast<unsigned char>(C)) * 1099511628211ull;
    return Hash;
}

std::string Record(const std::string& Old, const std::string& New) {
    char Text[128];
    std::snprintf(Text, sizeof Text, "in-place %zu %016" PRIx64 " %zu %016" PRIx64 "\n", Old.size(),
                  Fingerprint(Old), New.size(), Fingerprint(New));
    return Text;
}

bool Holds(const std::string& Bytes, std::size_t Size, std::uint64_t Hash) {
    return Bytes.size() == Size && Fingerprint(Bytes) == Hash;
}

// The lock file's first bytes; nothing when they cannot be read.
std::optional<std::string> ReadStart(int Fd) {
    char Text[128];
    const ssize_t Read = ::pread(Fd, Text, sizeof Text - 1, 0);
    if (Read < 0)
        return std::nullopt;
    return std::string(Text, static_cast<std::size_t>(Read));
}

bool ClearRecord(int Fd) {
    return ::ftruncate(Fd, 0) == 0 && ::fsync(Fd) == 0;
}

bool InGroup(uid_t User, gid_t Group) {
    const passwd* Entry = ::getpwuid(User);
    if (!Entry)
        return false;
    int Count = 64;
    std::vector<gid_t> Groups(static_cast<std::size_t>(Count));
    if (::getgrouplist(Entry->pw_name, Entry->pw_gid, Groups.data(), &Count) < 0) {
        Groups.resize(static_cast<std::size_t>(Count));
        if (::getgrouplist(Entry->pw_name, Entry->pw_gid, Groups.data(), &Count) < 0)
            return false;
    }
    Groups.resize(static_cast<std::size_t>(Count));
    return std::find(Groups.begin(), Groups.end(), Group) != Groups.end();
}

// Only someone who could have written the file in place can have recorded that they were doing so; in a
// shared folder anyone else may put a file at the lock's name.
bool MayHaveWritten(uid_t Writer, const struct stat& File) {
    return Writer == ::geteuid() || Writer == File.st_uid || Writer == 0 || (File.st_mode & S_IWOTH) != 0 ||
           ((File.st_mode & S_IWGRP) != 0 && InGroup(Writer, File.st_gid));
}

} // namespace

SaveLock::SaveLock(const std::string& Path, std::chrono::milliseconds Patience)
    : SaveLock(Path, Patience, Use::Save) {}

SaveLock::SaveLock(const std::string& Path, std::chrono::milliseconds Patience, Use For)
    : FPath(Path), FLockPath(LockPathFor(Path)), FPatience(Patience), FUse(For) {
    // The copies and the lock itself would be made there, and a device may be another file altogether.
    if (For == Use::Save && LeadsIntoSystemFolders(Path))
        throw Exception(
            "The options file \"" + Path +
            "\" leads into /proc or /dev, where this program writes nothing. Save a copy of the file "
            "in a folder of your own and open that");
    Take();
}

std::string SaveLock::LockPathFor(const std::string& Path) {
    return FileBehind(Path) + ".lock";
}

SaveLock::~SaveLock() {
    Let();
}

void SaveLock::Suspend() {
    Let();
}

void SaveLock::Resume() {
    if (FFd < 0)
        Take();
}

void SaveLock::Take() {
    const auto Deadline = std::chrono::steady_clock::now() + FPatience;
    int Vanished = 0;
    while (true) {
        // A folder that would keep the lock file for ever gets none.
        const int Create = FolderKeepsItsNames(FolderOf(FLockPath)) ? 0 : O_CREAT;
        int Fd =
            ::open(FLockPath.c_str(), O_RDWR | Create | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        FWritable = Fd >= 0;
        if (Fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            Fd = ::open(FLockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
            if (FUse == Use::Read)
                return;
            throw Exception("The options file \"" + FPath + "\" cannot be locked for saving: \"" + FLockPath +
                            "\" is no lock file this program can use (" + std::strerror(errno) +
                            "). Remove it and save again");
        }
        // No lock file can be made there (a folder closed to us, a read-only disk): the folder itself
        // then serves, since nothing in it can be renamed or made by us either.
        FOnFolder = Fd < 0;
        if (FOnFolder)
            Fd = ::open(FolderOf(FLockPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd < 0)
            return; // not even the folder: every step of the save then fails on its own
        while (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                FFd = Fd; // a file system without locks: go on unlocked
                return;
            }
            if (std::chrono::steady_clock::now() >= Deadline) {
                ::close(Fd);
                throw Exception("The options file is being saved by another program: \"" + FLockPath +
                                "\" is still locked after " + std::to_string(FPatience.count() / 1000) +
                                " seconds. Try again once that program has finished");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The holder before us may have removed the name we waited on; only the file at the name counts.
        struct stat Named {};
        if (FOnFolder || (::lstat(FLockPath.c_str(), &Named) == 0 && Named.st_dev == Info.st_dev &&
                          Named.st_ino == Info.st_ino)) {
            FFd = Fd;
            return;
        }
        ::close(Fd);
    }
}

bool SaveLock::Ours() const {
    if (FFd < 0 || FOnFolder)
        return false;
    const std::optional<std::string> Start = ReadStart(FFd);
    return Start && (Start->empty() || Start->starts_with(RecordStart));
}

void SaveLock::Let() {
    if (FFd < 0)
        return;
    struct stat Info {};
    // Removed while still held, so that nobody locks a name about to go; a record is kept for the next,
    // and a file of someone else's at the name stays as it is.
    if (!FOnFolder && ::fstat(FFd, &Info) == 0 && Info.st_size == 0)
        ::unlink(FLockPath.c_str());
    ::close(FFd);
    FFd = -1;
}

bool SaveLock::Begin(const std::string& Old, const std::string& New) {
    if (!FWritable || !Ours()) {
        errno = FOnFolder ? EROFS : EACCES;
        return false;
    }
    const std::string Text = Record(Old, New);
    return ::ftruncate(FFd, 0) == 0 &&
           ::pwrite(FFd, Text.data(), Text.size(), 0) == static_cast<ssize_t>(Text.size()) &&
           ::fsync(FFd) == 0;
}

void SaveLock::End() {
    if (FWritable && Ours())
        ClearRecord(FFd);
}

bool SaveLock::HalfWritten() {
    if (FFd < 0 || FOnFolder)
        return false;
    const std::optional<std::string> Text = ReadStart(FFd);
    if (!Text)
        return true; // a record that cannot be read may be one
    std::size_t OldSize = 0, NewSize = 0;
    std::uint64_t OldHash = 0, NewHash = 0;
    if (!Text->starts_with(RecordStart) || std::sscanf(Text->c_str(), "in-place %zu %" SCNx64 " %zu %" SCNx64,
                                                       &OldSize, &OldHash, &NewSize, &NewHash) != 4)
        return false;
    struct stat Lock {};
    struct stat File {};
    if (::fstat(FFd, &Lock) != 0)
        return true;
    if (::stat(FPath.c_str(), &File) == 0 && !MayHaveWritten(Lock.st_uid, File))
        return false;
    std::string Now;
    try {
        Now = ReadFileBytes(FPath);
    } catch (const Exception&) {
        return true; // gone or unreadable after a write cut short: nothing says it is whole
    }
    if (Holds(Now, OldSize, OldHash) || Holds(Now, NewSize, NewHash)) {
        if (FWritable)
            ClearRecord(FFd);
        return false;
    }
    return true;
}

bool ReadUnlessHalfWritten(const std::string& Path, const std::function<void()>& Read) {
    SaveLock Lock(Path, SaveLock::DefaultPatience, SaveLock::Use::Read);
    if (Lock.HalfWritten())
        return false;
    Read();
    // Read under the folder's lock where no lock file could be made: a save by someone who may make one
    // can have begun meanwhile; once it has, its lock tells.
    struct stat Info {};
    if (Lock.FOnFolder && ::lstat(Lock.FLockPath.c_str(), &Info) == 0) {
        SaveLock Again(Path, SaveLock::DefaultPatience, SaveLock::Use::Read);
        if (Again.HalfWritten())
            return false;
        Read();
    }
    return true;
}

bool LeftHalfWritten(const std::string& Path) {
    return !ReadUnlessHalfWritten(Path, [] {});
}
