#include "platform/FileIo.h"

#include "model/Exception.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

FileFaultHook FaultHook;

// Temporary files older than this are left over from a run that did not finish.
const timespec ProgramStart = [] {
    timespec Now{};
    ::clock_gettime(CLOCK_REALTIME, &Now);
    return Now;
}();

constexpr std::size_t RandomPartSize = 6;

bool Injected(FileStep Step, const std::string& Path) {
    if (FaultHook && FaultHook(Step, Path)) {
        errno = EIO;
        return true;
    }
    return false;
}

// A path component that is missing or is no folder: either way nothing stands there.
bool Missing(int Error) {
    return Error == ENOENT || Error == ENOTDIR;
}

int StatOf(const std::string& Path, struct stat& Info, bool Follow) {
    if (Injected(FileStep::Stat, Path))
        return -1;
    return Follow ? ::stat(Path.c_str(), &Info) : ::lstat(Path.c_str(), &Info);
}

// A copy beside the file counts as the user's own only when the user, the file's owner or root made it:
// in a folder others may write to, anyone else could have put it there first.
bool TrustedOwner(uid_t Owner, uid_t FileOwner) {
    return Owner == ::geteuid() || Owner == FileOwner || Owner == 0;
}

// With protected hard links nobody may link to a file they could not write themselves, so a second name
// then lets nobody read what they could not before (and a hard-link snapshot keeps the user's own copies).
bool HardLinksProtected() {
    static const bool Protected = [] {
        FILE* Setting = std::fopen("/proc/sys/fs/protected_hardlinks", "re");
        int Value = 0;
        if (Setting) {
            if (std::fscanf(Setting, "%d", &Value) != 1)
                Value = 0;
            std::fclose(Setting);
        }
        return Value == 1;
    }();
    return Protected;
}

// Nor is a second name of some other file: anyone who may link to that file could have put it there.
enum class CopyStanding { Own, AnotherUsers, SecondName };

CopyStanding StandingOf(const struct stat& Entry, uid_t FileOwner) {
    if (!TrustedOwner(Entry.st_uid, FileOwner))
        return CopyStanding::AnotherUsers;
    return Entry.st_nlink == 1 || HardLinksProtected() ? CopyStanding::Own : CopyStanding::SecondName;
}

bool OwnCopy(const struct stat& Entry, uid_t FileOwner) {
    return S_ISREG(Entry.st_mode) && StandingOf(Entry, FileOwner) == CopyStanding::Own;
}

// The owner of the file at Path; the user, for a file still to be made.
uid_t OwnerOf(const std::string& Path, struct stat& Info) {
    return ::stat(Path.c_str(), &Info) == 0 ? Info.st_uid : ::geteuid();
}

bool SameInode(const struct stat& A, const struct stat& B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int Fd) : FFd(Fd) {}
    ~FileDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return FFd; }
    bool Close() {
        const int Fd = FFd;
        FFd = -1;
        return ::close(Fd) == 0;
    }
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

// Opens without waiting on a pipe or device and without making a terminal ours.
int OpenForReading(const std::string& Path, int Extra = 0) {
    return ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | Extra);
}

bool WriteAll(int Fd, const char* Data, std::size_t Size) {
    while (Size > 0) {
        const ssize_t Written = ::write(Fd, Data, Size);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0) {
            if (Written == 0)
                errno = ENOSPC;
            return false;
        }
        Data += Written;
        Size -= static_cast<std::size_t>(Written);
    }
    return true;
}

// Straight into the string, sized for the file as it was (SizeHint), with one byte over so that its end
// is seen without another round; a file that grows meanwhile is read on to its new end.
bool ReadAll(int Fd, std::string& Bytes, off_t SizeHint) {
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

// Whether Fd, from where it stands to its end, holds exactly Bytes: read in pieces and compared as they
// come, so that no copy of the file is made. Nothing when it cannot be read.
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
        if (Count > Bytes.size() - At || std::memcmp(Chunk, Bytes.data() + At, Count) != 0)
            return false;
        At += Count;
    }
}

