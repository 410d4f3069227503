#include "AppSupport.h"
#include "faults/SmallDisk.h"
#include "platform/FileIo.h"

#include <QKeyEvent>
#include <QListView>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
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

// An inode flag that the user cannot clear stops a Save before it starts anything it could not finish.
struct FlagCase {
    const char* Label;
    const char* Folder; // the options file's folder under the test's; nullptr for the test's own
    int Flag;
    const char* Chattr; // the same flag as chattr sets it
    bool OnFile;        // set on the options file, else on its folder
    std::string (*Message)(const std::string& Folder, const std::string& Path);
    std::optional<std::size_t> NamesLeft; // in the folder afterwards, where that is the point
    bool BackupKept;                      // the .bak holds the file as it was
};
CORVALA_PRINT_LABEL(FlagCase)

std::string NoDefaultCopy(const std::string& Folder, const std::string&) {
    return "Unable to create default options file.\r\n\"" + Folder +
           "/CorvalaOptions.def\": Operation not permitted.";
}

std::string NoNewFile(const std::string&, const std::string& Path) {
    return "Cannot create file \"" + Path + "\". Operation not permitted.";
}

class InodeFlags : public RealFaults, public testing::WithParamInterface<FlagCase> {};

TEST_P(InodeFlags, SaveStopsWithTheOldFileAndNoTemporaries) {
    const FlagCase& Case = GetParam();
    std::string Folder = Dir.Path().string();
    if (Case.Folder) {
        Folder = Dir / Case.Folder;
        std::filesystem::create_directory(Folder);
    }
    OpenAt(Folder);
    const std::string Flagged = Case.OnFile ? Path : Folder;
    if (!SetInodeFlag(Flagged, Case.Flag, true))
        GTEST_SKIP() << "the file system refuses chattr " << Case.Chattr << ": " << std::strerror(errno);
    Window->Inside().SaveAction->trigger();
    const std::string Message = LastMessage();
    SetInodeFlag(Flagged, Case.Flag, false);
    EXPECT_EQ(Message, Case.Message(Folder, Path));
    if (Case.NamesLeft) {
        EXPECT_EQ(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder), {})),
                  *Case.NamesLeft)
            << "a name it cannot remove";
    }
    ExpectOldFileAndNoTemporaries();
    if (Case.BackupKept) {
        EXPECT_EQ(ReadAll(Folder + "/CorvalaOptions.bak"), Original);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, InodeFlags,
    testing::Values(
        // Such a folder lets a file be made but never renamed or removed: nothing may be started there.
        FlagCase{"AppendOnlyFolderGetsNoTemporaryFile", "growing", FS_APPEND_FL, "+a", false, NoDefaultCopy,
                 1, false},
        FlagCase{"ImmutableFolder", "locked", FS_IMMUTABLE_FL, "+i", false, NoDefaultCopy, std::nullopt,
                 false},
        FlagCase{"AppendOnlyFileIsNotReplaced", nullptr, FS_APPEND_FL, "+a", true, NoNewFile, std::nullopt,
                 true}),
    [](const testing::TestParamInfo<FlagCase>& Info) { return std::string(Info.param.Label); });

} // namespace
