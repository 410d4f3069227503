/*
 * Runs Save, Restore and Load through the window's own actions, then compares the bytes and folder
 * entries left on disk, the message boxes logged in Dialogs and the state of the pages.
 * FileActions prepares the ground: it copies a sample file, keeps its first bytes in Original,
 * stores the path in the settings and only then opens the window, which starts from that stored
 * path. Tests that need another start, such as no path, other line breaks or a link, do these
 * steps themselves in the same order. RestoreAnswers runs one test body over a table of answers.
 * The Paths test needs no window and checks how file names and folders are derived.
 */
#include "AppSupport.h"
#include "WidgetSupport.h"
#include "model/Exception.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// The box that ends a successful Save; on a first Save the message about the default copy comes
// before it.
const QString Updated = "Your Corvala options file has been updated";

// The \r\n and the quotes around the path belong to the expected text, since the log is compared
// for exact equality.
QString DefaultCopyMessage(const std::string& DefPath) {
    return QString::fromStdString(
        "A copy of your original options file has been saved as \"" + DefPath +
        "\".\r\nUse the Restore Options setting to revert your Corvala options file back "
        "to this version");
}

// Changes the first match only. A text that is not there throws, so an expectation built on a
// changed sample file fails loudly instead of comparing with unchanged text.
std::string Replace(std::string Text, const std::string& From, const std::string& To) {
    const std::size_t At = Text.find(From);
    if (At == std::string::npos)
        throw std::runtime_error("not found: " + From);
    return Text.replace(At, From.size(), To);
}

// The search goes on behind the inserted text, so a replacement that contains From is not replaced
// again. Unlike Replace, no match is no error.
std::string ReplaceAll(std::string Text, const std::string& From, const std::string& To) {
    for (std::size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
        Text.replace(At, From.size(), To);
    return Text;
}

class FileActions : public WindowTest {
protected:
    // Original must be read before the window can save, and the path stored before Open, which
    // takes no path itself.
    void OpenFixture(const std::string& Name = "CorvalaOptions.inc") {
        Path = CopyFixture(Name);
        Original = ReadAll(Path);
        StorePath(Path);
        Open();
    }
    // Ticks TraceCalls (row 2 of Debugging) with the space key.
    void TickTraceCalls() {
        Window->Inside().Pages->setCurrentIndex(2);
        // The list needs a current row first, because the space key acts on that row.
        SelectRow(Page(2).Inside().List, 2);
        // Sent straight to the list and handled before sendEvent returns, so the tick needs
        // neither an active window nor a wait.
        QKeyEvent Space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(Page(2).Inside().List, &Space);
    }
    // The expected file after TickTraceCalls, built from Original and not from the disk: one dot
    // removed, every other byte as it was. Original has to be set before this is called.
    std::string Ticked() const { return Replace(Original, "{.$define TraceCalls}", "{$define TraceCalls}"); }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> Names;
        for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path()))
            Names.push_back(Entry.path().filename().string());
        // A directory iterator gives its entries in no fixed order. The sort is by byte value, so
        // capitals come first: "CorvalaOptions.inc" stands before "config".
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    std::string Path;
    // The bytes before the first Save. It does not follow later saves, so it can be compared with
    // the default copy and the first backup.
    std::string Original;
};

TEST_F(FileActions, FirstSaveMakesTheDefaultCopyOnceThenTheBackup) {
    OpenFixture();
    TickTraceCalls();
    Window->Inside().SaveAction->trigger();
    const std::string Def = Dir / "CorvalaOptions.def";
    // Comparing the whole log checks the order of the boxes too, and that no further one was
    // shown.
    EXPECT_EQ(Dialogs.Log, (std::vector<FakeDialogs::Shown>{{"Information", DefaultCopyMessage(Def)},
                                                            {"Information", Updated}}));
    EXPECT_EQ(ReadAll(Path), Ticked());
    EXPECT_EQ(ReadAll(Def), Original);
    EXPECT_EQ(ReadAll(Dir / "CorvalaOptions.bak"), Original);

    // Without this the second Save would be compared with the boxes of both.
    Dialogs.Log.clear();
    // A second, different change makes the three files tell apart: the .def keeps the first bytes,
    // the .bak takes the file as the first Save left it, and the .inc gets the new rows.
    Page(1).Inside().CheckNone->trigger();
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(Dialogs.Log, (std::vector<FakeDialogs::Shown>{{"Information", Updated}}));
    EXPECT_EQ(ReadAll(Def), Original);
    EXPECT_EQ(ReadAll(Dir / "CorvalaOptions.bak"), Ticked());
    // Two options are on in page 1 of the sample, so clearing the page changes exactly these two
    // lines; the TraceCalls tick from the first Save stays.
    EXPECT_EQ(ReadAll(Path),
              Replace(Replace(Ticked(), "{$define SeparateBookkeeping}", "{.$define SeparateBookkeeping}"),
                      "{$define BigSteps}", "{.$define BigSteps}"));
    // The full listing also proves that a Save leaves no temporary file behind.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"CorvalaOptions.bak", "CorvalaOptions.def",
                                                         "CorvalaOptions.inc", "config"}));
}

