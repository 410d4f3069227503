#pragma once

#include <string>

// The running executable's path.
std::string ApplicationFilePath();
// Asks the desktop to open a file in its viewer; false when nothing took the request.
bool OpenWithDesktop(const std::string& Path);
// False when the application style is the classic "windows" style, which has no themed check box.
bool ThemesEnabled();

// Ends the event loop cleanly on SIGTERM and SIGINT, as on a desktop logout, so that everything the
// program holds is freed on the way out.
void QuitOnTerminationSignals();
