#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QUrl>
#include <windows.h>

namespace {

// The shell has handed the file to its viewer: the request is over as soon as it is made.
class HandedOver final : public OpenedViewer {
public:
    explicit HandedOver(QObject* Owner) : OpenedViewer(Owner) { deleteLater(); }
    bool StillOpen() const override { return false; }
};

} // namespace

std::string ViewerNeeded() {
    // hh.exe is part of Windows, but .chm files can be handed to another program or blocked by policy.
    return "Opening it needs the program that Windows opens .chm files with, its own HTML Help (hh.exe) "
           "unless another was chosen";
}

OpenedViewer* StartDesktopViewer(const std::string& Path, QObject* Owner) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(Path))))
        return nullptr;
    return new HandedOver(Owner);
}

namespace {
// GetVersionEx answers what the manifest claims to know; ntdll tells the truth.
DWORD WindowsMajorVersion() {
    using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW Version{};
    Version.dwOSVersionInfoSize = sizeof Version;
    if (const HMODULE Ntdll = ::GetModuleHandleW(L"ntdll.dll"))
        if (const auto Call = reinterpret_cast<RtlGetVersionCall>(
                reinterpret_cast<void*>(::GetProcAddress(Ntdll, "RtlGetVersion"))))
            if (Call(&Version) == 0)
                return Version.dwMajorVersion;
    return 0;
}
} // namespace

QFont WindowFont() {
    return WindowsMajorVersion() > 5 ? QFont("Segoe UI", 9) : QFont("Tahoma", 8);
}
