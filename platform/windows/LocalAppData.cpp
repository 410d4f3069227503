#include "platform/LocalAppData.h"

#include "platform/windows/Utf16.h"

#include <shlobj.h>

std::string LocalAppDataFolder() {
    PWSTR Path = nullptr;
    const HRESULT Result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &Path);
    // The system's memory, freed on failure too.
    std::string Folder = SUCCEEDED(Result) && Path ? ToUtf8(Path) : std::string();
    ::CoTaskMemFree(Path);
    return Folder;
}
