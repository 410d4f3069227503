#include "AppSupport.h"
#include "app/ChangedOnDiskBar.h"
#include "app/DiskFollower.h"
#include "frames/PageTabs.h"

#include <QDialog>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace std::chrono_literals;

namespace {

// Page 1 row 1, off in the sample file.
const std::string RoundOff = "{.$define RoundToSixteen}";
const std::string RoundOn = "{$define RoundToSixteen}";

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
    const std::size_t At = Text.find(From);
    if (At == std::string::npos)
        throw std::runtime_error("no " + From);
    return Text.replace(At, From.size(), To);
}

class DiskFollow : public ActiveWindowTest {
protected:
    void OpenFixture() {
        ActiveWindowTest::OpenFixture();
        Bar().SetPassingTime(300ms);
        // The watch is set once the window has painted.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Watching(); }, 20000));
    }
    bool Watching() const {
        const auto* Watcher = Window->findChild<QFileSystemWatcher*>();
        return Watcher && Watcher->files().size() == 1;
    }
    ChangedOnDiskBar& Bar() const { return *Window->findChild<ChangedOnDiskBar*>(); }
    ChangedOnDiskBar::Showing Showing() const { return Bar().State(); }
    // A wait that ends as soon as the change is seen; the limit is only for a machine far over its load.
    bool WaitFor(const std::function<bool()>& Done) { return QTest::qWaitFor(Done, 20000); }
    // Long enough for a burst to end and be looked at.
    void Settle() { QTest::qWait(600); }
    bool Round() const { return Page(1).Item(1).Checked; }
    // Another program writes the file: in place, or as editors and version control do, by a rename over it.
    void WriteFromOutside(const std::string& Bytes, bool ByRename) {
        if (!ByRename) {
            WriteAll(Path, Bytes);
            return;
        }
        const std::string Temporary = Dir / "new.tmp";
        WriteAll(Temporary, Bytes);
        // Not std::rename, which on Windows will not replace a file that is there.
        std::filesystem::rename(Temporary, Path);
    }
    int PagesTop() const { return Window->Inside().Pages->geometry().top(); }
};

struct Writer {
    const char* Label;
    bool ByRename;
};
CORVALA_PRINT_LABEL(Writer)

class DiskFollowByWriter : public DiskFollow, public testing::WithParamInterface<Writer> {};

// Nothing unsaved: each change is read in place, where the user was, and a passing line says so.
TEST_P(DiskFollowByWriter, AnUnchangedWindowReadsEachChangeKeepingPageAndRow) {
    OpenFixture();
    const int Top = PagesTop();
    Toggle(3, 2); // and back: steps to undo, but nothing unsaved
    Toggle(3, 2);
    ASSERT_TRUE(Window->Inside().UndoAction->isEnabled());
    const std::string Selected = Page(3).Item(2).Name;

    // An option added above the selected one moves it down a row.
    const std::string First = Replaced(Replaced(Original, RoundOff, RoundOn), "{.$define ReportLeaks}",
                                       "{$define AddedAbove}\r\n{.$define ReportLeaks}");
    WriteFromOutside(First, GetParam().ByRename);
    ASSERT_TRUE(WaitFor([this] { return Round(); }));
    EXPECT_EQ(Window->Inside().Pages->currentIndex(), 3);
    EXPECT_EQ(Page(3).Item(Page(3).SelectedRow()).Name, Selected);
    EXPECT_EQ(Page(3).SelectedRow(), 3);
    EXPECT_EQ(QApplication::focusWidget(), Page(3).Inside().List);
    EXPECT_FALSE(Window->Inside().UndoAction->isEnabled()) << "a new history";
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Reloaded);
    EXPECT_TRUE(Bar().isVisible());
    EXPECT_EQ(Bar().Inside().Text->text(), ChangedOnDiskBar::ReloadedText);
    EXPECT_FALSE(Bar().Inside().Reload->isVisible());
    EXPECT_GT(PagesTop(), Top) << "the line stands above the pages";
    ASSERT_TRUE(WaitFor([this] { return !Bar().isVisible(); })) << "the line goes by itself";
    EXPECT_EQ(PagesTop(), Top);

    // A second change, in place: the watch is on the file that replaced the one it was set on.
    WriteFromOutside(First + "{$define AtTheEnd}\r\n", false);
    ASSERT_TRUE(WaitFor([this] { return Window->Buffer().LoadedText() == ReadAll(Path); }));
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Reloaded);
}

