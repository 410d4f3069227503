#pragma once

#include <string>
#include <string_view>
#include <vector>

class RawTextBuffer;
class TOptionsManager;

extern const char* const DefaultGroupDelimiter;
// The listed group names used when the settings hold none, in this order.
const std::vector<std::string>& DefaultGroupNames();

// The listed name with its first " Options" removed.
std::string RegisteredGroupName(std::string_view ListedName);

bool IsDefineLine(std::string_view Line);
// The option name the scan takes from a define line: after the first space of the trimmed
// line, up to the first "}" (empty when there is none).
std::string_view DefineLineOptionName(std::string_view Line);
// A define line is nested when it begins with two spaces.
bool IsNestedLine(std::string_view Line);

// The define lines a walk registered, in order, and the lines From to To (not included) in which it
// registered every one.
struct WalkedLines {
    std::size_t From = 0, To = 0;
    std::vector<std::size_t> Defines;
};

// Walks the buffer group by group and registers every define line of each group's stretch.
// Does not clear the registry.
void WalkOptionGroups(const RawTextBuffer& Buffer, const std::vector<std::string>& GroupList,
                      std::string_view Delimiter, TOptionsManager& Manager, WalkedLines* Walked = nullptr);
