/*
 * Tests where the settings file lives, how its folder comes into being, and how the group list and
 * delimiter are read from it or filled in with defaults. The fixture points the settings home at a
 * temporary folder, so the tests run apart from the user's own settings. Asking for the folder
 * creates it but not the file, while reading group settings writes the file when it lists no
 * groups. Tests that plant a settings file therefore ask for the folder first, then write, then
 * read.
 */
#include "platform/Settings.h"
#include "TestSupport.h"
#include "model/Exception.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Points the desktop's configuration folder at a fresh temporary folder for one test.
class SettingsTest : public testing::Test {
protected:
    // The config folder is only named here, not made, so the first call that needs it has to
    // create it too.
    void SetUp() override { SetSettingsHome(Dir / "config"); }
    void TearDown() override { ResetSettingsHome(); }

    std::string SettingsFile() const { return Dir / "config/Tarnwick/CorvalaGui/options.ini"; }

    TempDir Dir;
};

TEST_F(SettingsTest, FolderIsCreatedWithItsParents) {
    EXPECT_EQ(GetLocalSettingsFolder(), Dir / "config/Tarnwick/CorvalaGui/");
    EXPECT_TRUE(std::filesystem::is_directory(Dir / "config/Tarnwick/CorvalaGui"));
    EXPECT_EQ(GetSettingsFileName(), SettingsFile());
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

// An empty base gives a short message with no path. A plain file used as the base gives three
// lines parted by CR LF: the failure, the whole folder path that was wanted, and the system's
// reason.
TEST_F(SettingsTest, FolderErrors) {
    try {
        GetLocalSettingsFolderIn("");
        FAIL();
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), "Unable to create directory");
    }
    WriteAll(Dir / "plain", "a file where a folder should be");
    try {
        GetLocalSettingsFolderIn(Dir / "plain");
        FAIL();
    } catch (const Exception& E) {
        EXPECT_EQ(std::string(E.what()), "Unable to create directory to store local settings\r\n" +
                                             (Dir / "plain/Tarnwick/CorvalaGui") + "\r\nNot a directory");
    }
}

TEST_F(SettingsTest, FolderPathIsKeptAsBytes) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows paths are UTF-16, not bytes, and have no HOME to fall back on";
#else
    // The bytes E9 and FF are not valid UTF-8 as they stand here, so converting the path on the
    // way would change or reject it.
    const std::string Home = Dir / "caf\xe9 \xff";
    ::setenv("XDG_CONFIG_HOME", Home.c_str(), 1);
    EXPECT_EQ(GetSettingsFileName(), Home + "/Tarnwick/CorvalaGui/options.ini");
    EXPECT_TRUE(std::filesystem::is_directory(Home + "/Tarnwick/CorvalaGui"));
    // A relative configuration folder is not one: the home folder's is used.
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    const char* OldHome = std::getenv("HOME");
    // Copied at once, since the pointer from getenv may no longer hold after the setenv below.
    const std::string SavedHome = OldHome ? OldHome : "";
    ::setenv("HOME", (Dir / "home").c_str(), 1);
    EXPECT_EQ(GetLocalSettingsFolder(), Dir / "home/.config/Tarnwick/CorvalaGui/");
    ::setenv("HOME", SavedHome.c_str(), 1);
#endif
}

TEST_F(SettingsTest, SettingsFileThatIsNoRegularFileIsAnError) {
    // Called for its effect: the parent folder must exist before a folder, pipe or link can be put
    // at the settings file's name.
    const std::string Folder = GetLocalSettingsFolder();
    const auto Expect = [&](const char* Label) {
        try {
            GetSettingsFileName();
            ADD_FAILURE() << Label;
        } catch (const Exception& E) {
            EXPECT_EQ(std::string(E.what()),
                      "The settings file \"" + SettingsFile() + "\" is not a regular file")
                << Label;
        }
        // Clears the name for the next case; this runs after a failed check as well, because
        // ADD_FAILURE does not leave the function.
        std::filesystem::remove(SettingsFile());
    };
    std::filesystem::create_directory(SettingsFile());
    Expect("folder");
#ifdef _WIN32
    std::cout << "pipe and link cases left out: no fifos on Windows, and links need a privilege there\n";
#else
    ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0600), 0);
    Expect("pipe");
    // A link to a real settings file is the user's own arrangement.
    WriteAll(Dir / "elsewhere.ini", "[General]\npath=/x.inc\n");
    std::filesystem::create_symlink(Dir / "elsewhere.ini", SettingsFile());
    EXPECT_EQ(GetSettingsFileName(), SettingsFile());
