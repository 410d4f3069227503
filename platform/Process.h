#pragma once

#include <string>

// The running executable's path.
std::string ApplicationFilePath();

// Ends the event loop cleanly on SIGTERM and SIGINT, as on a desktop logout, so that everything the
// program holds is freed on the way out.
void QuitOnTerminationSignals();
