#include "AppSupport.h"
#include "faults/SmallDisk.h"
#include "platform/FileIo.h"

#include <QKeyEvent>
#include <QListView>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets or clears an inode flag (chattr +i, +a); false when the file system refuses.
bool SetInodeFlag(const std::string& Path, int Flag, bool On) {
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK);
    if (Fd < 0)
        return false;
    int Flags = 0;
    bool Done = ::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0;
    if (Done) {
        Flags = On ? (Flags | Flag) : (Flags & ~Flag);
        Done = ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0;
    }
    ::close(Fd);
    return Done;
}

// An options file of more than one 4 KiB page, so that its copies need room of their own.
std::string LargeOptions() {
    std::string Text = ReadAll(FixturePath("SampleOptions.inc"));
    for (int I = 0; Text.size() < 6000; ++I)
        Text += "{padding line " + std::to_string(I) + " of an invented comment}\r\n";
    return Text;
}

class RealFaults : public WindowTest {
protected:
    void OpenAt(const std::string& Folder) {
        Path = Folder + "/CorvalaOptions.inc";
        Original = LargeOptions();
        WriteAll(Path, Original);
        StorePath(Path);
        Open();
        Page(1).Inside().ToggleSelection->trigger();
    }
    void TearDown() override {
        WindowTest::TearDown();
        if (!SmallDiskFolder.empty())
            for (const auto& Entry : std::filesystem::directory_iterator(SmallDiskFolder))
                std::filesystem::remove_all(Entry.path());
    }
    // Fills the small disk, then frees Pages pages of it.
    void FillLeaving(int Pages) {
        const std::string Filler = SmallDiskFolder + "/filler";
        const int Fd = ::open(Filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(Fd, 0);
        const std::string Block(4096, 'f');
        while (::write(Fd, Block.data(), Block.size()) > 0) {
        }
        const off_t Size = ::lseek(Fd, 0, SEEK_END);
        ASSERT_EQ(::ftruncate(Fd, std::max<off_t>(0, Size - Pages * 4096)), 0);
        ::close(Fd);
    }
    std::string LastMessage() const {
        return Dialogs.Log.empty() ? "" : Dialogs.Log.back().Text.toStdString();
    }
    void ExpectOldFileAndNoTemporaries() {
        EXPECT_EQ(ReadAll(Path), Original);
        for (const auto& Entry :
             std::filesystem::directory_iterator(std::filesystem::path(Path).parent_path()))
            EXPECT_NE(Entry.path().filename().string().front(), '.') << Entry.path();
    }

    std::string Path;
    std::string Original;
};

TEST_F(RealFaults, FullDiskAtEachCopy) {
    if (SmallDiskFolder.empty())
        GTEST_SKIP() << "no small disk: " << SmallDiskRefusal;
    OpenAt(SmallDiskFolder);
    FillLeaving(0);
    Window->Inside().SaveAction->trigger();
    const std::string Full = "\": No space left on device.";
    EXPECT_EQ(LastMessage(), "Unable to create default options file.\r\n\"" + SmallDiskFolder +
                                 "/CorvalaOptions.def" + Full);
    ExpectOldFileAndNoTemporaries();

    std::filesystem::remove(SmallDiskFolder + "/filler");
    WriteAll(SmallDiskFolder + "/CorvalaOptions.def", "def");
    FillLeaving(0);
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(LastMessage(),
              "Unable to create backup file.\r\n\"" + SmallDiskFolder + "/CorvalaOptions.bak" + Full);
    ExpectOldFileAndNoTemporaries();

    // Room for the backup copy but not for the new file beside the old one.
    std::filesystem::remove(SmallDiskFolder + "/filler");
    FillLeaving(2);
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(LastMessage(), "Stream write error.\r\n\"" + Path + Full);
    ExpectOldFileAndNoTemporaries();
    EXPECT_EQ(ReadAll(SmallDiskFolder + "/CorvalaOptions.bak"), Original);

    std::filesystem::remove(SmallDiskFolder + "/filler");
    Dialogs.Log.clear();
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(LastMessage(), "Your Corvala options file has been updated");
    EXPECT_NE(ReadAll(Path), Original);
}

// A file whose owner a new file cannot get is written in place; the disk is full before a byte changes.
TEST_F(RealFaults, FullDiskWhileWritingInPlace) {
    if (SmallDiskFolder.empty())
        GTEST_SKIP() << "no small disk: " << SmallDiskRefusal;
    const std::string Small = SmallDiskFolder + "/CorvalaOptions.inc";
    WriteAll(Small, "{tiny}\r\n");
    struct stat Before {};
    ::stat(Small.c_str(), &Before);
    SetFileFaultHook([](FileStep Step, const std::string&) { return Step == FileStep::Owner; });
    FillLeaving(0);
    const std::string Large = LargeOptions();
    const ReplaceResult Result = ReplaceFileContent(Small, Large);
    EXPECT_EQ(Result.Status, ReplaceStatus::WriteFailed);
    EXPECT_EQ(ReadAll(Small), "{tiny}\r\n");
    std::filesystem::remove(SmallDiskFolder + "/filler");
    EXPECT_TRUE(ReplaceFileContent(Small, Large));
    SetFileFaultHook(nullptr);
    EXPECT_EQ(ReadAll(Small), Large);
    struct stat After {};
    ::stat(Small.c_str(), &After);
    EXPECT_EQ(After.st_ino, Before.st_ino);
}

// Such a folder lets a file be made but never renamed or removed: nothing may be started there.
TEST_F(RealFaults, AppendOnlyFolderGetsNoTemporaryFile) {
    std::filesystem::create_directory(Dir / "growing");
    OpenAt(Dir / "growing");
    if (!SetInodeFlag(Dir / "growing", FS_APPEND_FL, true))
        GTEST_SKIP() << "the file system refuses chattr +a: " << std::strerror(errno);
    Window->Inside().SaveAction->trigger();
    const std::string Message = LastMessage();
    SetInodeFlag(Dir / "growing", FS_APPEND_FL, false);
    EXPECT_EQ(Message, "Unable to create default options file.\r\n\"" + (Dir / "growing/CorvalaOptions.def") +
                           "\": Operation not permitted.");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir / "growing"), {}), 1)
        << "a name it cannot remove";
    ExpectOldFileAndNoTemporaries();
}