TEST_F(FileActions, EnterRunsSave) {
    OpenFixture();
    // Puts the focus on the pages as a whole, so that Enter is not pressed on a button.
    Window->Inside().Pages->setFocus();
    QTest::keyClick(Window.get(), Qt::Key_Return);
    ASSERT_FALSE(Dialogs.Log.empty());
    // Only the last box is checked, because this first Save also reports the default copy.
    EXPECT_EQ(Dialogs.Log.back().Text, Updated);
}

TEST_F(FileActions, SaveWithAnEmptyPathCreatesNothing) {
    Open();
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(Dialogs.Log,
              (std::vector<FakeDialogs::Shown>{
                  {"ErrorBox", "Unable to create default options file.\r\nNo options file has been "
                               "chosen, so there is nothing to save."}}));
    // The config entry is there without any Save; no .def or .bak may join it.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"config"}));
}

TEST_F(FileActions, SaveOfAnLfFileChangesOnlyTheTickedLine) {
    Path = CopyFixture();
    const std::string Lf = ReplaceAll(ReadAll(Path), "\r\n", "\n");
    WriteAll(Path, Lf);
    Original = Lf;
    StorePath(Path);
    Open();
    // A Save with nothing ticked must give back the same bytes, so LF breaks are not turned into
    // CR LF.
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(ReadAll(Path), Lf);
    EXPECT_EQ(ReadAll(Dir / "CorvalaOptions.bak"), Lf);

    TickTraceCalls();
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(ReadAll(Path), Ticked());
    // The second Save finds a default copy and leaves it, so it still lacks the tick.
    EXPECT_EQ(ReadAll(Dir / "CorvalaOptions.def"), Lf);
}

TEST_F(FileActions, LineBreaksFollowTheFileAndAMissingFinalBreakStaysMissing) {
    struct Case {
        std::string Before, After;
    };
    const std::string Head = "---Miscellaneous Options---";
    // A file with LF breaks alone keeps them. One CR LF among them, or breaks of CR alone, makes
    // every break CR LF: "\r{$define A}\r" becomes "\r\n{$define A}\r\n". A last line without a
    // break gets none, and an empty file stays empty.
    for (const Case& C :
         {Case{Head + "\n{$define A}\n\n  {.$define B}\n", Head + "\n{$define A}\n\n  {.$define B}\n"},
          Case{Head + "\n{$define A}\n  {.$define B}", Head + "\n{$define A}\n  {.$define B}"},
          Case{Head + "\r\n{$define A}\r\n  {.$define B}\r\n",
               Head + "\r\n{$define A}\r\n  {.$define B}\r\n"},
          Case{Head + "\r{$define A}\r  {.$define B}", Head + "\r\n{$define A}\r\n  {.$define B}"},
          // one CR LF among LF breaks
          Case{Head + "\n{$define A}\r\n  {.$define B}\n", Head + "\r\n{$define A}\r\n  {.$define B}\r\n"},
          Case{"", ""}}) {
        Path = Dir / "breaks.inc";
        WriteAll(Path, C.Before);
        // An existing default copy is never replaced by a Save, so the one from the case before
        // would fail the last check.
        std::filesystem::remove(Dir / "breaks.def");
        StorePath(Path);
        Open();
        Window->Inside().SaveAction->trigger();
        EXPECT_EQ(ReadAll(Path), C.After);
        // Both copies hold the bytes as they were, with breaks not yet converted.
        EXPECT_EQ(ReadAll(Dir / "breaks.bak"), C.Before);
        EXPECT_EQ(ReadAll(Dir / "breaks.def"), C.Before);
    }
}

