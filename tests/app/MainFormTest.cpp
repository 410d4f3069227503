/*
 * Drives the main window through its widgets, keys and actions, then checks what a user would
 * meet: tabs, hint, descriptions, dialogs and files on disk. The window takes its path and groups
 * from the settings when it opens, so a test writes its options file and settings before calling
 * Open(). Dialogs are faked: answers are queued beforehand, and what was shown is read from a log
 * in order. The help tests replace the system's opener with a script on PATH and steer it through
 * marker files in the test's folder. The last test checks the error text function without a
 * window.
 */
#include "AppSupport.h"
#include "WidgetSupport.h"
#include "platform/FileIo.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#ifndef _WIN32
#include <fcntl.h>
#endif
#include <functional>
#include <optional>
#include <set>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const std::vector<std::string> FixtureTabs = {"Miscellaneous", "Debugging", "Memory Leak Reporting",
                                              "Instruction Set", "Memory Manager Sharing"};

TEST_F(WindowTest, FirstStartCreatesTheFolderButNotTheFile) {
    Open();
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFolder()));
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    EXPECT_TRUE(Window->Inside().FileField->text().isEmpty());
    EXPECT_TRUE(TabCaptions().empty());
    // The one page counted is the raw-text page, which TabCaptions() leaves out.
    EXPECT_EQ(Window->Inside().Pages->count(), 1);
    EXPECT_FALSE(Window->Inside().EmptyHint->isHidden());
    EXPECT_EQ(Window->Inside().EmptyHint->text(), "Load an options file to begin");
    // rect() starts at 0,0, so this holds when the hint fills the page control in that control's
    // own coordinates.
    EXPECT_EQ(Window->Inside().EmptyHint->geometry(), Window->Inside().Pages->rect());
    EXPECT_TRUE(Dialogs.Log.empty());
    EXPECT_EQ(Window->windowTitle(), "Corvala Options[*]"); // shown without the marker while unchanged
    EXPECT_FALSE(Window->isWindowModified());
}

TEST_F(WindowTest, StoredPathOpensTheFileOnItsFirstPage) {
    StorePath(CopyFixture());
    Open();
    EXPECT_EQ(TabCaptions(), FixtureTabs);
    // Index 1 is the first option page, as 0 is the raw text.
    EXPECT_EQ(Window->Inside().Pages->currentIndex(), 1);
    EXPECT_EQ(Page(1).GroupName(), "Miscellaneous");
    EXPECT_EQ(Page(1).SelectedRow(), 0);
    EXPECT_EQ(
        Page(1).Inside().Description->toPlainText().toStdString(),
        "Keep the allocator's bookkeeping in a separate block so that it never shares a cache line with user "
        "data.");
    EXPECT_EQ(Page(5).RowCount(), 3);
    EXPECT_TRUE(Page(5).Item(1).Nested);
    EXPECT_TRUE(Window->Inside().EmptyHint->isHidden());
    EXPECT_TRUE(Dialogs.Log.empty());
}

TEST_F(WindowTest, NestedRowShowsItsOwnComment) {
    StorePath(CopyFixture());
    Open();
    // Without this the test could pass on an ordinary row and say nothing about nested ones.
    ASSERT_TRUE(Page(1).Item(2).Nested);
    SelectRow(Page(1).Inside().List, 2);
    EXPECT_EQ(Page(1).Inside().Description->toPlainText().toStdString(),
              "Round large requests to a page instead. Only read when RoundToSixteen is defined.");
}

TEST_F(WindowTest, TabCaptionShowsAnAmpersandAndItsTooltipTheWholeName) {
    WriteAll(Dir / "amp.inc", "---Salt & Pepper Options---\r\n{$define Salted}\r\n---End---\r\n");
    std::filesystem::create_directories(SettingsFolder());
    // Written by hand because the group has to be declared as well: its [OptionName] key is the
    // text between the dashes in the options file, and the delimiter is the line that ends the
    // last group.
    WriteAll(SettingsFile(), "[General]\npath=" + (Dir / "amp.inc") +
                                 "\n[OptionName]\nSalt & Pepper Options=\n[Delimiter]\nText=---End---\n");
    Open();
    ASSERT_EQ(Window->Inside().Pages->count(), 2);
    EXPECT_EQ(Window->Inside().Pages->tabText(1), "Salt && Pepper"); // shown as one "&", no mnemonic
    EXPECT_EQ(Window->Inside().Pages->tabToolTip(1), "Salt & Pepper");
    EXPECT_EQ(Page(1).Item(0).Name, "Salted");
    // Read aloud with its unsaved mark, still as one "&".
    Page(1).Inside().CheckNone->trigger();
    // Child 1 is the tab at index 1, so the raw-text tab counts as child 0 although it is not
    // shown.
    QAccessibleInterface* Tabs = QAccessible::queryAccessibleInterface(Window->Inside().Pages->tabRow());
    ASSERT_TRUE(Tabs);
    EXPECT_EQ(Tabs->child(1)->text(QAccessible::Name).toStdString(), "Salt & Pepper, not saved");
}

