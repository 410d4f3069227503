#pragma once

#include <string>

// The small file system the fault tests fill up, or empty with the reason it could not be made.
extern std::string SmallDiskFolder;
extern std::string SmallDiskRefusal;
