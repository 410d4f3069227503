#pragma once

#include <string>
#include <vector>

// The settings folder under ConfigHome ("" when the desktop tells none), created with its parents
// when missing. Throws Exception with the fixed message when that fails.
std::string GetLocalSettingsFolderIn(const std::string& ConfigHome);
// The same under the desktop's configuration folder.
std::string GetLocalSettingsFolder();
std::string GetSettingsFileName();
// Where the settings file is or would be, without creating anything; empty when the desktop tells no
// configuration folder.
std::string SettingsFilePath();

struct GroupSettings {
    std::vector<std::string> GroupList; // listed group names, in order
    std::string Delimiter;
};

// The group list and delimiter from the settings file; when it lists no group, the defaults,
// which are then written to the settings file together with OptionsPath as the last path, unless the
// file cannot hold that path.
GroupSettings ReadGroupSettings(const std::string& OptionsPath);
// The same for a reader that must leave the settings alone: nothing is created or written.
GroupSettings StoredGroupSettings();
