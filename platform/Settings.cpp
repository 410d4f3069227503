#include "platform/Settings.h"

#include "model/Exception.h"
#include "model/GroupScan.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/LocalAppData.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string SettingsFolderOf(const std::string& ConfigHome) {
    if (ConfigHome.empty())
        return {};
    return IncludeTrailingPathDelimiter(ConfigHome) + "Tarnwick" + PathDelimiter + "CorvalaGui" +
           PathDelimiter;
}

// Reading a pipe there would hang; a folder there would lose every setting unseen.
void RefuseIfNotAFile(const std::string& Name) {
    const FileKind Kind = KindOfFile(Name);
    if (Kind != FileKind::None && Kind != FileKind::Regular)
        throw Exception("The settings file \"" + Name + "\" is not a regular file");
}

// Built once: spelled out at each call, the name's bytes land in the machine code, where a byte that
// follows them can make them read as a misspelling to a package checker.
const std::string GroupSection = "OptionName";

// The stored group list with its delimiter; an empty list when the file lists none.
GroupSettings ReadListedGroups(const IniFile& Ini) {
    GroupSettings Settings;
    if (FileExists(Ini.FileName())) {
        for (std::string Entry : Ini.ReadSectionValues(GroupSection)) {
            std::erase(Entry, '=');
            Settings.GroupList.push_back(std::move(Entry));
        }
        Settings.Delimiter = Ini.ReadString("Delimiter", "Text", DefaultGroupDelimiter);
    }
    return Settings;
}

GroupSettings DefaultGroupSettings() {
    return {DefaultGroupNames(), DefaultGroupDelimiter};
}

} // namespace

std::string GetLocalSettingsFolderIn(const std::string& ConfigHome) {
    const std::string Folder = SettingsFolderOf(ConfigHome);
    if (Folder.empty())
        throw Exception("Unable to create directory");
    if (!DirectoryExists(Folder)) {
        std::error_code Error;
        std::filesystem::create_directories(FileSystemPath(Folder), Error);
        if (Error || !DirectoryExists(Folder)) {
            // Shown without its last delimiter, which the error box would follow with a ".".
            const std::string Shown = Folder.substr(0, Folder.size() - 1);
            throw Exception("Unable to create directory to store local settings\r\n" + Shown +
                            (Error ? "\r\n" + ErrorText(Error) : std::string()));
        }
    }
    return Folder;
}

std::string GetLocalSettingsFolder() {
    return GetLocalSettingsFolderIn(LocalAppDataFolder());
}

std::string GetSettingsFileName() {
    const std::string Name = GetLocalSettingsFolder() + "options.ini";
    RefuseIfNotAFile(Name);
    return Name;
}

std::string SettingsFilePath() {
    const std::string Folder = SettingsFolderOf(LocalAppDataFolder());
    return Folder.empty() ? Folder : Folder + "options.ini";
}

GroupSettings ReadGroupSettings(const std::string& OptionsPath) {
    IniFile Ini(GetSettingsFileName());
    GroupSettings Settings = ReadListedGroups(Ini);
    if (Settings.GroupList.empty()) {
        Settings = DefaultGroupSettings();
        for (const std::string& Name : Settings.GroupList)
            Ini.WriteString(GroupSection, Name, "");
        Ini.WriteString("Delimiter", "Text", DefaultGroupDelimiter);
        // Left out rather than written wrong; the file is loaded all the same.
        if (IniFile::CanHold(OptionsPath))
            Ini.WriteString("General", "path", OptionsPath);
    }
    return Settings;
}

GroupSettings StoredGroupSettings() {
    const std::string FileName = SettingsFilePath();
    if (FileName.empty())
        return DefaultGroupSettings();
    RefuseIfNotAFile(FileName);
    GroupSettings Settings = ReadListedGroups(IniFile(FileName));
    return Settings.GroupList.empty() ? DefaultGroupSettings() : Settings;
}
