#pragma once

#include <string>
#include <vector>

// What the window's process asks of the system beside Qt's application object; the tool has no such object.

// The program's arguments after its name, without the options the application object took for itself.
std::vector<std::string> WindowArguments(int argc, char** argv);

// The running executable's path.
std::string ApplicationFilePath();

// Ends the event loop cleanly on SIGTERM and SIGINT, as on a desktop logout, so that everything the
// program holds is freed on the way out.
void QuitOnTerminationSignals();
