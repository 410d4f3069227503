/*
 * Answers what a path leads to: a file, a folder, something else or nothing. Most answers come
 * from InfoAt with links followed, so a link is judged by its target. Device names are settled
 * from their text, before anything is opened. A failed lookup leaves its cause in errno and in the
 * last Windows error, and both are used here.
 */
#include "platform/FileLookup.h"

#include "model/Exception.h"
#include "platform/windows/Handles.h"

#include <cerrno>
#include <cstring>

using namespace files;

bool FileExists(const std::string& Path) {
    BY_HANDLE_FILE_INFORMATION Info{};
    DWORD Type = 0;
    // Any failure counts as no file, including a refused lookup; KindOfFile tells those apart.
    return !Path.empty() && InfoAt(Path, true, Info, &Type) && Type == FILE_TYPE_DISK && !IsFolder(Info);
}

bool DirectoryExists(const std::string& Path) {
    BY_HANDLE_FILE_INFORMATION Info{};
    return !Path.empty() && InfoAt(Path, true, Info) && IsFolder(Info);
}

FileKind KindOfFile(const std::string& Path) {
    if (DeviceName(Path))
        return FileKind::Other; // never opened: a pipe would take this for a client
    BY_HANDLE_FILE_INFORMATION Info{};
    DWORD Type = 0;
    if (!InfoAt(Path, true, Info, &Type)) {
        // Only a missing name is an answer; any other failure, such as access denied, is thrown
        // with the text of errno.
        if (Missing(::GetLastError()))
            return FileKind::None;
        throw Exception("Cannot open file \"" + Path + "\". " + std::strerror(errno));
    }
    if (Type != FILE_TYPE_DISK)
        return FileKind::Other;
    return IsFolder(Info) ? FileKind::Directory : FileKind::Regular;
}

int LookupError(const std::string& Path) {
    BY_HANDLE_FILE_INFORMATION Info{};
    return InfoAt(Path, true, Info) ? 0 : errno;
}

// Windows has no folder that keeps its names: a read-only folder still lets its files be renamed.
bool FolderKeepsItsNames(const std::string&) {
    return false;
}

bool SameFile(const std::string& A, const std::string& B) {
    // A name whose lookup ends nowhere reaches no file; only a failure to look at all leaves it open.
    const auto Reached = [](const std::string& Path, BY_HANDLE_FILE_INFORMATION& Info, bool& Nowhere) {
        const bool Found = InfoAt(Path, true, Info);
        // These causes mean the name reaches no file. Others, such as EACCES, leave the question
        // open.
        Nowhere = !Found && (errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENAMETOOLONG ||
                             errno == EINVAL);
        return Found;
    };
    BY_HANDLE_FILE_INFORMATION InfoA{}, InfoB{};
    bool NowhereA = false, NowhereB = false;
    const bool FoundA = Reached(A, InfoA, NowhereA);
    const bool FoundB = Reached(B, InfoB, NowhereB);
    if (FoundA && FoundB)
        return SameIdentity(InfoA, InfoB);
    // Doubt counts as the same file: one found and one ENOENT give false, but one found and one
    // EACCES give true.
    return !((FoundA || NowhereA) && (FoundB || NowhereB));
}

std::string FileBehind(const std::string& Path) {
    if (DeviceName(Path))
        return Path;
    const Handle File(OpenEntry(Path, FILE_READ_ATTRIBUTES, true));
    if (!File.Valid())
        return Path;
    const std::string Final = FinalPathOf(File.Get());
    // A path that cannot be opened or resolved comes back as it was given, so the result does not
    // show that a file exists.
    return Final.empty() ? Path : Final;
}

const char* const SystemPlaceWords = "leads to a device (such as CON, NUL or COM1) or a pipe rather than a "
                                     "file, and this program writes only to files";

bool LeadsIntoSystemFolders(const std::string& Path) {
    if (DeviceName(Path))
        return true;
    // A link may lead there too.
    const Handle File(OpenEntry(Path, FILE_READ_ATTRIBUTES, true));
    // A path that cannot be opened gives false, so a file yet to be made is not taken for a
    // device.
    return File.Valid() && ::GetFileType(File.Get()) != FILE_TYPE_DISK;
}