TEST_F(FileActions, SaveKeepsPermissionBitsAndSymbolicLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "mode bits and symbolic links are POSIX; windows_file_tests keeps the access rules and a "
                    "read-only attribute";
#else
    OpenFixture();
    ::chmod(Path.c_str(), 0640);
    std::filesystem::create_directory(Dir / "links");
    std::filesystem::create_symlink(Path, Dir / "links/current.inc");
    // The window is opened a second time, now by way of the link, so that Save has to write
    // through it.
    StorePath(Dir / "links/current.inc");
    Open();
    TickTraceCalls();
    Window->Inside().SaveAction->trigger();
    // A Save that renamed a new file over the link would leave a regular file here and the target
    // unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "links/current.inc"));
    EXPECT_EQ(std::filesystem::read_symlink(Dir / "links/current.inc"), Path);
    EXPECT_EQ(ReadAll(Path), Ticked());
    // The backup's name comes from the path the window was given, so it stands beside the link,
    // not beside the target.
    EXPECT_EQ(ReadAll(Dir / "links/current.bak"), Original);
    struct stat Info {};
    ASSERT_EQ(::stat(Path.c_str(), &Info), 0);
    // The mask drops the file type from st_mode and leaves the permission bits: 0100640 becomes
    // 0640.
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
#endif
}

TEST_F(FileActions, SaveAfterALoadThatDidNotReadTheFileIsRefused) {
    OpenFixture();
    const std::string Other = Dir / "other.inc";
    WriteAll(Other, "---Debugging Options---\r\n{$define Other}\r\n");
    // Makes just the read of this one file fail; reads of other files go on as usual.
    SetFileFaultHook(
        [&](FileStep Step, const std::string& At) { return Step == FileStep::Read && At == Other; });
    Dialogs.OpenAnswers = {QString::fromStdString(Other)};
    Window->Inside().LoadAction->trigger();
    // Taken away before the Save, so the refusal below comes from the failed Load and not from
    // another injected fault.
    SetFileFaultHook(nullptr);
    ASSERT_EQ(Dialogs.Kinds(), (std::vector<std::string>{"Open", "ErrorBox"}));
    EXPECT_TRUE(Window->Inside().Pages->updatesEnabled()) << "the failed reload left the pages frozen";
    Dialogs.Log.clear();
    Window->Inside().SaveAction->trigger();
    ASSERT_EQ(Dialogs.Kinds(), (std::vector<std::string>{"ErrorBox"}));
    EXPECT_TRUE(Dialogs.Log[0].Text.contains("not loaded"));
    EXPECT_EQ(ReadAll(Other), "---Debugging Options---\r\n{$define Other}\r\n");
    // The refused Save made no .def or .bak, neither for the new file nor for the one open before.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"CorvalaOptions.inc", "config", "other.inc"}));
}

// Restore asks first; only Yes with a default copy there puts it back, and then the program closes.
struct RestoreCase {
    const char* Label;
    bool DefaultCopy; // "default" stands at the default copy's path
    bool Yes;
    // False covers both a No and a Yes that failed; in both the file keeps its bytes and the
    // window stays open.
    bool PutBack;                   // the file is the default copy's bytes and the window is gone
    std::vector<std::string> Shown; // the kinds of box, in order
    bool Fails;                     // the last box says the default copy could not be read
};
CORVALA_PRINT_LABEL(RestoreCase)

class RestoreAnswers : public FileActions, public testing::WithParamInterface<RestoreCase> {};

// For Yes without a default copy the boxes are Warning, then ErrorBox; the file still equals
// Original and the window is visible.
TEST_P(RestoreAnswers, LeaveTheFileAndTheWindowAsTheAnswerSays) {
    const RestoreCase& Case = GetParam();
    OpenFixture();
    if (Case.DefaultCopy)
        WriteAll(Dir / "CorvalaOptions.def", "default");
    Dialogs.YesNoAnswers = {Case.Yes};
    Window->Inside().RestoreAction->trigger();
    EXPECT_EQ(Dialogs.Kinds(), Case.Shown);
    ASSERT_FALSE(Dialogs.Log.empty());
    EXPECT_EQ(Dialogs.Log[0].Text, "Are you sure you want to restore your default options file?\r\n\r\nThe "
                                   "application will automatically shutdown if you do");
    if (Case.Fails) {
        EXPECT_EQ(Dialogs.Log.back(),
                  (FakeDialogs::Shown{
                      "ErrorBox", QString::fromStdString("Failed to restore the default options file.\r\n\"" +
                                                         (Dir / "CorvalaOptions.def") +
                                                         "\": No such file or directory.")}));
    }
    EXPECT_EQ(ReadAll(Path), Case.PutBack ? "default" : Original);
    if (Case.DefaultCopy) {
        EXPECT_EQ(ReadAll(Dir / "CorvalaOptions.def"), "default") << "the default copy stays";
    }
    EXPECT_EQ(Window->isVisible(), !Case.PutBack);
}