TEST_F(WindowTest, StoredPathThatIsNotUtf8LoadsAndSavesUnderItsOwnBytes) {
#ifdef _WIN32
    GTEST_SKIP()
        << "Windows names are UTF-16: a stored path is UTF-8 there, and bytes that are not name no file";
#endif
    // The byte E9 opens a three-byte sequence in UTF-8, and the dot after it cannot continue one,
    // so the name is not valid UTF-8. Decoding it to text and encoding it again would give a
    // different name.
    const std::string Path = CopyFixture("caf\xe9.inc");
    StorePath(Path);
    Open();
    EXPECT_EQ(TabCaptions(), FixtureTabs);
    EXPECT_EQ(Window->IncLocation(), Path);
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(Dialogs.Kinds(), (std::vector<std::string>{"Information", "Information"}));
    // A set, because a directory is listed in no particular order. Comparing the whole listing
    // also catches a file written under a converted name, which would appear as an extra entry
    // beside the expected ones.
    std::set<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path()))
        Names.insert(Entry.path().filename().string());
    EXPECT_EQ(Names, (std::set<std::string>{"caf\xe9.inc", "caf\xe9.def", "caf\xe9.bak", "config"}));
}

// Whatever leads there, the raw-text page never shows, and an option page is current while there is one.
TEST_F(WindowTest, RawTextPageNeverShows) {
    const std::string Plain = Dir / "plain.inc";
    WriteAll(Plain, "no groups here\r\n");
    const std::string Unreadable = Dir / "locked.inc";
    WriteAll(Unreadable, "---Debugging Options---\r\n{$define Locked}\r\n");
    struct Step {
        const char* Label;
        std::function<void(TfrmMain&)> Run;
        int Current; // expected page, -1 for any
    };
    // The returned function runs long after this call has ended, so it takes the key and modifiers
    // by value.
    const auto Key = [](Qt::Key K, Qt::KeyboardModifiers Mods) {
        return [=](TfrmMain& W) { QTest::keyClick(W.Inside().Pages, K, Mods); };
    };
    // The steps share one window and run in order, each starting from the page the one before
    // left. From page 5, Ctrl+Tab passes over 0 to reach 1, and Ctrl+Shift+Tab goes from 1 back to
    // 5. The two loads come last because they leave no option page, so 0 is the only index left to
    // them.
    const std::vector<Step> Steps = {
        {"the last page", [](TfrmMain& W) { W.Inside().Pages->setCurrentIndex(5); }, 5},
        {"Ctrl+Tab from the last page", Key(Qt::Key_Tab, Qt::ControlModifier), 1},
        {"Ctrl+Shift+Tab from the first page", Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier),
         5},
        {"set to the raw page from code", [](TfrmMain& W) { W.Inside().Pages->setCurrentIndex(0); }, 1},
        {"a reload",
         [](TfrmMain& W) {
             W.ClearOptionPages();
             W.ReloadOptions();
         },
         1},
        {"a file without groups after one with groups", [](TfrmMain& W) { W.Inside().LoadAction->trigger(); },
         0},
        {"a Load that fails once the pages are cleared",
         [](TfrmMain& W) { W.Inside().LoadAction->trigger(); }, 0},
    };
    StorePath(CopyFixture());
    // Each Load takes the next answer, so the order here must match the two Load steps: first the
    // file without groups, then the one that cannot be read.
    Dialogs.OpenAnswers = {QString::fromStdString(Plain), QString::fromStdString(Unreadable)};
    Open();
    // Fails the reading of locked.inc alone, by comparing the path, so that the other files still
    // load.
    SetFileFaultHook(
        [&](FileStep S, const std::string& At) { return S == FileStep::Read && At == Unreadable; });
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Label);
        S.Run(*Window);
        // Lets queued events run first, so that a page change made late is seen as well.
        QApplication::processEvents();
        EXPECT_EQ(Window->Inside().Pages->currentIndex(), S.Current);
        EXPECT_FALSE(Window->Inside().RawText->isVisible());
    }
    // The hook refers to this test's local variables and must be gone before they are. The loop
    // uses EXPECT rather than ASSERT, so a failed step still gets here.
    SetFileFaultHook(nullptr);
}

