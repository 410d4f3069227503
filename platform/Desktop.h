#pragma once

#include <string>

class QObject;
class QProcess;

// Asks the desktop to open a file in its viewer through xdg-open, as a process of Owner's that lives as long
// as the desktop's opener does (where no desktop takes the request over, as long as the viewer is open). Its
// output goes nowhere near the program's terminal. Null when it could not be started.
QProcess* StartDesktopViewer(const std::string& Path, QObject* Owner);
// False when the application style is the classic "windows" style, which has no themed check box.
bool ThemesEnabled();
