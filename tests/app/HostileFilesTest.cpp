/*
 * Gives the window damaged, huge or wrong-typed options and settings files, then checks what it
 * shows and that the data on disk is kept. Many tests go through OpenOn, which writes the bytes
 * and opens the window on them, and finish with ExpectFileUnchanged, which destroys the window
 * before it compares. Others put a folder, a pipe or an injected read fault in the way and check
 * the message recorded in Dialogs. The tests with the longest files also carry a time limit.
 */
#include "AppSupport.h"
#include "platform/FileIo.h"

#include <QElapsedTimer>
#include <QListView>
#include <QPlainTextEdit>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Each file opens to a working window or to the error box with a clear message; no file changes.
class HostileFiles : public WindowTest {
protected:
    // Opens the window on Bytes as the options file and returns what it shows.
    void OpenOn(const std::string& Bytes) {
        Path = Dir / "CorvalaOptions.inc";
        WriteAll(Path, Bytes);
        // The path has to be in the settings before Open, because the window finds its options
        // file through them.
        StorePath(Path);
        Settings = ReadAll(SettingsFile());
        Open();
    }
    // Destroys the window first so that a write made while closing is caught too; callers cannot
    // use Window afterwards. The directory loop also fails on leftovers, such as a temporary or
    // backup file beside the options file.
    void ExpectFileUnchanged(const std::string& Bytes) {
        Window.reset();
        EXPECT_EQ(ReadAll(Path), Bytes);
        for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path()))
            EXPECT_TRUE(Entry.path().filename() == "CorvalaOptions.inc" ||
                        Entry.path().filename() == "config")
                << Entry.path();
    }
    std::string Path;
    std::string Settings;
};

TEST_F(HostileFiles, EmptyFile) {
    OpenOn("");
    EXPECT_TRUE(TabCaptions().empty());
    EXPECT_TRUE(Dialogs.Log.empty());
    ExpectFileUnchanged("");
}

TEST_F(HostileFiles, RandomBytes) {
    for (unsigned Seed = 1; Seed <= 3; ++Seed) {
        const std::string Bytes = RandomBytes(64 * 1024, Seed);
        OpenOn(Bytes);
        EXPECT_TRUE(Window->isVisible());
        EXPECT_TRUE(Dialogs.Log.empty());
        // Also resets the window, so the next seed starts with a new one.
        ExpectFileUnchanged(Bytes);
    }
}