TEST_F(WindowTest, ListKeepsItsSelectionUnderCtrl) {
    StorePath(CopyFixture());
    Open();
    QListView* List = Page(1).Inside().List;
    List->setFocus();
    List->setCurrentIndex(List->model()->index(1, 0));
    // In a Qt list with single selection, Ctrl with Space or a click normally deselects the
    // current row, which would leave the page with no row to describe.
    QTest::keyClick(List, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Page(1).SelectedRow(), 1) << "Ctrl+Space";
    const QRect Row = List->visualRect(List->model()->index(1, 0));
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::ControlModifier, Row.center() + QPoint(40, 0));
    EXPECT_EQ(Page(1).SelectedRow(), 1) << "Ctrl+click";
    // Read after the two Ctrl steps, so that whatever they did to the box does not count and the
    // plain Space is judged alone.
    const bool Before = Page(1).Item(1).Checked;
    QTest::keyClick(List, Qt::Key_Space);
    EXPECT_NE(Page(1).Item(1).Checked, Before) << "Space still toggles the selected row";
}

TEST_F(WindowTest, StoredPathOfADeletedFileShowsThePathOnly) {
    // No such file is created here. The path is still kept and shown, with no pages and no error.
    StorePath(Dir / "gone.inc");
    Open();
    EXPECT_EQ(Window->IncLocation(), Dir / "gone.inc");
    EXPECT_TRUE(TabCaptions().empty());
    EXPECT_TRUE(Dialogs.Log.empty());
}

TEST_F(WindowTest, SettingsWithoutPathLeaveThePathEmpty) {
    std::filesystem::create_directories(SettingsFolder());
    WriteAll(SettingsFile(), "[OptionName]\nMiscellaneous Options=\n");
    Open();
    EXPECT_TRUE(Window->Inside().FileField->text().isEmpty());
    EXPECT_TRUE(TabCaptions().empty());
}

TEST_F(WindowTest, FileWithoutGroupsGivesNoTabsAndWritesTheDefaultList) {
    WriteAll(Dir / "plain.inc", "nothing to see\r\n{$define Lonely}\r\n");
    StorePath(Dir / "plain.inc");
    // Replaces the settings StorePath() has just written, leaving no [OptionName] section, so that
    // the default groups have to be written by the program.
    WriteAll(SettingsFile(), "[General]\npath=" + (Dir / "plain.inc") + "\n");
    Open();
    EXPECT_TRUE(TabCaptions().empty());
    EXPECT_FALSE(Window->Inside().EmptyHint->isHidden());
    // The text is loaded even though no group was found in it: two lines, each ended by CR LF.
    EXPECT_EQ(Window->Buffer().LineCount(), 2u);
    EXPECT_NE(ReadAll(SettingsFile()).find("[OptionName]\nMiscellaneous Options=\n"), std::string::npos);
    // The page area tells what was looked for, in which file, and where the groups are set.
    const QString Hint = Window->Inside().EmptyHint->text();
    for (const QString& Part :
         {QString("plain.inc"), QString("{---Miscellaneous Options---}"),
          QString("{---Memory Manager Sharing Options---}"), QString("[OptionName]"),
          QString::fromStdString(SettingsFile()), QString("The settings file and groups")})
        EXPECT_TRUE(Hint.contains(Part)) << Part.toStdString() << " in " << Hint.toStdString();
    EXPECT_FALSE(Hint.contains("Load an options file to begin"));

    // Cleared for a file that has groups, the hint says the first thing again once no file is open.
    Window->ClearOptionPages();
    EXPECT_EQ(Window->Inside().EmptyHint->text(), "Load an options file to begin");
}

