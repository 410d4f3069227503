/*
 * Cuts path strings at their last delimiter or dot, without looking at the disk.
 */
#include "platform/Paths.h"

std::string ChangeFileExt(const std::string& Path, const std::string& Ext) {
    const std::size_t Delimiter = Path.find_last_of(PathDelimiters);
    const std::size_t Dot = Path.rfind('.');
    // A dot before the last delimiter belongs to a folder: "a.b/c" with ".txt" becomes
    // "a.b/c.txt".
    const bool HasExt = Dot != std::string::npos && (Delimiter == std::string::npos || Dot > Delimiter);
    return (HasExt ? Path.substr(0, Dot) : Path) + Ext;
}

std::string ExtractFilePath(const std::string& Path) {
    const std::size_t Delimiter = Path.find_last_of(PathDelimiters);
    return Delimiter == std::string::npos ? std::string() : Path.substr(0, Delimiter + 1);
}