TEST_F(HostileFiles, NulAndHighBytesInNamesAndComments) {
    using namespace std::string_literals;
    // The s suffix covers the whole joined literal and keeps the bytes after each \0; converting a
    // plain literal to std::string would stop at the first one.
    const std::string Bytes =
        "---Miscellaneous Options---\r\n{Nul \0 inside.\xff\xfe}\r\n{$define Odd\0Name}\r\n"
        "{\xe9t\xe9 in Latin-1}\r\n{.$define \xe9t\xe9}\r\n{caf\xc3\xa9 in UTF-8}\r\n"
        "  {.$define caf\xc3\xa9}\r\n{end}"s;
    OpenOn(Bytes);
    ASSERT_EQ(TabCaptions(), std::vector<std::string>{"Miscellaneous"});
    ASSERT_EQ(Page(1).RowCount(), 3);
    EXPECT_EQ(Page(1).Item(0).Name, "Odd\0Name"s);
    // Row 1 holds the lone byte E9, which is not valid UTF-8, and row 2 holds the pair C3 A9,
    // which is. Both must show the same letter, so one file may mix the two encodings.
    EXPECT_EQ(Page(1).Inside().List->model()->index(1, 0).data().toString(),
              QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    EXPECT_EQ(Page(1).Inside().List->model()->index(2, 0).data().toString(),
              QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_TRUE(Page(1).Inside().Description->toPlainText().startsWith("Nul "));
    // Saving back what was read changes only line breaks, and there were none to change.
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(ReadAll(Path), Bytes);
}

TEST_F(HostileFiles, TwentyMegabytes) {
    std::string Bytes = ReadAll(FixturePath("SampleOptions.inc"));
    const std::string Comment =
        "{A long invented comment line that says nothing at all, again and again.}\r\n";
    // Pads up to at least 20 * 1,048,576 = 20,971,520 bytes. The comments go after the whole
    // fixture, so its five tabs stay as they are.
    while (Bytes.size() < 20u << 20)
        Bytes += Comment;
    QElapsedTimer Clock;
    Clock.start();
    OpenOn(Bytes);
    EXPECT_EQ(TabCaptions().size(), 5u);
    Window->Inside().Pages->setCurrentIndex(5);
    EXPECT_EQ(Page(5).SelectedRow(), 0);
    // The clock started before OpenOn, so the 60 seconds cover writing the file, opening it and
    // switching to the last page.
    EXPECT_LT(Clock.elapsed(), 60000);
    ExpectFileUnchanged(Bytes);
}

TEST_F(HostileFiles, FiveMegabyteLineInAComment) {
    const std::string Fixture = ReadAll(FixturePath("SampleOptions.inc"));
    const std::string Long(5u << 20, 'w');
    // The huge comment describes the first option, and the fixture follows from its "{Keep"
    // comment on. If the fixture lost that text, find would give npos and substr would throw.
    const std::string Bytes = "---Miscellaneous Options---\r\n{" + Long + "}\r\n{$define Huge}\r\n" +
                              Fixture.substr(Fixture.find("{Keep"));
    QElapsedTimer Clock;
    Clock.start();
    OpenOn(Bytes);
    ASSERT_FALSE(TabCaptions().empty());
    EXPECT_EQ(Page(1).Item(0).Name, "Huge");
    const QString Shown = Page(1).Inside().Description->toPlainText();
    // U+2026 is the ellipsis that ends a shortened description. The limit below is 65,536
    // characters plus that one, 65,537 in all, out of 5,242,880 in the file.
    EXPECT_TRUE(Shown.startsWith("www") && Shown.endsWith(QChar(0x2026))) << Shown.size();
    EXPECT_LE(Shown.size(), 64 * 1024 + 1);
    // Leaving the row and coming back makes the long description appear a second time, still
    // within the measured time.
    SelectRow(Page(1).Inside().List, 1);
    SelectRow(Page(1).Inside().List, 0);
    EXPECT_LT(Clock.elapsed(), 60000);
    ExpectFileUnchanged(Bytes);
}

TEST_F(HostileFiles, FiveMegabyteOptionName) {
    const std::string Bytes = "---Miscellaneous Options---\r\n{About it.}\r\n{$define " +
                              std::string(5u << 20, 'n') + "}\r\n{end}\r\n";
    OpenOn(Bytes);
    ASSERT_EQ(Page(1).RowCount(), 1);
    // The item keeps all 5,242,880 characters, which Save needs to write the name back, while the
    // list's display text is cut to 1,025. Grabbing the viewport then forces the row to be
    // painted.
    EXPECT_EQ(Page(1).Item(0).Name.size(), 5u << 20);
    EXPECT_EQ(Page(1).Inside().List->model()->index(0, 0).data().toString().size(), 1025);
    (void)Page(1).Inside().List->viewport()->grab();
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(Dialogs.Log.back().Text, "Your Corvala options file has been updated");
    EXPECT_EQ(ReadAll(Path), Bytes);
}

TEST_F(HostileFiles, FolderOrPathThroughAFile) {
    std::filesystem::create_directory(Dir / "folder.inc");
    WriteAll(Dir / "plain", "x");
    // The first path is itself a folder. The second runs through "plain", which is a regular file,
    // so nothing can be created beneath it.
    const std::pair<std::string, std::string> Cases[] = {
        {Dir / "folder.inc", "The options file \"" + (Dir / "folder.inc") + "\" is not a regular file."},
        {Dir / "plain/opts.inc", "Unable to create default options file.\r\n\"" + (Dir / "plain/opts.inc") +
                                     "\": " + ThroughAFileError + "."}};
    for (const auto& [Where, Message] : Cases) {
        StorePath(Where);
        Open();
        EXPECT_TRUE(TabCaptions().empty());
        // Opening on such a path shows no box; the message comes when Save is triggered.
        EXPECT_TRUE(Dialogs.Log.empty());
        Window->Inside().SaveAction->trigger();
        EXPECT_EQ(Dialogs.Log.back(), (FakeDialogs::Shown{"ErrorBox", QString::fromStdString(Message)}));
        // The next pass expects an empty log after opening, so this pass's error must not remain.
        Dialogs.Log.clear();
    }
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "folder.inc"));
    EXPECT_EQ(ReadAll(Dir / "plain"), "x");
}