TEST_F(RealFaults, ImmutableFolder) {
    std::filesystem::create_directory(Dir / "locked");
    OpenAt(Dir / "locked");
    if (!SetInodeFlag(Dir / "locked", FS_IMMUTABLE_FL, true))
        GTEST_SKIP() << "the file system refuses chattr +i: " << std::strerror(errno);
    Window->Inside().SaveAction->trigger();
    const std::string Message = LastMessage();
    SetInodeFlag(Dir / "locked", FS_IMMUTABLE_FL, false);
    EXPECT_EQ(Message, "Unable to create default options file.\r\n\"" + (Dir / "locked/CorvalaOptions.def") +
                           "\": Operation not permitted.");
    ExpectOldFileAndNoTemporaries();
}

TEST_F(RealFaults, AppendOnlyFileIsNotReplaced) {
    OpenAt(Dir.Path().string());
    if (!SetInodeFlag(Path, FS_APPEND_FL, true))
        GTEST_SKIP() << "the file system refuses chattr +a: " << std::strerror(errno);
    Window->Inside().SaveAction->trigger();
    const std::string Message = LastMessage();
    SetInodeFlag(Path, FS_APPEND_FL, false);
    EXPECT_EQ(Message, "Cannot create file \"" + Path + "\". Operation not permitted.");
    ExpectOldFileAndNoTemporaries();
    EXPECT_EQ(ReadAll(Dir / "CorvalaOptions.bak"), Original);
}

} // namespace
