#include "platform/FileIo.h"
#include "TestSupport.h"
#include "model/Exception.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

std::size_t EntryCount(const std::filesystem::path& Folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder), {}));
}

TEST(FileIo, ReplaceCreatesAndReplacesWholeFiles) {
    TempDir Dir;
    ASSERT_TRUE(ReplaceFileContent(Dir / "a.inc", std::string("one\0two", 7)));
    EXPECT_EQ(ReadFileBytes(Dir / "a.inc"), std::string("one\0two", 7));
    ::chmod((Dir / "a.inc").c_str(), 0600);
    ASSERT_TRUE(ReplaceFileContent(Dir / "a.inc", ""));
    EXPECT_EQ(ReadAll(Dir / "a.inc"), "");
    struct stat Info {};
    ::stat((Dir / "a.inc").c_str(), &Info);
    EXPECT_EQ(Info.st_mode & 07777, 0600u);
    EXPECT_EQ(EntryCount(Dir.Path()), 1u);
}

TEST(FileIo, ReplaceRefusesFoldersAndMissingFolders) {
    TempDir Dir;
    std::filesystem::create_directory(Dir / "folder.inc");
    EXPECT_EQ(ReplaceFileContent(Dir / "folder.inc", "x").Status, ReplaceStatus::CannotCreate);
    EXPECT_EQ(ReplaceFileContent(Dir / "no/such/a.inc", "x").Status, ReplaceStatus::CannotCreate);
    EXPECT_EQ(ReplaceFileContent("", "x").Status, ReplaceStatus::CannotCreate);
    WriteAll(Dir / "plain", "x");
    EXPECT_FALSE(ReplaceFileContent(Dir / "plain/a.inc", "x"));
    EXPECT_THROW(ReadFileBytes(Dir / "folder.inc"), Exception);
    EXPECT_THROW(ReadFileBytes(Dir / "missing"), Exception);
    EXPECT_FALSE(CopyFileContent(Dir / "missing", Dir / "copy"));
    EXPECT_FALSE(CopyFileContent(Dir / "folder.inc", Dir / "copy"));
}

TEST(FileIo, EveryFailingStepLeavesTheOldContentAndNoTemporaryFile) {
    TempDir Dir;
    WriteAll(Dir / "a.inc", "old");
    for (FileStep Step : {FileStep::CreateTemp, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
        SetFileFaultHook([Step](FileStep At, const std::string&) { return At == Step; });
        EXPECT_FALSE(ReplaceFileContent(Dir / "a.inc", "new")) << static_cast<int>(Step);
        EXPECT_FALSE(CopyFileContent(Dir / "a.inc", Dir / "b.inc"));
        SetFileFaultHook(nullptr);
        EXPECT_EQ(ReadAll(Dir / "a.inc"), "old");
        EXPECT_EQ(EntryCount(Dir.Path()), 1u);
    }
}

} // namespace
