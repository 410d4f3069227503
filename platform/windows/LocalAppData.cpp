#include "platform/LocalAppData.h"

#include "platform/windows/Utf16.h"

#include <shlobj.h>

// %LOCALAPPDATA% when it names a folder with its drive or share, as XDG_CONFIG_HOME does on Linux, so that
// a session (or a test) can move it; else the known folder.
std::string LocalAppDataFolder() {
    wchar_t Variable[32768];
    const DWORD Length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", Variable, 32768);
    if (Length >= 3 && Length < 32768 &&
        ((Variable[1] == L':' && (Variable[2] == L'\\' || Variable[2] == L'/')) ||
         (Variable[0] == L'\\' && Variable[1] == L'\\')))
        return ToUtf8(Variable);
    PWSTR Path = nullptr;
    const HRESULT Result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &Path);
    // The system's memory, freed on failure too.
    std::string Folder = SUCCEEDED(Result) && Path ? ToUtf8(Path) : std::string();
    ::CoTaskMemFree(Path);
    return Folder;
}
