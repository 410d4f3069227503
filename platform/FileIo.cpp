#include "platform/FileIo.h"

#include "model/Exception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool FileExists(const std::string& Path) {
    std::error_code Error;
    return !Path.empty() && fs::is_regular_file(Path, Error);
}

bool DirectoryExists(const std::string& Path) {
    std::error_code Error;
    return !Path.empty() && fs::is_directory(Path, Error);
}

namespace {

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
        if (Written <= 0)
            return false;
        Data += Written;
        Size -= static_cast<std::size_t>(Written);
    }
    return true;
}

std::string FolderOf(const std::string& Path) {
    const fs::path Parent = fs::path(Path).parent_path();
    return Parent.empty() ? std::string(".") : Parent.string();
}

bool SyncFolder(const std::string& Folder) {
    FileDescriptor Fd(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return Fd.Get() >= 0 && ::fsync(Fd.Get()) == 0;
}

} // namespace

std::string ReadFileBytes(const std::string& Path) {
    FileDescriptor Fd(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (Fd.Get() < 0)
        throw Exception("Cannot open file \"" + Path + "\". " + std::strerror(errno));
    std::string Bytes;
    char Chunk[65536];
    while (true) {
        const ssize_t Read = ::read(Fd.Get(), Chunk, sizeof Chunk);
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0)
            throw Exception("Cannot read file \"" + Path + "\". " + std::strerror(errno));
        if (Read == 0)
            break;
        Bytes.append(Chunk, static_cast<std::size_t>(Read));
    }
    return Bytes;
}

bool ReplaceFileContent(const std::string& Path, const std::string& Bytes) {
    if (Path.empty())
        return false;
    // A link is kept: its target is the file whose content is replaced.
    std::error_code Error;
    std::string Target = Path;
    if (fs::is_symlink(Path, Error)) {
        const fs::path Resolved = fs::canonical(Path, Error);
        if (Error)
            return false;
        Target = Resolved.string();
    }
    mode_t Mode = 0644;
    struct stat Info {};
    if (::stat(Target.c_str(), &Info) == 0) {
        if (!S_ISREG(Info.st_mode))
            return false;
        Mode = Info.st_mode & 07777;
    }
    const std::string Folder = FolderOf(Target);
    std::string Temp = (fs::path(Folder) / (fs::path(Target).filename().string() + ".XXXXXX")).string();
    FileDescriptor Fd(::mkstemp(Temp.data()));
    if (Fd.Get() < 0)
        return false;
    const bool Written = ::fchmod(Fd.Get(), Mode) == 0 && WriteAll(Fd.Get(), Bytes.data(), Bytes.size()) &&
                         ::fsync(Fd.Get()) == 0 && Fd.Close();
    if (!Written || ::rename(Temp.c_str(), Target.c_str()) != 0) {
        ::unlink(Temp.c_str());
        return false;
    }
    SyncFolder(Folder);
    return true;
}