TEST_F(WindowTest, SettingsFolderThatCannotBeMadeIsReportedAndTheWindowOpens) {
    std::filesystem::create_directories(Dir / "config");
    // An ordinary file under the folder's name makes creating the folder fail without any change
    // of permissions.
    WriteAll(Dir / "config/Tarnwick", "a file where the folder should be");
    Open();
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    // SettingsFolder() ends in a separator, which the message leaves out; hence the last character
    // is cut off.
    EXPECT_EQ(Dialogs.Log[0],
              (FakeDialogs::Shown{
                  "ErrorBox", QString::fromStdString("Unable to create directory to store local "
                                                     "settings\r\n" +
                                                     SettingsFolder().substr(0, SettingsFolder().size() - 1) +
                                                     "\r\nNot a directory.")}));
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(TabCaptions().empty());
}

TEST_F(WindowTest, FileRowIsLaidOutBetweenLabelAndButtonAndFollowsTheAnchors) {
    Open();
    const QRect Label = Window->Inside().FileLabel->geometry();
    const QRect Edit = Window->Inside().FileField->geometry();
    const QRect Load = Window->Inside().Load->geometry();
    // Left plus width is used because QRect::right() is one less than that. The gap then comes out
    // as the plain 6 pixels.
    EXPECT_EQ(Edit.left(), Label.left() + Label.width() + 6);
    EXPECT_EQ(Edit.left() + Edit.width() + 6, Load.left());
    EXPECT_EQ(Load.top(), 7);
    EXPECT_EQ(Window->size(), QSize(626, 366));
    // minimumSize() leaves out the frame, so the frame's size is added before comparing with 580
    // by 330.
    EXPECT_EQ(Window->minimumSize() + (Window->frameGeometry().size() - Window->size()), QSize(580, 330))
        << "the smallest size is the whole window's";

    // 100 more each way than 626 by 366. Save is held at the right and bottom, so it moves from
    // 462,333 to 562,433; Help is held at the left and moves down only; the pages stay at 8,37 and
    // grow from 610 by 290 to 710 by 390.
    Window->resize(726, 466);
    QApplication::processEvents();
    EXPECT_EQ(Window->Inside().Save->geometry(), QRect(562, 433, 75, 25));
    EXPECT_EQ(Window->Inside().Help->geometry(), QRect(8, 433, 75, 25));
    EXPECT_EQ(Window->Inside().Pages->geometry(), QRect(8, 37, 710, 390));
    EXPECT_EQ(Window->Inside().FileField->width(), Edit.width() + 100);
    EXPECT_EQ(Window->Inside().Load->geometry().left(), Load.left() + 100);
}

