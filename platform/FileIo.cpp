#include "platform/FileIo.h"

#include "model/Exception.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

FileFaultHook FaultHook;

bool Injected(FileStep Step, const std::string& Path) {
    if (FaultHook && FaultHook(Step, Path)) {
        errno = EIO;
        return true;
    }
    return false;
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

private:
    int FFd;
};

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

void SyncFolder(const std::string& Folder) {
    FileDescriptor Fd(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Fd.Get() >= 0)
        ::fsync(Fd.Get());
}

// There is no call that only reads the umask: set it and put it straight back.
mode_t Umask() {
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return Mask;
}

} // namespace

void SetFileFaultHook(FileFaultHook Hook) {
    FaultHook = std::move(Hook);
}

bool FileExists(const std::string& Path) {
    std::error_code Error;
    return !Path.empty() && fs::is_regular_file(Path, Error);
}

bool DirectoryExists(const std::string& Path) {
    std::error_code Error;
    return !Path.empty() && fs::is_directory(Path, Error);
}

std::string ReadFileBytes(const std::string& Path) {
    const auto Fail = [&](const char* What) {
        return Exception(std::string(What) + " \"" + Path + "\". " + std::strerror(errno));
    };
    if (Injected(FileStep::Read, Path))
        throw Fail("Cannot open file");
    FileDescriptor Fd(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (Fd.Get() < 0)
        throw Fail("Cannot open file");
    struct stat Info {};
    if (::fstat(Fd.Get(), &Info) == 0 && S_ISDIR(Info.st_mode)) {
        errno = EISDIR;
        throw Fail("Cannot open file");
    }
    std::string Bytes;
    if (Info.st_size > 0)
        Bytes.reserve(static_cast<std::size_t>(Info.st_size));
    char Chunk[65536];
    while (true) {
        const ssize_t Read = ::read(Fd.Get(), Chunk, sizeof Chunk);
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0)
            throw Fail("Cannot read file");
        if (Read == 0)
            break;
        Bytes.append(Chunk, static_cast<std::size_t>(Read));
    }
    return Bytes;
}

ReplaceResult ReplaceFileContent(const std::string& Path, const std::string& Bytes, unsigned NewFileMode) {
    const auto Failed = [](ReplaceStatus Status) { return ReplaceResult{Status, errno}; };
    errno = ENOENT;
    if (Path.empty())
        return Failed(ReplaceStatus::CannotCreate);
    std::error_code Error;
    std::string Target = Path;
    if (fs::is_symlink(Path, Error)) {
        const fs::path Resolved = fs::weakly_canonical(Path, Error);
        if (Error) {
            errno = Error.value();
            return Failed(ReplaceStatus::CannotCreate);
        }
        Target = Resolved.string();
    }
    mode_t Mode = static_cast<mode_t>(NewFileMode) & ~Umask() & 07777;
    struct stat Info {};
    if (::stat(Target.c_str(), &Info) == 0) {
        if (!S_ISREG(Info.st_mode)) {
            errno = EISDIR;
            return Failed(ReplaceStatus::CannotCreate);
        }
        Mode = Info.st_mode & 07777;
    }
    const fs::path TargetPath(Target);
    const std::string Folder = TargetPath.has_parent_path() ? TargetPath.parent_path().string() : ".";
    std::string Temp = (fs::path(Folder) / ("." + TargetPath.filename().string() + ".XXXXXX")).string();
    if (Injected(FileStep::CreateTemp, Target))
        return Failed(ReplaceStatus::CannotCreate);
    FileDescriptor Fd(::mkostemp(Temp.data(), O_CLOEXEC));
    if (Fd.Get() < 0)
        return Failed(ReplaceStatus::CannotCreate);
    ReplaceResult Result;
    if (::fchmod(Fd.Get(), Mode) != 0 || Injected(FileStep::Write, Target) ||
        !WriteAll(Fd.Get(), Bytes.data(), Bytes.size()))
        Result = Failed(ReplaceStatus::WriteFailed);
    else if (Injected(FileStep::Sync, Target) || ::fsync(Fd.Get()) != 0 || !Fd.Close())
        Result = Failed(ReplaceStatus::WriteFailed);
    else if (Injected(FileStep::Rename, Target) || ::rename(Temp.c_str(), Target.c_str()) != 0)
        Result = Failed(ReplaceStatus::CannotReplace);
    if (!Result) {
        ::unlink(Temp.c_str());
        return Result;
    }
    SyncFolder(Folder);
    return Result;
}

unsigned FileMode(const std::string& Path) {
    struct stat Info {};
    return ::stat(Path.c_str(), &Info) == 0 ? Info.st_mode & 07777 : 0666;
}

bool CopyFileContent(const std::string& From, const std::string& To) {
    if (!FileExists(From))
        return false;
    try {
        return static_cast<bool>(ReplaceFileContent(To, ReadFileBytes(From), FileMode(From)));
    } catch (const Exception&) {
        return false;
    }
}