std::string NameOf(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string InFolder(const std::string& Folder, const std::string& Name) {
    return Folder == "/" ? "/" + Name : Folder + "/" + Name;
}

void SyncFolder(const std::string& Folder) {
    FileDescriptor Fd(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Fd.Get() >= 0)
        ::fsync(Fd.Get());
}

} // namespace

std::string FolderOf(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

bool FolderKeepsItsNames(const std::string& Folder) {
    FileDescriptor Fd(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int Flags = 0;
    return Fd.Get() >= 0 && ::ioctl(Fd.Get(), FS_IOC_GETFLAGS, &Flags) == 0 &&
           (Flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

namespace {

// There is no call that only reads the umask: set it and put it straight back.
mode_t Umask() {
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return Mask;
}

bool Before(const timespec& A, const timespec& B) {
    return A.tv_sec < B.tv_sec || (A.tv_sec == B.tv_sec && A.tv_nsec < B.tv_nsec);
}

// Removes what an interrupted run left while writing Name in Folder: ours or given to the file's owner
// (Owner), older than this run, and untouched for long enough that no other instance is still in the
// middle of a Save through it (its sync or last comparison can take a while on a busy disk).
void RemoveStaleTemporaries(const std::string& Folder, const std::string& Name, uid_t Owner) {
    constexpr time_t QuietSeconds = 10 * 60;
    timespec Now{};
    ::clock_gettime(CLOCK_REALTIME, &Now);
    const timespec Quiet{Now.tv_sec - QuietSeconds, Now.tv_nsec};
    const std::string Prefix = TemporaryPrefix(Name);
    DIR* Listing = ::opendir(Folder.c_str());
    if (!Listing)
        return;
    const int FolderFd = ::dirfd(Listing);
    while (const dirent* Entry = ::readdir(Listing)) {
        const std::string_view Found(Entry->d_name);
        if (Found.size() != Prefix.size() + RandomPartSize || !Found.starts_with(Prefix))
            continue;
        struct stat Info {};
        if (::fstatat(FolderFd, Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(Info.st_mode) &&
            (Info.st_uid == ::geteuid() || Info.st_uid == Owner) && Before(Info.st_mtim, ProgramStart) &&
            Before(Info.st_mtim, Quiet))
            ::unlinkat(FolderFd, Entry->d_name, 0);
    }
    ::closedir(Listing);
}

// A new temporary file beside Target, to be given to Owner; -1 with errno when it cannot be made.
int CreateTemporary(const std::string& Target, std::string& Temp, uid_t Owner) {
    const std::string Folder = FolderOf(Target);
    RemoveStaleTemporaries(Folder, NameOf(Target), Owner);
    if (FolderKeepsItsNames(Folder)) {
        errno = EPERM;
        return -1;
    }
    if (Injected(FileStep::CreateTemp, Target))
        return -1;
    Temp = InFolder(Folder, TemporaryPrefix(NameOf(Target)) + std::string(RandomPartSize, 'X'));
    return ::mkostemp(Temp.data(), O_CLOEXEC);
}

constexpr const char* AccessAclName = "system.posix_acl_access";

// A new file takes the folder's default ACL; a file that had no ACL of its own must not gain its readers.
bool DropAccessAcl(int To) {
    return ::fremovexattr(To, AccessAclName) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// Copies every extended attribute (ACLs included); false when one could not be read or given.
bool CopyExtendedAttributes(int From, int To) {
    ssize_t Size = ::flistxattr(From, nullptr, 0);
    if (Size < 0)
        return errno == ENOTSUP && DropAccessAcl(To);
    std::string Names(static_cast<std::size_t>(Size), '\0');
    Size = ::flistxattr(From, Names.data(), Names.size());
    if (Size < 0)
        return false;
    Names.resize(static_cast<std::size_t>(Size));
    bool All = true;
    bool HasAccessAcl = false;
    for (std::size_t At = 0; At < Names.size(); At = Names.find('\0', At) + 1) {
        const char* Name = Names.c_str() + At;
        HasAccessAcl = HasAccessAcl || std::strcmp(Name, AccessAclName) == 0;
        ssize_t ValueSize = ::fgetxattr(From, Name, nullptr, 0);
        std::string Value(ValueSize > 0 ? static_cast<std::size_t>(ValueSize) : 0, '\0');
        if (ValueSize >= 0)
            ValueSize = ::fgetxattr(From, Name, Value.data(), Value.size());
        if (ValueSize < 0 || ::fsetxattr(To, Name, Value.data(), static_cast<std::size_t>(ValueSize), 0) != 0)
            All = false;
        if (Names.find('\0', At) == std::string::npos)
            break;
    }
    return (HasAccessAcl || DropAccessAcl(To)) && All;
}

struct Kept {
    bool Owner = true; // owner and group
    bool Group = true;
    bool Attributes = true;
};

// Gives the file open as To the owner, group and extended attributes of the file From describes.
Kept KeepAttributes(int From, const struct stat& Info, int To) {
    Kept Result;
    struct stat Own {};
    if (::fstat(To, &Own) != 0) {
        Result.Owner = Result.Group = false;
    } else if ((Own.st_uid != Info.st_uid || Own.st_gid != Info.st_gid) &&
               ::fchown(To, Info.st_uid, Info.st_gid) != 0) {
        Result.Owner = false;
        // Not the owner, but perhaps still the group: a member may give it.
        Result.Group = Own.st_gid == Info.st_gid || ::fchown(To, static_cast<uid_t>(-1), Info.st_gid) == 0;
    }
    Result.Attributes = CopyExtendedAttributes(From, To);
    return Result;
}

// Writes Bytes from the start of Fd and cuts it there.
bool PutBytes(int Fd, const std::string& Bytes) {
    return ::lseek(Fd, 0, SEEK_SET) == 0 && WriteAll(Fd, Bytes.data(), Bytes.size()) &&
           ::ftruncate(Fd, static_cast<off_t>(Bytes.size())) == 0;
}

// Keeps the inode and so every name and attribute it has. The backup is the safety net while the bytes
// change, and the journal tells whoever comes next when they stopped half way; a failed write puts the old
// bytes back.
ReplaceResult WriteInPlace(const std::string& Target, const std::string& Bytes, const std::string* Expected,
                           InPlaceJournal* Journal) {
    FileDescriptor Fd(::open(Target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat Info {};
    if (Fd.Get() < 0 || ::fstat(Fd.Get(), &Info) != 0)
        return {ReplaceStatus::CannotCreate, errno};
    if (!S_ISREG(Info.st_mode))
        return {ReplaceStatus::CannotCreate, EINVAL};
    std::string Old;
    if (!ReadAll(Fd.Get(), Old, Info.st_size))
        return {ReplaceStatus::CannotCreate, errno};
    if (Expected && Old != *Expected)
        return {ReplaceStatus::Changed, 0};
    // Room first: a full disk is then found before a byte has changed.
    if (Bytes.size() > Old.size() &&
        ::fallocate(Fd.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(Bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        return {ReplaceStatus::WriteFailed, errno};
    // Its other names would see it change, and whoever saves through one of them would not see the record.
    if (Info.st_nlink > 1)
        return {ReplaceStatus::SharedInPlace, EMLINK};
    if (Journal && !Journal->Begin(Old, Bytes))
        return {ReplaceStatus::NotRecorded, errno};
    if (!Injected(FileStep::Write, Target) && PutBytes(Fd.Get(), Bytes) &&
        !Injected(FileStep::Sync, Target) && ::fsync(Fd.Get()) == 0) {
        if (Journal)
            Journal->End();
        return {};
    }
    const int Error = errno;
    if (Injected(FileStep::PutBack, Target) || !PutBytes(Fd.Get(), Old) || ::fsync(Fd.Get()) != 0)
        return {ReplaceStatus::PutBackFailed, Error}; // the record stays: the file may be damaged
    if (Journal)
        Journal->End();
    return {ReplaceStatus::WriteFailed, Error};
}

// The path without links, "." or ".."; empty with errno when it cannot be told.
std::string RealPath(const std::string& Path) {
    char* Real = ::realpath(Path.c_str(), nullptr);
    if (!Real)
        return {};
    std::string Result = Real;
    std::free(Real);
    return Result;
}

// Moves At, a symbolic link whose status is Info, on to the name it holds, taken from Folder when it is
// relative; false with errno when the link cannot be read.
bool NextHop(std::string& At, const struct stat& Info, const std::string& Folder) {
    std::string Next(static_cast<std::size_t>(Info.st_size > 0 ? Info.st_size : 4095) + 1, '\0');
    const ssize_t Size = ::readlink(At.c_str(), Next.data(), Next.size());
    if (Size < 0)
        return false;
    if (static_cast<std::size_t>(Size) == Next.size()) {
        errno = ENAMETOOLONG; // changed while read
        return false;
    }
    Next.resize(static_cast<std::size_t>(Size));
    At = Next.starts_with('/') ? Next : InFolder(Folder, Next);
    return true;
}

// The file a symbolic link leads to; a dangling link gives the path its target would have.
bool ResolveTarget(const std::string& Path, std::string& Target) {
    struct stat Info {};
    if (::lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) {
        Target = Path;
        return true;
    }
    if (std::string Real = RealPath(Path); !Real.empty()) {
        Target = std::move(Real);
        return true;
    }
    if (errno != ENOENT)
        return false;
    // Dangling: walk the links by hand to the name that is missing, as the system would on creating it.
    std::string At = Path;
    for (int Hop = 0; Hop < 40; ++Hop) {
        if (::lstat(At.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) {
            Target = At;
            return true;
        }
        if (!NextHop(At, Info, FolderOf(At)))
            return false;
    }
    errno = ELOOP;
    return false;
}

bool StillHolds(const std::string& Target, const std::string& Expected) {
    FileDescriptor Fd(OpenForReading(Target));
    struct stat Info {};
    return Fd.Get() >= 0 && ::fstat(Fd.Get(), &Info) == 0 && S_ISREG(Info.st_mode) &&
           static_cast<std::uintmax_t>(Info.st_size) == Expected.size() &&
           ReadsAs(Fd.Get(), Expected).value_or(false);
}

ReplaceResult Replace(const std::string& Path, const std::string& Bytes, unsigned NewFileMode,
                      const std::string* Expected, InPlaceJournal* Journal) {
    const auto Failed = [](ReplaceStatus Status, int Error) { return ReplaceResult{Status, Error}; };
    if (Path.empty())
        return Failed(ReplaceStatus::CannotCreate, ENOENT);
    std::string Target;
    if (!ResolveTarget(Path, Target))
        return Failed(ReplaceStatus::CannotCreate, errno);
    FileDescriptor Old(OpenForReading(Target));
    struct stat Info {};
    const bool Exists = Old.Get() >= 0;
    if (Exists) {
        if (::fstat(Old.Get(), &Info) != 0)
            return Failed(ReplaceStatus::CannotCreate, errno);
        if (!S_ISREG(Info.st_mode))
            return Failed(ReplaceStatus::CannotCreate, S_ISDIR(Info.st_mode) ? EISDIR : EINVAL);
    } else if (errno != ENOENT) {
        return Failed(ReplaceStatus::CannotCreate, errno);
    } else if (Expected) {
        return Failed(ReplaceStatus::Changed, 0);
    }

    std::string Temp;
    FileDescriptor Fd(CreateTemporary(Target, Temp, Exists ? Info.st_uid : ::geteuid()));
    if (Fd.Get() < 0)
        return Failed(ReplaceStatus::CannotCreate, errno);
    const auto Discard = [&](ReplaceResult Result) {
        ::unlink(Temp.c_str());
        return Result;
    };
    mode_t Mode = static_cast<mode_t>(NewFileMode) & ~Umask() & 07777;
    if (Exists) {
        const Kept Given = KeepAttributes(Old.Get(), Info, Fd.Get());
        if (!Given.Owner || !Given.Attributes || Injected(FileStep::Owner, Target)) {
            Discard({});
            return WriteInPlace(Target, Bytes, Expected, Journal);
        }
        Mode = Info.st_mode & 07777;
    }
    // Last, so that the set-id bits a change of owner clears come back.
    if (::fchmod(Fd.Get(), Mode) != 0)
        return Discard(Failed(ReplaceStatus::CannotCreate, errno));
    if (Injected(FileStep::Write, Target) || !WriteAll(Fd.Get(), Bytes.data(), Bytes.size()))
        return Discard(Failed(ReplaceStatus::WriteFailed, errno));
    if (Injected(FileStep::Sync, Target) || ::fsync(Fd.Get()) != 0 || !Fd.Close())
        return Discard(Failed(ReplaceStatus::WriteFailed, errno));
    if (Expected && !StillHolds(Target, *Expected))
        return Discard(Failed(ReplaceStatus::Changed, 0));
    if (Injected(FileStep::Rename, Target) || ::rename(Temp.c_str(), Target.c_str()) != 0)
        return Discard(Failed(ReplaceStatus::CannotReplace, errno));
    SyncFolder(FolderOf(Target));
    ReplaceResult Done;
    Done.OtherNames = Exists ? static_cast<int>(Info.st_nlink) - 1 : 0;
    return Done;
}

// Bytes as a complete temporary file beside CopyPath, carrying what it can of the file Original.
ReplaceResult StageCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original,
                        std::string& Temp) {
    FileDescriptor From(OpenForReading(Original));
    struct stat Info {};
    if (From.Get() < 0 || ::fstat(From.Get(), &Info) != 0)
        return {ReplaceStatus::CannotCreate, errno};
    if (!S_ISREG(Info.st_mode))
        return {ReplaceStatus::CannotCreate, EINVAL};
    FileDescriptor Fd(CreateTemporary(CopyPath, Temp, Info.st_uid));
    if (Fd.Get() < 0)
        return {ReplaceStatus::CannotCreate, errno};
    ReplaceResult Result;
    const Kept Given = KeepAttributes(From.Get(), Info, Fd.Get());
    // Without its ACL the group bits would be the mask and could let in more readers than the file has;
    // in another group they would let in that group's members.
    mode_t Mode = Info.st_mode & (Given.Attributes ? 07777 : 0700);
    if (!Given.Group)
        Mode &= ~static_cast<mode_t>(02070);
    if (::fchmod(Fd.Get(), Mode) != 0)
        Result = {ReplaceStatus::CannotCreate, errno};
    else if (Injected(FileStep::Write, CopyPath) || !WriteAll(Fd.Get(), Bytes.data(), Bytes.size()))
        Result = {ReplaceStatus::WriteFailed, errno};
    else if (Injected(FileStep::Sync, CopyPath) || ::fsync(Fd.Get()) != 0 || !Fd.Close())
        Result = {ReplaceStatus::WriteFailed, errno};
    if (!Result)
        ::unlink(Temp.c_str());
    return Result;
}

// Renames From to To only when nothing stands at To.
int RenameNoReplace(const std::string& From, const std::string& To) {
    if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    // A file system without the flag: a hard link fails the same way when the name is taken.
    if (::link(From.c_str(), To.c_str()) != 0)
        return -1;
    ::unlink(From.c_str());
    return 0;
}

} // namespace

void SetFileFaultHook(FileFaultHook Hook) {
    FaultHook = std::move(Hook);
}

std::string TemporaryPrefix(const std::string& Path) {
    // FNV-1a of the name, so that only this file's leftovers match.
    std::uint32_t Hash = 2166136261u;
    for (const char C : NameOf(Path))
        Hash = (Hash ^ static_cast<unsigned char>(C)) * 16777619u;
    char Prefix[16];
    std::snprintf(Prefix, sizeof Prefix, ".cvo%08x.", static_cast<unsigned>(Hash));
    return Prefix;
}

bool FileExists(const std::string& Path) {
    std::error_code Error;
    return !Path.empty() && fs::is_regular_file(Path, Error);
}

bool DirectoryExists(const std::string& Path) {
    std::error_code Error;
    return !Path.empty() && fs::is_directory(Path, Error);
}

FileKind KindOfFile(const std::string& Path) {
    struct stat Info {};
    if (StatOf(Path, Info, true) != 0) {
        if (Missing(errno))
            return FileKind::None;
        throw Exception("Cannot open file \"" + Path + "\". " + std::strerror(errno));
    }
    if (S_ISREG(Info.st_mode))
        return FileKind::Regular;
    return S_ISDIR(Info.st_mode) ? FileKind::Directory : FileKind::Other;
}

int LookupError(const std::string& Path) {
    struct stat Info {};
    return StatOf(Path, Info, true) == 0 ? 0 : errno;
}

bool SameFile(const std::string& A, const std::string& B) {
    struct stat InfoA {
    }, InfoB{};
    // A name whose lookup ends nowhere (a link loop, a name too long, a folder closed to us) reaches no
    // file; only a failure to look at all leaves the question open.
    const auto Reached = [](const std::string& Path, struct stat& Info, bool& Nowhere) {
        const bool Found = StatOf(Path, Info, true) == 0;
        Nowhere = !Found && (Missing(errno) || errno == ELOOP || errno == ENAMETOOLONG || errno == EACCES);
        return Found;
    };
    bool NowhereA = false, NowhereB = false;
    const bool FoundA = Reached(A, InfoA, NowhereA);
    const bool FoundB = Reached(B, InfoB, NowhereB);
    if (FoundA && FoundB)
        return SameInode(InfoA, InfoB);
    return !((FoundA || NowhereA) && (FoundB || NowhereB));
}

namespace {

Exception CannotRead(const char* What, const std::string& Path, const char* Reason) {
    return Exception(std::string(What) + " \"" + Path + "\". " + Reason);
}

// The regular file at Path, open for reading, its status in Info; throws saying why it cannot be.
int OpenRegularFile(const std::string& Path, bool FollowLink, struct stat& Info) {
    if (Injected(FileStep::Read, Path))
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

std::string ReadRegularFile(const std::string& Path, bool FollowLink, struct stat* Found = nullptr) {
    struct stat Info {};
    const FileDescriptor Fd(OpenRegularFile(Path, FollowLink, Info));
    std::string Bytes;
    if (!ReadAll(Fd.Get(), Bytes, Info.st_size))
        throw CannotRead("Cannot read file", Path, std::strerror(errno));
    if (Found)
        *Found = Info;
    return Bytes;
}

} // namespace

bool FileHolds(const std::string& Path, std::string_view Bytes) {
    struct stat Info {};
    const FileDescriptor Fd(OpenRegularFile(Path, true, Info));
    if (static_cast<std::uintmax_t>(Info.st_size) != Bytes.size())
        return false;
    const std::optional<bool> Same = ReadsAs(Fd.Get(), Bytes);
    if (!Same)
        throw CannotRead("Cannot read file", Path, std::strerror(errno));
    return *Same;
}

std::string ReadFileBytes(const std::string& Path) {
    return ReadRegularFile(Path, true);
}

std::string ReadFileBytesNoFollow(const std::string& Path) {
    return ReadRegularFile(Path, false);
}

ReplaceResult ReplaceFileContent(const std::string& Path, const std::string& Bytes, unsigned NewFileMode,
                                 InPlaceJournal* Journal) {
    return Replace(Path, Bytes, NewFileMode, nullptr, Journal);
}

ReplaceResult ReplaceFileContentIf(const std::string& Path, const std::string& Bytes,
                                   const std::string& Expected, InPlaceJournal* Journal) {
    return Replace(Path, Bytes, 0666, &Expected, Journal);
}

std::string FileBehind(const std::string& Path) {
    std::string Target;
    if (!ResolveTarget(Path, Target))
        return Path;
    // The folder by its one real name, so that every spelling of the path gives the same answer.
    const std::string Folder = RealPath(FolderOf(Target));
    return Folder.empty() ? Target : InFolder(Folder, NameOf(Target));
}

bool LeadsIntoSystemFolders(const std::string& Path) {
    const auto System = [](const std::string& At) {
        for (const std::string_view Folder : {"/proc", "/dev"})
            if (At.starts_with(Folder) && (At.size() == Folder.size() || At[Folder.size()] == '/'))
                return true;
        return false;
    };
    std::string At = Path;
    for (int Hop = 0; Hop < 40 && !At.empty(); ++Hop) {
        if (System(At)) // as written: /proc/self/cwd leads back out, but through the system's folder
            return true;
        const std::string Folder = RealPath(FolderOf(At));
        if (Folder.empty())
            return false; // no folder to write in: the save fails on its own
        const std::string Name = NameOf(At);
        const std::string Whole = Name == ".." || Name == "." ? RealPath(At) : InFolder(Folder, Name);
        if (System(Folder) || System(Whole))
            return true;
        struct stat Info {};
        At = Whole;
        if (::lstat(At.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode) || !NextHop(At, Info, Folder))
            return false;
    }
    return false;
}

ReplaceResult WriteCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original) {
    if (CopyPath.empty())
        return {ReplaceStatus::CannotCreate, ENOENT};
    std::string Temp;
    if (const ReplaceResult Staged = StageCopy(CopyPath, Bytes, Original, Temp); !Staged)
        return Staged;
    // rename replaces the entry itself: a link there is never followed.
    if (Injected(FileStep::Rename, CopyPath) || ::rename(Temp.c_str(), CopyPath.c_str()) != 0) {
        const int Error = errno;
        ::unlink(Temp.c_str());
        return {ReplaceStatus::CannotReplace, Error};
    }
    SyncFolder(FolderOf(CopyPath));
    return {};
}

FirstCopyResult MakeFirstCopy(const std::string& CopyPath, const std::string& Bytes,
                              const std::string& Original) {
    const auto Failed = [](int Error) { return FirstCopyResult{FirstCopyStatus::Failed, Error}; };
    const FirstCopyResult Kept{FirstCopyStatus::Kept, 0};
    const FirstCopyResult Made{FirstCopyStatus::Made, 0};
    if (CopyPath.empty())
        return Failed(ENOENT);
    if (CopyPath == Original)
        return Kept;
    struct stat OriginalInfo {};
    if (StatOf(Original, OriginalInfo, true) != 0)
        return Failed(errno);
    const std::string OriginalReal = RealPath(Original);
    const std::string CopyFolderReal = RealPath(FolderOf(CopyPath));
    if (OriginalReal.empty() || CopyFolderReal.empty())
        return Failed(errno);
    // The options file may be a link to the copy path: then it is its own copy.
    const bool CopyIsOriginal = OriginalReal == InFolder(CopyFolderReal, NameOf(CopyPath));
    // A regular file at the copy path is the copy unless it is the options file under a second name; one
    // that cannot be the user's is still someone's file, and stays.
    const auto Standing = [&](const struct stat& Entry) -> std::optional<FirstCopyResult> {
        if (S_ISDIR(Entry.st_mode))
            return Failed(EISDIR);
        if (!S_ISREG(Entry.st_mode) || (!CopyIsOriginal && SameInode(Entry, OriginalInfo)))
            return std::nullopt;
        if (CopyIsOriginal || OwnCopy(Entry, OriginalInfo.st_uid))
            return Kept;
        return FirstCopyResult{FirstCopyStatus::Foreign, 0};
    };
    std::string Temp;
    const auto Discard = [&](FirstCopyResult Result) {
        if (!Temp.empty())
            ::unlink(Temp.c_str());
        return Result;
    };
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        struct stat Entry {};
        const bool Stands = StatOf(CopyPath, Entry, false) == 0;
        if (!Stands && !Missing(errno))
            return Discard(Failed(errno));
        if (Stands) {
            if (const std::optional<FirstCopyResult> Found = Standing(Entry))
                return Discard(*Found);
        }
        if (Temp.empty()) {
            if (const ReplaceResult Staged = StageCopy(CopyPath, Bytes, Original, Temp); !Staged)
                return Failed(Staged.Error);
        }
        if (Injected(FileStep::Rename, CopyPath))
            return Discard(Failed(errno));
        if (!Stands) {
            if (RenameNoReplace(Temp, CopyPath) == 0) {
                SyncFolder(FolderOf(CopyPath));
                return Made;
            }
            if (errno != EEXIST)
                return Discard(Failed(errno));
            continue; // something came there meanwhile: look again
        }
        // Swapped rather than overwritten, so that a copy that came there meanwhile can be put back.
        if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, CopyPath.c_str(), RENAME_EXCHANGE) != 0) {
            if (errno == ENOENT)
                continue;
            if ((errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) ||
                ::rename(Temp.c_str(), CopyPath.c_str()) != 0)
                return Discard(Failed(errno));
            SyncFolder(FolderOf(CopyPath));
            return Made;
        }
        struct stat Displaced {};
        if (::lstat(Temp.c_str(), &Displaced) == 0) {
            if (const std::optional<FirstCopyResult> Found = Standing(Displaced)) {
                ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, CopyPath.c_str(), RENAME_EXCHANGE);
                return Discard(*Found);
            }
        }
        ::unlink(Temp.c_str());
        SyncFolder(FolderOf(CopyPath));
        return Made;
    }
    return Discard(Failed(EEXIST));
}

std::string ForeignCopyReason(const std::string& CopyPath, const std::string& Original) {
    struct stat Entry {};
    struct stat File {};
    if (::lstat(CopyPath.c_str(), &Entry) != 0 || !S_ISREG(Entry.st_mode))
        return {};
    switch (StandingOf(Entry, OwnerOf(Original, File))) {
    case CopyStanding::AnotherUsers:
        return "\"" + CopyPath +
               "\" belongs to another user, so it is no copy of yours: ask its owner or an administrator to "
               "remove it";
    case CopyStanding::SecondName:
        // A second name of the options file itself is just replaced.
        if (!SameInode(Entry, File))
            return "\"" + CopyPath +
                   "\" is a second name of another file, so it is no copy of yours: remove that name (the "
                   "other keeps the file)";
        return {};
    case CopyStanding::Own:
        break;
    }
    return {};
}

bool ReadOwnCopy(const std::string& CopyPath, const std::string& Original, std::string& Bytes,
                 unsigned& Mode) {
    try {
        struct stat Info {};
        std::string Read = ReadRegularFile(CopyPath, false, &Info);
        struct stat File {};
        if (!OwnCopy(Info, OwnerOf(Original, File))) {
            errno = EPERM;
            return false;
        }
        Bytes = std::move(Read);
        Mode = Info.st_mode & 07777;
        return true;
    } catch (const Exception&) {
        if (errno == 0)
            errno = EINVAL;
        return false;
    }
}
