#pragma once

#include <string>

// The folder the system keeps the user's local (not roaming) settings in: on Windows the local
// application data folder, elsewhere the desktop's configuration folder. Empty when the system tells none.
std::string LocalAppDataFolder();