INSTANTIATE_TEST_SUITE_P(, DiskFollowByWriter,
                         testing::Values(Writer{"InPlace", false}, Writer{"ByRename", true}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

// Unsaved rows are never dropped unasked: the bar asks, Reload drops them, Keep leaves them for Save.
TEST_F(DiskFollow, UnsavedRowsGetTheBarWhoseAnswersReloadOrKeep) {
    OpenFixture();
    const int Top = PagesTop();
    Toggle(2, 0);
    WriteAll(Path, Replaced(Original, RoundOff, RoundOn));
    ASSERT_TRUE(WaitFor([this] { return Showing() == ChangedOnDiskBar::Showing::Changed; }));
    EXPECT_FALSE(Round()) << "nothing read yet";
    EXPECT_TRUE(Window->isWindowModified());
    EXPECT_TRUE(Bar().Inside().Reload->isVisible());
    EXPECT_TRUE(Bar().Inside().Keep->isVisible());
    EXPECT_FALSE(Bar().Inside().Dismiss->isVisible());
    EXPECT_GT(PagesTop(), Top);
    EXPECT_TRUE(Dialogs.Log.empty());

    QTest::mouseClick(Bar().Inside().Reload, Qt::LeftButton);
    EXPECT_TRUE(Round());
    EXPECT_FALSE(Window->isWindowModified()) << "the unsaved row was dropped";
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Nothing);
    EXPECT_EQ(PagesTop(), Top);
    EXPECT_TRUE(Dialogs.Log.empty()) << "Reload was the answer; nothing more is asked";

    Toggle(2, 0);
    const std::string Theirs = Replaced(Original, "{$define BigSteps}", "{.$define BigSteps}");
    WriteAll(Path, Theirs);
    ASSERT_TRUE(WaitFor([this] { return Showing() == ChangedOnDiskBar::Showing::Changed; }));
    QTest::mouseClick(Bar().Inside().Keep, Qt::LeftButton);
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Nothing);
    EXPECT_TRUE(Window->isWindowModified());
    EXPECT_TRUE(Round()) << "still the rows as they were";
    EXPECT_EQ(QApplication::focusWidget(), Page(2).Inside().List);
    // The same content again, or the folder changing beside it, does not bring the bar back.
    WriteAll(Path, Theirs);
    WriteAll(Dir / "beside.txt", "x");
    Settle();
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Nothing);

    Dialogs.YesNoAnswers = {true};
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(Dialogs.Log.empty());
    EXPECT_TRUE(Dialogs.Log.front().Text.contains("changed by another program")) << "Save asks";
    EXPECT_EQ(ReadAll(Path), Window->Buffer().LoadedText());
    Settle();
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Nothing) << "our own save is no change";
}

// A file removed or renamed away is told, and followed again when it comes back.
TEST_F(DiskFollow, AFileThatGoesIsToldAndFollowedWhenItComesBack) {
    OpenFixture();
    Toggle(1, 3);
    ASSERT_EQ(std::rename(Path.c_str(), (Dir / "elsewhere.inc").c_str()), 0);
    ASSERT_TRUE(WaitFor([this] { return Showing() == ChangedOnDiskBar::Showing::Gone; }));
    EXPECT_EQ(Bar().Inside().Text->text(), ChangedOnDiskBar::GoneText);
    EXPECT_FALSE(Bar().Inside().Reload->isVisible());
    EXPECT_TRUE(Bar().Inside().Dismiss->isVisible());
    EXPECT_TRUE(Window->isWindowModified()) << "the rows stay";
    QTest::mouseClick(Bar().Inside().Dismiss, Qt::LeftButton);
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Nothing);
    Settle();
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Nothing) << "dismissed stays dismissed";

    WriteAll(Path, Original); // back as it was: nothing to tell
    Settle();
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Nothing);
    std::filesystem::remove(Path);
    ASSERT_TRUE(WaitFor([this] { return Showing() == ChangedOnDiskBar::Showing::Gone; }));
    WriteAll(Path, Replaced(Original, RoundOff, RoundOn)); // back changed, under unsaved rows
    ASSERT_TRUE(WaitFor([this] { return Showing() == ChangedOnDiskBar::Showing::Changed; }));
}

