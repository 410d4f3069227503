#include "platform/Settings.h"

#include "model/Exception.h"
#include "model/GroupScan.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"

#include <QStandardPaths>
#include <algorithm>
#include <filesystem>

std::string GetLocalSettingsFolderIn(const std::string& ConfigHome) {
    std::string Folder;
    if (!ConfigHome.empty()) {
        Folder = ConfigHome;
        if (Folder.back() != '/')
            Folder += '/';
        Folder += "Tarnwick/CorvalaGui/";
    }
    if (Folder.empty())
        throw Exception("Unable to create directory");
    if (!DirectoryExists(Folder)) {
        std::error_code Error;
        std::filesystem::create_directories(Folder, Error);
        if (Error || !DirectoryExists(Folder))
            throw Exception("Unable to create directory to store local settings\r\n" + Folder);
    }
    return Folder;
}

std::string GetLocalSettingsFolder() {
    return GetLocalSettingsFolderIn(
        PathBytes(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
}

std::string GetSettingsFileName() {
    return GetLocalSettingsFolder() + "options.ini";
}

TGroupSettings ReadGroupSettings(const std::string& OptionsPath) {
    TGroupSettings Settings;
    IniFile Ini(GetSettingsFileName());
    if (FileExists(Ini.FileName())) {
        for (std::string Entry : Ini.ReadSectionValues("OptionName")) {
            std::erase(Entry, '=');
            Settings.GroupList.push_back(std::move(Entry));
        }
        Settings.Delimiter = Ini.ReadString("Delimiter", "Text", DefaultGroupDelimiter);
    }
    if (Settings.GroupList.empty()) {
        Settings.Delimiter = DefaultGroupDelimiter;
        Settings.GroupList = DefaultGroupNames();
        for (const std::string& Name : Settings.GroupList)
            Ini.WriteString("OptionName", Name, "");
        Ini.WriteString("Delimiter", "Text", DefaultGroupDelimiter);
        Ini.WriteString("General", "path", OptionsPath);
    }
    return Settings;
}