TEST_F(HostileFiles, PipeChosenAtLoadIsRefusedWithoutWaiting) {
#ifdef _WIN32
    GTEST_SKIP() << "fifos are POSIX; windows_file_tests refuses Windows pipes and devices";
#else
    Open();
    // Opening a fifo for reading normally blocks until a writer appears, and this test has none: a
    // plain open would hang here instead of failing.
    ASSERT_EQ(::mkfifo((Dir / "pipe.inc").c_str(), 0600), 0);
    Dialogs.OpenAnswers.push_back(QString::fromStdString(Dir / "pipe.inc"));
    Window->Inside().LoadAction->trigger();
    EXPECT_EQ(
        Dialogs.Log.back(),
        (FakeDialogs::Shown{"ErrorBox", QString::fromStdString("Cannot open file \"" + (Dir / "pipe.inc") +
                                                               "\". It is not a regular file but a pipe, "
                                                               "socket or device.")}));
    EXPECT_TRUE(TabCaptions().empty());
#endif
}

TEST_F(HostileFiles, SettingsFileThatIsNoFileIsReportedAtStartUp) {
    // Makes a folder at the very path where the settings file belongs.
    std::filesystem::create_directories(SettingsFile());
    Open();
    EXPECT_EQ(Dialogs.Log, (std::vector<FakeDialogs::Shown>{
                               {"ErrorBox", QString::fromStdString("The settings file \"" + SettingsFile() +
                                                                   "\" is not a regular file.")}}));
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(HostileFiles, OutOfMemoryIsToldAsASentence) {
    // Throws the exception directly instead of using up memory; Guarded has to catch it and show
    // the box.
    Guarded(nullptr, [] { throw std::bad_alloc(); });
    EXPECT_EQ(Dialogs.Log, (std::vector<FakeDialogs::Shown>{
                               {"ErrorBox", "There is not enough memory to finish this action."}}));
}

TEST_F(HostileFiles, SettingsFileOfRandomBytes) {
    for (unsigned Seed = 1; Seed <= 3; ++Seed) {
        // The folder must exist before WriteAll can put a file in it.
        std::filesystem::create_directories(SettingsFolder());
        const std::string Bytes = RandomBytes(8192, Seed);
        WriteAll(SettingsFile(), Bytes);
        Open();
        EXPECT_TRUE(Window->isVisible());
        EXPECT_TRUE(TabCaptions().empty());
        Window.reset();
        // Compared after the window is gone: settings that could not be understood are not
        // overwritten on closing.
        EXPECT_EQ(ReadAll(SettingsFile()), Bytes);
    }
}

TEST_F(HostileFiles, UnreadableFileIsReportedAndThePathStays) {
    Path = Dir / "CorvalaOptions.inc";
    WriteAll(Path, ReadAll(FixturePath("SampleOptions.inc")));
    StorePath(Path);
    // Fails the read step of this one path, so the settings file that leads to it can still be
    // read.
    SetFileFaultHook(
        [&](FileStep Step, const std::string& At) { return Step == FileStep::Read && At == Path; });
    Open();
    // Cleared straight after Open so that later reads work and the hook does not outlive the
    // locals it captures by reference.
    SetFileFaultHook(nullptr);
    ASSERT_EQ(Dialogs.Kinds(), std::vector<std::string>{"ErrorBox"});
    EXPECT_TRUE(Dialogs.Log[0].Text.startsWith("Cannot open file \"" + QString::fromStdString(Path) + "\"."));
    // A failed read must not make the window forget which file it was given.
    EXPECT_EQ(Window->IncLocation(), Path);
    EXPECT_TRUE(TabCaptions().empty());
}

} // namespace
