#pragma once

#include <string>

// Asks the desktop to open a file in its viewer; false when nothing took the request.
bool OpenWithDesktop(const std::string& Path);
// False when the application style is the classic "windows" style, which has no themed check box.
bool ThemesEnabled();
