#include "platform/posix/Temporaries.h"

#include "platform/FileFaults.h"
#include "platform/FileLookup.h"
#include "platform/FileReplace.h"
#include "platform/PathParts.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// Temporary files older than this are left over from a run that did not finish.
const timespec ProgramStart = [] {
    timespec Now{};
    ::clock_gettime(CLOCK_REALTIME, &Now);
    return Now;
}();

constexpr std::size_t RandomPartSize = 6;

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

} // namespace

int CreateTemporary(const std::string& Target, std::string& Temp, uid_t Owner) {
    const std::string Folder = FolderOf(Target);
    RemoveStaleTemporaries(Folder, NameOf(Target), Owner);
    if (FolderKeepsItsNames(Folder)) {
        errno = EPERM;
        return -1;
    }
    if (FaultAt(FileStep::CreateTemp, Target))
        return -1;
    Temp = InFolder(Folder, TemporaryPrefix(NameOf(Target)) + std::string(RandomPartSize, 'X'));
    return ::mkostemp(Temp.data(), O_CLOEXEC);
}

mode_t Umask() {
    const mode_t Mask = ::umask(0);
    ::umask(Mask); // put straight back
    return Mask;
}

} // namespace files