TEST_F(WindowTest, CaptionsHintsAndDefaultButton) {
    StorePath(
        CopyFixture()); // with a page, whose list has the focus: an empty window's Load would be default
    Open();
    EXPECT_EQ(Window->Inside().FileLabel->text(), "Corvala &Option File:");
    EXPECT_EQ(Window->Inside().Load->text(), "&Load");
    EXPECT_EQ(Window->Inside().Load->toolTip(), "Load options file (Ctrl+O)");
    EXPECT_EQ(Window->Inside().Save->text(), "&Save");
    EXPECT_EQ(Window->Inside().Save->toolTip(), "Save your changes (Ctrl+S)");
    EXPECT_EQ(Window->Inside().Restore->toolTip(), "Restore to the your original Corvala options file");
    EXPECT_EQ(Window->Inside().Help->toolTip(), "Displays the help file (F1)");
    EXPECT_EQ(Window->Inside().Close->text(), "Close");
    EXPECT_TRUE(Window->Inside().Save->isDefault());
    EXPECT_FALSE(Window->Inside().FileField->isEnabled());
    EXPECT_FALSE(Window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Window->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(WindowTest, TabSwitchSelectsTheFirstRowOnlyWhenNoneIsSelected) {
    StorePath(CopyFixture());
    Open();
    // Sets up both cases before either page is shown: page 2 has no selection and should get row
    // 0, while page 3 has row 2 and should keep it.
    Page(2).Inside().List->clearSelection();
    SelectRow(Page(3).Inside().List, 2);
    Window->Inside().Pages->setCurrentIndex(2);
    EXPECT_EQ(Page(2).SelectedRow(), 0);
    EXPECT_FALSE(Page(2).Inside().Description->toPlainText().isEmpty());
    Window->Inside().Pages->setCurrentIndex(3);
    EXPECT_EQ(Page(3).SelectedRow(), 2);
}

TEST_F(WindowTest, EscapeClosesWithoutAQuestion) {
    StorePath(CopyFixture());
    Open();
    // Changes rows without saving, so there is something a closing window could ask about. The
    // comparison with the fixture at the end shows that nothing was written.
    Page(1).Inside().CheckAll->trigger();
    QTest::keyClick(Window.get(), Qt::Key_Escape);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(Dialogs.Log.empty());
    EXPECT_EQ(ReadAll(Dir / "CorvalaOptions.inc"), ReadAll(FixturePath("SampleOptions.inc")));
}

#ifdef _WIN32
// A plain TEST, since the fixture class of this name is defined only for the other platforms.
TEST(HelpViewer, HelpOpensTheCompiledHelpBesideTheProgramOrSaysWhereItIsMissing) {
    GTEST_SKIP()
        << "the fake viewer is a shell script named xdg-open on PATH; Windows opens help by its file type";
}
#else
// What the program writes to its standard output and error goes to File while this lives.
class TerminalCatcher {
public:
    explicit TerminalCatcher(const std::string& File) {
        // Text still buffered belongs to the old outputs and has to leave before they are
        // replaced.
        std::fflush(nullptr);
        // Both outputs share this one open file and therefore one write position, so neither
        // overwrites the other. Redirecting the descriptors themselves also catches child
        // processes, which inherit them.
        const int Caught = ::open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(Caught, 1);
        ::dup2(Caught, 2);
        ::close(Caught);
    }
    ~TerminalCatcher() {
        // Sends what was buffered meanwhile to the file; after the next two calls it would go to
        // the terminal.
        std::fflush(nullptr);
        ::dup2(Saved[0], 1);
        ::dup2(Saved[1], 2);
        ::close(Saved[0]);
        ::close(Saved[1]);
    }
    // A copy would restore and close the same two saved descriptors a second time.
    TerminalCatcher(const TerminalCatcher&) = delete;
    TerminalCatcher& operator=(const TerminalCatcher&) = delete;

private:
    // Filled before the constructor's body runs, so these still refer to the original outputs when
    // 1 and 2 are redirected.
    int Saved[2] = {::dup(1), ::dup(2)};
};

// The help opens through a stand-in for xdg-open on the path, which logs its argument, talks on both
// outputs, and stays open as a viewer would until told to end (or fails at once, as xdg-open does when
// no tool takes the file).
class HelpViewer : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        OldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::filesystem::create_directories(Dir / "bin");
        // Each start adds one line to "opened". The script then exits with 4 if "fail" exists, and
        // otherwise waits until "end" exists, so a test controls it by creating and removing these
        // files.
        WriteAll(Dir / "bin/xdg-open", "#!/bin/sh\n"
                                       "echo \"$1\" >> '" +
                                           Dir / "opened" +
                                           "'\n"
                                           "echo viewer noise; echo viewer noise >&2\n"
                                           "[ -e '" +
                                           Dir / "fail" +
                                           "' ] && exit 4\n"
                                           "while [ ! -e '" +
                                           Dir / "end" + "' ]; do sleep 0.05; done\n");
        // Without the execute permission the search along PATH would pass the script over. The
        // test's folder is then put first, ahead of any real xdg-open.
        std::filesystem::permissions(Dir / "bin/xdg-open", std::filesystem::perms::owner_all);
        ::setenv("PATH", (Dir / "bin:" + OldPath).c_str(), 1);
    }
    void TearDown() override {
        // Releases a script still in its loop. It has to end before PATH is put back and the base
        // class cleans up, as it keeps looking for its marker in the test's folder.
        WriteAll(Dir / "end", "");
        WaitForViewerToEnd();
        ::setenv("PATH", OldPath.c_str(), 1);
        WindowTest::TearDown();
    }
    std::size_t Opened() const {
        if (!std::filesystem::exists(Dir / "opened"))
            return 0;
        const std::string Log = ReadAll(Dir / "opened");
        // One line per start, so counting line ends counts the viewers started.
        return static_cast<std::size_t>(std::count(Log.begin(), Log.end(), '\n'));
    }
    bool WaitForViewerToEnd() const {
        // The running viewer is a QProcess below the window, and its disappearance is the sign
        // that it ended. Gives true at once without a window, and false if the viewer is still
        // there after 5 seconds.
        return !Window || QTest::qWaitFor([&] { return Window->findChild<QProcess*>() == nullptr; }, 5000);
    }
    std::string OldPath;
};

