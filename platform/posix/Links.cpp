/*
 * Takes paths apart and follows symbolic links, so that a save reaches the file behind a link
 * rather than replacing the link. ResolveTarget leaves the work to realpath and walks by NextHop
 * only when the target is missing; FileBehind builds on it to give one spelling per file.
 * LeadsIntoSystemFolders makes its own walk, because it must see each stage on the way and not
 * just the end.
 */
#include "platform/posix/Links.h"

#include "platform/FileLookup.h"
#include "platform/PathParts.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace files {

// "/a/b" gives "b"; a path that ends in a slash gives an empty name.
std::string NameOf(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The root already ends in the delimiter; without this case the result would start with "//".
std::string InFolder(const std::string& Folder, const std::string& Name) {
    return Folder == "/" ? "/" + Name : Folder + "/" + Name;
}

bool SameName(const std::string& A, const std::string& B) {
    return A == B;
}

// realpath allocates the result, which is freed here once copied.
std::string RealPath(const std::string& Path) {
    char* Real = ::realpath(Path.c_str(), nullptr);
    if (!Real)
        return {};
    std::string Result = Real;
    std::free(Real);
    return Result;
}

bool NextHop(std::string& At, const struct stat& Info, const std::string& Folder) {
    // One byte more than the link's stated length: a 5-byte target gets 6 bytes, so a full buffer
    // shows that the text may be cut off. Links that state a length of 0, as in /proc, get 4096.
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

bool ResolveTarget(const std::string& Path, std::string& Target) {
    struct stat Info {};
    // What is no link, or cannot be looked at, is its own target; a new file's path therefore
    // comes back unchanged.
    if (::lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) {
        Target = Path;
        return true;
    }
    if (std::string Real = RealPath(Path); !Real.empty()) {
        Target = std::move(Real);
        return true;
    }
    // Only a missing target is walked by hand. A loop or a closed folder fails here with the errno
    // from realpath.
    if (errno != ENOENT)
        return false;
    // Dangling: walk the links by hand to the name that is missing, as the system would on creating it.
    std::string At = Path;
    // 40 is also the number of links Linux follows in one lookup, so a loop ends here with ELOOP.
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

} // namespace files

using namespace files;

// "name" gives ".", "/name" gives "/" and "/a/name" gives "/a", so the result is never empty and
// can be opened as a folder.
std::string FolderOf(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string FileBehind(const std::string& Path) {
    std::string Target;
    // When the links cannot be resolved, the path comes back as written, with no error to the
    // caller.
    if (!ResolveTarget(Path, Target))
        return Path;
    // The folder by its one real name, so that every spelling of the path gives the same answer.
    const std::string Folder = RealPath(FolderOf(Target));
    return Folder.empty() ? Target : InFolder(Folder, NameOf(Target));
}

const char* const SystemPlaceWords = "leads into /proc or /dev, where this program writes nothing";

bool LeadsIntoSystemFolders(const std::string& Path) {
    const auto System = [](const std::string& At) {
        // The character after the folder's name must be a slash or the end: "/dev" and "/dev/null"
        // match, "/devices" does not.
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
        // A last part of "." or ".." names another folder, so it is resolved; joined on as text,
        // it would hide where the path ends. Other names stay unresolved, so that a link there is
        // seen and followed by the next round.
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
