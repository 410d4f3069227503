#pragma once

#include <string>

// An options file of our own invention in the shape of a real one: five groups under their headings,
// the delimiter, a brace comment of 2 to 6 lines above each define, about one option in four nested,
// and names that contain other names. Scale 1 gives about 80 options in about 900 lines.
std::string GenerateOptionsFile(int Scale, unsigned Seed = 7);

// An options file with Groups groups, each under its own heading with two options, one nested, and
// the settings file section that lists those groups, for the cost of many pages.
struct ManyGroups {
    std::string OptionsFile;
    std::string SettingsFile; // with no [General] section; the caller adds the path
};
ManyGroups GenerateManyGroups(int Groups);
