#pragma once

#include <QFont>
#include <QObject>
#include <string>

// A file handed to the desktop's viewer, for as long as the request can be followed; it goes by itself once
// it is over.
class OpenedViewer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Still open: a second request now would open a second viewer.
    virtual bool StillOpen() const = 0;
signals:
    // The desktop found no viewer for the file, or the viewer could not open it.
    void Refused();
};

// Asks the desktop to open a file in its viewer. On Linux through xdg-open, followed as long as the desktop's
// opener runs (where no desktop takes the request over, as long as the viewer is open), its output nowhere
// near the program's terminal; on Windows the shell takes the file over at once and there is nothing to
// follow. Owner's; null when it could not be started.
OpenedViewer* StartDesktopViewer(const std::string& Path, QObject* Owner);
// What this system needs to open a .chm file, as a user can act on it.
std::string ViewerNeeded();
// The main window's font: on Windows "Segoe UI" 9 point from Windows Vista on, "Tahoma" 8 point before;
// elsewhere the desktop's general interface font as the application has it.
QFont WindowFont();
// False when the application style is the classic "windows" style, which has no themed check box.
bool ThemesEnabled();