// The tool saves while the window is open: the window reads it, and its own Save keeps both changes.
TEST_F(DiskFollow, AChangeByTheToolIsReadAndTheWindowsSaveKeepsBoth) {
    OpenFixture();
    QProcess Tool;
    Tool.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    Tool.start(CORVALA_CLI, {"set", QString::fromStdString(Path), "RoundToSixteen=on"});
    ASSERT_TRUE(Tool.waitForFinished(10000));
    ASSERT_EQ(Tool.exitCode(), 0) << Tool.readAllStandardError().toStdString();
    ASSERT_TRUE(WaitFor([this] { return Round(); }));
    Toggle(2, 2); // TraceCalls on
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Dialogs.Kinds(), std::vector<std::string>{"Information"}) << "no overwrite question";
    const std::string Saved = ReadAll(Path);
    EXPECT_NE(Saved.find("\n" + RoundOn), std::string::npos);
    EXPECT_NE(Saved.find("\n{$define TraceCalls}"), std::string::npos);
    Settle();
    EXPECT_TRUE(Window->Inside().UndoAction->isEnabled()) << "our own save reloads nothing";
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Nothing);
    // The save put a new file in place; a write into that one is seen too.
    WriteAll(Path, Saved + "{$define Later}\r\n");
    EXPECT_TRUE(WaitFor([this] { return Window->Buffer().LoadedText() == ReadAll(Path); }));
}

// A message box that waits while the file changes, as a real one keeps its own event loop; kept once
// hidden, as the window's menus are.
class BoxThatWaits : public FakeDialogs {
public:
    std::function<void()> WhileOpen;
    bool WarningYesNo(QWidget* Parent, const QString& Text, bool DefaultYes) override {
        Box = std::make_unique<QDialog>(Parent);
        Box->setModal(true);
        Box->show();
        if (WhileOpen)
            WhileOpen();
        Box->hide();
        return FakeDialogs::WarningYesNo(Parent, Text, DefaultYes);
    }
    std::unique_ptr<QDialog> Box;
};

TEST_F(DiskFollow, NothingIsReadWhileADialogIsOpenAndItIsOnceItCloses) {
    OpenFixture();
    BoxThatWaits Box;
    bool ReadMeanwhile = true;
    Box.WhileOpen = [&] {
        WriteAll(Path, Replaced(Original, RoundOff, RoundOn));
        QTest::qWait(800);
        ReadMeanwhile = Round() || Showing() != ChangedOnDiskBar::Showing::Nothing;
    };
    Window->Inside().RestoreAction->trigger(); // its question is answered No
    ASSERT_EQ(Box.Kinds(), std::vector<std::string>{"Warning"});
    EXPECT_FALSE(ReadMeanwhile);
    ASSERT_TRUE(WaitFor([this] { return Round(); }));
    EXPECT_EQ(Showing(), ChangedOnDiskBar::Showing::Reloaded);

    // The same with the list's menu open.
    const QPointer<QMenu> Menu = Page(1).Inside().Menu; // a reload would take it away
    Menu->popup(Page(1).Inside().List->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == Menu; }));
    WriteAll(Path, Original);
    Settle();
    EXPECT_TRUE(Round()) << "not read while the menu is open";
    ASSERT_TRUE(Menu);
    Menu->close();
    EXPECT_TRUE(WaitFor([this] { return !Round(); }));
}

} // namespace