// The labels become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, RestoreAnswers,
    testing::Values(RestoreCase{"NoDoesNothing", true, false, false, {"Warning"}, false},
                    RestoreCase{"YesPutsTheDefaultCopyBackAndCloses", true, true, true, {"Warning"}, false},
                    RestoreCase{"YesWithoutDefaultCopyFailsAndTheProgramGoesOn",
                                false,
                                true,
                                false,
                                {"Warning", "ErrorBox"},
                                true}),
    [](const testing::TestParamInfo<RestoreCase>& Info) { return std::string(Info.param.Label); });

TEST_F(FileActions, LoadCancelledChangesNothing) {
    OpenFixture();
    const std::string Settings = ReadAll(SettingsFile());
    // The same address after the Load shows that the pages were not built anew.
    TfmBaseOption* First = &Page(1);
    // No answer was queued for the open dialog, which counts as a cancel.
    Window->Inside().LoadAction->trigger();
    EXPECT_EQ(Dialogs.LastOpen.Title, "Find Corvala options file...");
    EXPECT_EQ(Dialogs.LastOpen.Filter, "*.inc");
    EXPECT_EQ(Dialogs.LastOpen.DefaultSuffix, "inc");
    EXPECT_EQ(Dialogs.LastOpen.InitialName, "CorvalaOptions.inc");
    EXPECT_EQ(Dialogs.LastOpen.InitialFolder.toStdString(), Dir / "");
    EXPECT_EQ(&Page(1), First);
    EXPECT_EQ(ReadAll(SettingsFile()), Settings);
    EXPECT_EQ(Window->IncLocation(), Path);
}

TEST_F(FileActions, LoadOfASecondFileReplacesThePages) {
    OpenFixture();
    const std::string Other = Dir / "other.inc";
    WriteAll(Other, "---Debugging Options---\r\n{$define Other}\r\n---Memory Leak Reporting---\r\n"
                    "  {.$define Leaky}\r\n---Option Grouping---\r\n");
    Dialogs.OpenAnswers = {QString::fromStdString(Other)};
    Window->Inside().LoadAction->trigger();
    EXPECT_EQ(TabCaptions(), (std::vector<std::string>{"Debugging", "Memory Leak Reporting"}));
    // Two pages with options and page 0, which has no frame. The last heading, with nothing under
    // it, gets no tab.
    EXPECT_EQ(Window->Inside().Pages->count(), 3);
    EXPECT_EQ(Window->Inside().Pages->currentIndex(), 1);
    EXPECT_EQ(Page(1).Item(0).Name, "Other");
    EXPECT_EQ(Window->FrameOfPage(0), nullptr);
    EXPECT_EQ(Window->IncLocation(), Other);
    // The Load itself stores the new path; no Save is needed for it.
    EXPECT_NE(ReadAll(SettingsFile()).find("path=" + Other + "\n"), std::string::npos);
}

TEST_F(FileActions, PathThroughARegularFileCreatesNothing) {
    WriteAll(Dir / "plain", "not a folder");
    // A regular file stands where the path needs a folder, so the system refuses the path and the
    // Save must report that.
    StorePath(Dir / "plain/opts.inc");
    Open();
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(Dialogs.Log,
              (std::vector<FakeDialogs::Shown>{
                  {"ErrorBox",
                   QString::fromStdString("Unable to create default options file.\r\n\"" +
                                          (Dir / "plain/opts.inc") + "\": " + ThroughAFileError + ".")}}));
    EXPECT_EQ(ReadAll(Dir / "plain"), "not a folder");
}

TEST(Paths, ExtensionsAndFolders) {
    EXPECT_EQ(ChangeFileExt("/x/CorvalaOptions.inc", ".def"), "/x/CorvalaOptions.def");
    EXPECT_EQ(ChangeFileExt("/x/opts", ".def"), "/x/opts.def");
    // A dot in a folder's name starts no extension, so ".bak" is added at the end.
    EXPECT_EQ(ChangeFileExt("/x.y/opts", ".bak"), "/x.y/opts.bak");
    // Only the last extension is exchanged.
    EXPECT_EQ(ChangeFileExt("/x/opts.inc.txt", ".bak"), "/x/opts.inc.bak");
    EXPECT_EQ(ChangeFileExt("", ".def"), ".def");
    // The folder keeps its closing slash, so a file name can be added directly; a bare name gives
    // an empty folder.
    EXPECT_EQ(ExtractFilePath("/x.y/opts.inc"), "/x.y/");
    EXPECT_EQ(ExtractFilePath("opts.inc"), "");
}

} // namespace