TEST_F(HelpViewer, HelpOpensTheCompiledHelpBesideTheProgramOrSaysWhereItIsMissing) {
    Open();
    const std::string Help = Window->HelpFile();
    ASSERT_EQ(Help, QCoreApplication::applicationFilePath().toStdString() + ".chm");
    // The help file lies beside the test program and not in the test's folder, so the test has to
    // create and remove it itself.
    std::filesystem::remove(Help);
    Window->Inside().Help->click();
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(
        Dialogs.Log[0],
        (FakeDialogs::Shown{"Error", QString::fromStdString("Unable to locate the help file\r\n  " + Help)}));
    EXPECT_EQ(Opened(), 0u);

    // The viewer's talk goes nowhere: not to the terminal the program was started from.
    WriteAll(Help, "help");
    // The optional allows the outputs to be restored in mid-test by reset(), and an early return
    // restores them too. It is built in place because the class cannot be copied or moved.
    std::optional<TerminalCatcher> Terminal(std::in_place, Dir / "terminal");
    Window->Inside().Help->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Opened() == 1; }, 5000));
    Window->Inside().Help->click(); // the viewer is still open: no second one
    Window->Inside().Help->click();
    // Time for a wrongly started second viewer to write its line; without the wait the count could
    // be read too early.
    QTest::qWait(200);
    EXPECT_EQ(Opened(), 1u);
    WriteAll(Dir / "end", "");
    // The viewer must have ended before the outputs are restored and the file is read, or some of
    // its talk could be missed.
    ASSERT_TRUE(WaitForViewerToEnd());
    Terminal.reset();
    EXPECT_EQ(ReadAll(Dir / "terminal").find("viewer noise"), std::string::npos);
    EXPECT_EQ(ReadAll(Dir / "opened"), "file://" + Help + "\n");
    EXPECT_EQ(Dialogs.Log.size(), 1u);

    // Closed, the viewer is started again by the next press.
    Window->Inside().Help->click();
    // "end" still exists from before, so this viewer logs its start and finishes without waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Opened() == 2; }, 5000));
    ASSERT_TRUE(WaitForViewerToEnd());
    std::filesystem::remove(Dir / "end");

    // No tool takes the file, or there is no xdg-open at all: the user is told what is needed.
    WriteAll(Dir / "fail", "");
    Window->Inside().Help->click();
    // The failure is known once the script has exited with 4. The next press then fails in another
    // way: PATH names a folder that does not exist, so no program is found to start.
    ASSERT_TRUE(WaitForViewerToEnd());
    ::setenv("PATH", (Dir / "nowhere").c_str(), 1);
    Window->Inside().Help->click();
    // Removed ahead of the checks, so that a failed ASSERT does not leave it beside the program.
    std::filesystem::remove(Help);
    ASSERT_EQ(Dialogs.Log.size(), 3u);
    // Entry 0 is the message about the missing help file; 1 and 2 come from the failing tool and
    // the absent one.
    for (std::size_t I : {1u, 2u}) {
        EXPECT_EQ(Dialogs.Log[I].Kind, "Error");
        EXPECT_TRUE(Dialogs.Log[I].Text.startsWith(
            QString::fromStdString("Unable to open the help file\r\n  " + Help)));
        EXPECT_TRUE(Dialogs.Log[I].Text.contains("viewer for .chm files, such as xchm"));
    }
}
#endif

// What counts is whether the last character's code is above that of the dot, 2E. A slash is 2F,
// just above, so "/config/" gets a dot; "!" is 21 and ")" is 29, so those texts stay as they are,
// as does one already ending in a dot. Empty text has no last character and stays empty.
TEST(ErrorBox, DotIsAddedAfterCharactersThatSortAfterADot) {
    EXPECT_EQ(ErrorBoxText("Unable to create backup file"), "Unable to create backup file.");
    EXPECT_EQ(ErrorBoxText("Ends with a dot."), "Ends with a dot.");
    EXPECT_EQ(ErrorBoxText("C:\\folder\\"), "C:\\folder\\.");
    EXPECT_EQ(ErrorBoxText("code 7"), "code 7.");
    EXPECT_EQ(ErrorBoxText("/config/"), "/config/.");
    EXPECT_EQ(ErrorBoxText("Really!"), "Really!");
    EXPECT_EQ(ErrorBoxText("(quoted)"), "(quoted)");
    EXPECT_EQ(ErrorBoxText(""), "");
}

} // namespace
