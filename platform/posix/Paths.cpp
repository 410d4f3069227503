#include "platform/Paths.h"

#include <filesystem>

namespace {
constexpr const char* Delimiters = "/";
}

const char PathDelimiter = '/';

std::string ChangeFileExt(const std::string& Path, const std::string& Ext) {
    const std::size_t Delimiter = Path.find_last_of(Delimiters);
    const std::size_t Dot = Path.rfind('.');
    const bool HasExt = Dot != std::string::npos && (Delimiter == std::string::npos || Dot > Delimiter);
    return (HasExt ? Path.substr(0, Dot) : Path) + Ext;
}

std::string ExtractFilePath(const std::string& Path) {
    const std::size_t Delimiter = Path.find_last_of(Delimiters);
    return Delimiter == std::string::npos ? std::string() : Path.substr(0, Delimiter + 1);
}

std::string IncludeTrailingPathDelimiter(const std::string& Path) {
    return Path.empty() || Path.back() == PathDelimiter ? Path : Path + PathDelimiter;
}

std::filesystem::path FileSystemPath(const std::string& Path) {
    return Path;
}

std::string AbsolutePath(const std::string& Path) {
    std::error_code Error;
    std::filesystem::path Whole = std::filesystem::absolute(Path, Error);
    if (Error)
        return Path;
    // Only "." parts go: ".." stays, since it means something else behind a symbolic link.
    std::filesystem::path Result;
    for (const std::filesystem::path& Part : Whole)
        if (Part != ".")
            Result /= Part;
    return Result.string();
}