#endif
}

// Group names are stored as keys with empty values, hence the "=" after each. The path in
// [General] is the argument of the call.
TEST_F(SettingsTest, NoGroupListWritesTheDefaultsInOrder) {
    const GroupSettings Settings = ReadGroupSettings("/data/CorvalaOptions.inc");
    EXPECT_EQ(Settings.GroupList.size(), 5u);
    EXPECT_EQ(Settings.GroupList.front(), "Miscellaneous Options");
    EXPECT_EQ(Settings.Delimiter, "---Option Grouping---");
    EXPECT_EQ(ReadAll(SettingsFile()),
              "[OptionName]\nMiscellaneous Options=\nDebugging Options=\n"
              "Memory Leak Reporting=\nInstruction Set Options=\n"
              "Memory Manager Sharing Options=\n[Delimiter]\n"
              "Text=---Option Grouping---\n[General]\npath=/data/CorvalaOptions.inc\n");
}

// The defaults still go in, and no path that would read back as another one.
TEST_F(SettingsTest, NoGroupListWithAPathTheFileCannotHold) {
    // Written as it is, the line break would end the value early and the path would read back as
    // /data/two, so [General] is left out altogether.
    EXPECT_EQ(ReadGroupSettings("/data/two\nlines.inc").GroupList.size(), 5u);
    EXPECT_EQ(ReadAll(SettingsFile()), "[OptionName]\nMiscellaneous Options=\nDebugging Options=\n"
                                       "Memory Leak Reporting=\nInstruction Set Options=\n"
                                       "Memory Manager Sharing Options=\n[Delimiter]\n"
                                       "Text=---Option Grouping---\n");
}

// A section header with no names under it counts as no list: the defaults replace the stored ###
// and /old.inc gives way to /new.inc.
TEST_F(SettingsTest, EmptySectionUsesDefaultsWhateverTheDelimiterSays) {
    GetLocalSettingsFolder();
    WriteAll(SettingsFile(), "[General]\npath=/old.inc\n[OptionName]\n[Delimiter]\nText=###\n");
    const GroupSettings Settings = ReadGroupSettings("/new.inc");
    EXPECT_EQ(Settings.Delimiter, "---Option Grouping---");
    IniFile Ini(SettingsFile());
    EXPECT_EQ(Ini.ReadString("General", "path", ""), "/new.inc");
    EXPECT_EQ(Ini.ReadString("Delimiter", "Text", ""), "---Option Grouping---");
    EXPECT_EQ(Ini.ReadSectionValues("OptionName").size(), 5u);
}

TEST_F(SettingsTest, ListedNamesDropEveryEqualsSignAndLeaveTheFileAlone) {
    GetLocalSettingsFolder();
    const std::string Text = "[OptionName]\nFirst Options=\nSecond=Part=Two\n[General]\npath=/keep.inc\n";
    WriteAll(SettingsFile(), Text);
    GroupSettings Settings = ReadGroupSettings("/other.inc");
    // "Second=Part=Two" becomes "SecondPartTwo": the line is not split into key and value, and the
    // closing "=" of "First Options=" goes the same way.
    EXPECT_EQ(Settings.GroupList, (std::vector<std::string>{"First Options", "SecondPartTwo"}));
    EXPECT_EQ(Settings.Delimiter, "---Option Grouping---");
    EXPECT_EQ(ReadAll(SettingsFile()), Text);

    WriteAll(SettingsFile(), Text + "[Delimiter]\nText=\n");
    // A Text key that is present but empty is a choice and gives an empty delimiter; the default
    // above applied because the section was missing.
    EXPECT_EQ(ReadGroupSettings("/other.inc").Delimiter, "");
}

} // namespace
