#include "platform/Paths.h"

#include "platform/windows/Utf16.h"

#include <windows.h>

namespace {
bool EndsInDelimiter(const std::string& Path) {
    return !Path.empty() && (Path.back() == '\\' || Path.back() == '/');
}
} // namespace

const char PathDelimiter = '\\';
// A drive's colon ends a folder part as a delimiter does: "C:name" is "name" in drive C's current folder.
const char* const PathDelimiters = "\\/:";

std::string IncludeTrailingPathDelimiter(const std::string& Path) {
    return Path.empty() || EndsInDelimiter(Path) ? Path : Path + PathDelimiter;
}

std::filesystem::path FileSystemPath(const std::string& Path) {
    return ToUtf16(Path);
}

std::string PathFromSettings(const std::string& Stored) {
    const int Size = static_cast<int>(Stored.size());
    if (Stored.empty() ||
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Stored.data(), Size, nullptr, 0) > 0)
        return Stored;
    const int Length = ::MultiByteToWideChar(CP_ACP, 0, Stored.data(), Size, nullptr, 0);
    std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, Stored.data(), Size, Wide.data(), Length);
    return Length > 0 ? ToUtf8(Wide) : Stored;
}

std::string AbsolutePath(const std::string& Path) {
    // The system's own rule, which also settles "C:name", "\name" and UNC paths; Windows drops ".." by
    // the name alone, so doing it here changes nothing the file system would see.
    const std::wstring Wide = ToUtf16(Path);
    if (Wide.empty())
        return Path;
    std::wstring Whole(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Size =
            ::GetFullPathNameW(Wide.c_str(), static_cast<DWORD>(Whole.size()), Whole.data(), nullptr);
        if (Size == 0)
            return Path;
        if (Size < Whole.size()) {
            Whole.resize(Size);
            return ToUtf8(Whole);
        }
        Whole.resize(Size);
    }
}
