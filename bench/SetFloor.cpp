// What a save of the options file costs at the least, for the tool's set to be held against: the file
// read once, its backup copy and its new content each written to a temporary file in the same folder,
// synced and renamed into place, the folder synced after each rename. The new content is the old one.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int Fd, const std::string& Bytes) {
    for (std::size_t Done = 0; Done < Bytes.size();) {
        const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (N <= 0)
            return false;
        Done += static_cast<std::size_t>(N);
    }
    return true;
}

bool Replace(const std::string& Folder, const std::string& Target, const std::string& Bytes) {
    std::string Temp = Folder + "/.floorXXXXXX";
    const int Fd = ::mkostemp(Temp.data(), O_CLOEXEC);
    if (Fd < 0)
        return false;
    const bool Written = WriteAll(Fd, Bytes) && ::fsync(Fd) == 0;
    if (::close(Fd) != 0 || !Written || ::rename(Temp.c_str(), Target.c_str()) != 0) {
        ::unlink(Temp.c_str());
        return false;
    }
    const int Dir = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Dir < 0)
        return false;
    ::fsync(Dir);
    ::close(Dir);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::string Path = argv[1];
    const std::size_t Slash = Path.rfind('/');
    const std::string Folder = Slash == std::string::npos ? "." : Path.substr(0, Slash);
    const std::size_t Dot = Path.rfind('.');
    const std::string Backup =
        (Dot == std::string::npos || Dot < Slash + 1 ? Path : Path.substr(0, Dot)) + ".bak";
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat Info {};
    if (Fd < 0 || ::fstat(Fd, &Info) != 0)
        return 1;
    std::string Bytes(static_cast<std::size_t>(Info.st_size), '\0');
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t N = ::read(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (N <= 0)
            return 1;
        Done += static_cast<std::size_t>(N);
    }
    ::close(Fd);
    return Replace(Folder, Backup, Bytes) && Replace(Folder, Path, Bytes) ? 0 : 1;
}
