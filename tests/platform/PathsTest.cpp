/*
 * Checks the path helpers by comparing the text they return, with inputs that need not exist on
 * disk. One loop runs both the folder and the extension check over a table, and the platform picks
 * which table is compiled, so a build tests the delimiters it really uses. Two further tests, for
 * Windows only, cover absolute paths and the step from UTF-8 to wide characters.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* Path;
    const char* Folder; // ExtractFilePath
    const char* Help;   // ChangeFileExt(Path, ".chm")
};

// The platform's own delimiters: on Windows "\", "/" and a drive's ":", with drive letters and UNC paths.
#ifdef _WIN32
const PathCase Cases[] = {
    {R"(C:\Tools\Corvala.exe)", R"(C:\Tools\)", R"(C:\Tools\Corvala.chm)"},
    {"C:/Tools/Corvala.exe", "C:/Tools/", "C:/Tools/Corvala.chm"},
    {R"(C:\a.b/name)", R"(C:\a.b/)", R"(C:\a.b/name.chm)"},
    {"C:name.exe", "C:", "C:name.chm"},
    {R"(\\server\share\Corvala.exe)", R"(\\server\share\)", R"(\\server\share\Corvala.chm)"},
    {R"(\\?\C:\deep\Corvala.exe)", R"(\\?\C:\deep\)", R"(\\?\C:\deep\Corvala.chm)"},
    {"Corvala", "", "Corvala.chm"},
};
#else
// Here a backslash and a colon are ordinary characters of a name: a\b.exe has no folder and
// becomes a\b.chm. The dot in /opt/a.b/name belongs to a folder, so the extension goes after name
// instead of replacing .b/name.
const PathCase Cases[] = {
    {"/opt/tools/corvala", "/opt/tools/", "/opt/tools/corvala.chm"},
    {"/opt/a.b/name", "/opt/a.b/", "/opt/a.b/name.chm"},
    {R"(a\b.exe)", "", R"(a\b.chm)"},
    {"C:name", "", "C:name.chm"},
    {"corvala", "", "corvala.chm"},
};
#endif

TEST(Paths, FolderAndExtensionFollowThePlatformsDelimiters) {
    for (const PathCase& Case : Cases) {
        SCOPED_TRACE(Case.Path);
        EXPECT_EQ(ExtractFilePath(Case.Path), Case.Folder);
        EXPECT_EQ(ChangeFileExt(Case.Path, ".chm"), Case.Help);
    }
}

TEST(Paths, TrailingDelimiterIsAddedOnlyWhenMissing) {
    const std::string Folder = std::string("folder") + PathDelimiter;
    EXPECT_EQ(IncludeTrailingPathDelimiter("folder"), Folder);
    EXPECT_EQ(IncludeTrailingPathDelimiter(Folder), Folder);
    // Empty stays empty: a delimiter added here would turn "no folder" into the root.
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");
#ifdef _WIN32
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:/x/"), "C:/x/");
#endif
}

#ifdef _WIN32
TEST(Paths, AbsolutePathIsTheSystemsAndKeepsUtf8) {
    // Windows drops ".." by the name alone; a name outside the ANSI code page comes back as it went in.
    EXPECT_EQ(AbsolutePath("C:\\one\\two\\..\\caf\xC3\xA9.inc"), "C:\\one\\caf\xC3\xA9.inc");
    EXPECT_EQ(AbsolutePath(R"(\\server\share\.\x.inc)"), R"(\\server\share\x.inc)");
    EXPECT_EQ(AbsolutePath("C:/a/./b.inc"), R"(C:\a\b.inc)");
}

TEST(Paths, FileSystemPathReadsUtf8) {
    EXPECT_EQ(FileSystemPath("C:\\caf\xC3\xA9\xE2\x82\xAC.inc").wstring(), L"C:\\caf\u00E9\u20AC.inc");
}
#endif

} // namespace
