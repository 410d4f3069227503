/*
 * Supplies the POSIX side of the path helpers: paths are plain bytes with "/" as delimiter, so
 * converting them for the file system or from the settings changes nothing.
 */
#include "platform/Paths.h"

#include <filesystem>

const char PathDelimiter = '/';
const char* const PathDelimiters = "/";

// An empty path stays empty; with a delimiter added it would mean the root.
std::string IncludeTrailingPathDelimiter(const std::string& Path) {
    return Path.empty() || Path.back() == PathDelimiter ? Path : Path + PathDelimiter;
}

std::filesystem::path FileSystemPath(const std::string& Path) {
    return Path;
}

std::string PathFromSettings(const std::string& Stored) {
    return Stored;
}

std::string AbsolutePath(const std::string& Path) {
    std::error_code Error;
    std::filesystem::path Whole = std::filesystem::absolute(Path, Error);
    // Without a working folder to start from, for example, the path is returned as given.
    if (Error)
        return Path;
    // Only "." parts go: ".." stays, since it means something else behind a symbolic link.
    std::filesystem::path Result;
    // "/a/./b/../c" becomes "/a/b/../c".
    for (const std::filesystem::path& Part : Whole)
        if (Part != ".")
            Result /= Part;
    return Result.string();
}
