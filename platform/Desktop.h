#pragma once

#include <QFont>
#include <string>

class QObject;
class QProcess;

// Asks the desktop to open a file in its viewer through xdg-open, as a process of Owner's that lives as long
// as the desktop's opener does (where no desktop takes the request over, as long as the viewer is open). Its
// output goes nowhere near the program's terminal. Null when it could not be started. On Windows the shell
// opens the file and there is no process to follow: the result is then one that never runs.
QProcess* StartDesktopViewer(const std::string& Path, QObject* Owner);
// The main window's font: on Windows "Segoe UI" 9 point from Windows Vista on, "Tahoma" 8 point before;
// elsewhere the desktop's general interface font as the application has it.
QFont WindowFont();
// False when the application style is the classic "windows" style, which has no themed check box.
bool ThemesEnabled();
