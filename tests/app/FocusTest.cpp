/*
 * Checks which widget holds the keyboard focus once pages are built, switched or left with Esc.
 * The tests drive a real window with key presses, clicks and hand-made drop events, then compare
 * the focus widget with the list of the current page, or press Space and see whether the selected
 * row toggles. Where the way there matters as well as the end, a FocusTrail made just before the
 * action records the focus changes, so that even a brief stop on another widget fails the
 * comparison.
 */
#include "AppSupport.h"
#include "app/Find.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <functional>

namespace {

// Every widget that took the focus, in order, from the moment it is made.
class FocusTrail {
public:
    FocusTrail() {
        QObject::connect(qApp, &QApplication::focusChanged, &Guard,
                         [this](QWidget*, QWidget* Now) { Taken.push_back(Now); });
    }
    // A null entry means the focus left the application's widgets, because focusChanged then
    // passes a null new widget.
    std::vector<QWidget*> Taken;

private:
    // Context object of the connection, declared after Taken so that it is destroyed first: the
    // lambda is disconnected while the vector it writes to still exists.
    QObject Guard;
};

class Focus : public ActiveWindowTest {
protected:
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    void Activate() {
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    QWidget* ShownList() const { return Page(Window->Inside().Pages->currentIndex()).Inside().List; }
    // Space at once ticks the row that looks selected.
    void ExpectSpaceTicksTheSelectedRow(const std::string& Route) {
        ASSERT_EQ(QApplication::focusWidget(), ShownList()) << Route;
        TfmBaseOption& Shown = Page(Window->Inside().Pages->currentIndex());
        const int Row = Shown.SelectedRow();
        // Stops before Item(Row) is asked for a negative row when nothing is selected.
        ASSERT_GE(Row, 0) << Route;
        const bool Before = Shown.Item(Row).Checked;
        Press(Qt::Key_Space);
        EXPECT_NE(Shown.Item(Row).Checked, Before) << Route;
    }
    // Sends the drag enter and then the drop, the order a real drag has. Data can live on the
    // stack because sendEvent returns after the event is handled; processEvents then runs whatever
    // the drop left queued, before the caller looks at the focus.
    void DropFile(const std::string& File) {
        QMimeData Data;
        Data.setUrls({QUrl::fromLocalFile(QString::fromStdString(File))});
        const QPoint At = Window->rect().center();
        QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &Enter);
        QDropEvent Dropped(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &Dropped);
        QApplication::processEvents();
    }
};

TEST_F(Focus, WheneverPagesAreBuiltTheShownListHasTheKeys) {
    struct Route {
        const char* Label;
        std::function<void()> Run;
    };
    const Route Routes[] = {
        {"start with the remembered file", [this] { OpenFixture(); }},
        {"start with a file argument",
         [this] {
             Window = std::make_unique<TfrmMain>(nullptr, CopyFixture("Given.inc"));
             Window->show();
             Activate();
             WaitForStart(*Window);
         }},
        {"Load in an empty window",
         [this] {
             Open();
             Activate();
             Dialogs.OpenAnswers = {QString::fromStdString(CopyFixture())};
             Press(Qt::Key_O, Qt::ControlModifier);
         }},
        {"F5 on the third page",
         [this] {
             OpenFixture();
             Window->Inside().Pages->setCurrentIndex(3);
             // Takes the focus off the list, so the route passes only if F5 brings it back.
             Window->Inside().Save->setFocus();
             Press(Qt::Key_F5);
             EXPECT_EQ(Window->Inside().Pages->currentIndex(), 3);
         }},
        {"a drop on an empty window",
         [this] {
             Open();
             Activate();
             DropFile(CopyFixture("Dropped.inc"));
         }},
    };
    for (const Route& R : Routes) {
        Dialogs.Log.clear();
        R.Run();
        ExpectSpaceTicksTheSelectedRow(R.Label);
        // An empty log passes, and so does exactly one Open dialog, which the Load route needs; an
        // error box or a second dialog fails.
        EXPECT_TRUE(Dialogs.Log.empty() || Dialogs.Kinds() == std::vector<std::string>{"Open"}) << R.Label;
        Window.reset();
        // Without this the next route could start with the file this one remembered, and the
        // "empty window" routes would not be empty. The window goes first, so nothing it might
        // write on closing survives.
        std::filesystem::remove_all(SettingsFolder());
    }
}

TEST_F(Focus, AnEmptyWindowGivesTheKeysToLoadNotSave) {
    Open();
    Activate();
    EXPECT_EQ(QApplication::focusWidget(), Window->Inside().Load);
    Dialogs.OpenAnswers = {QString::fromStdString(Dir / "missing.inc")}; // cannot be read
    Window->Inside().Load->click();
    EXPECT_EQ(QApplication::focusWidget(), Window->Inside().Load);
}

TEST_F(Focus, PageChangesGoStraightFromListToList) {
    OpenFixture();
    PageTabs* Pages = Window->Inside().Pages;
    struct Change {
        const char* Label;
        std::function<void()> Run;
        // Index expected after Run. The changes build on each other: from page 1 to 2, 3, 2, 1 and
        // then 4.
        int Page;
    };
    const Change Changes[] = {
        {"Ctrl+Tab", [&] { Press(Qt::Key_Tab, Qt::ControlModifier); }, 2},
        {"Ctrl+PgDn", [&] { Press(Qt::Key_PageDown, Qt::ControlModifier); }, 3},
        {"Ctrl+PgUp", [&] { Press(Qt::Key_PageUp, Qt::ControlModifier); }, 2},
        {"Ctrl+Shift+Tab", [&] { Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }, 1},
        {"a click on a tab",
         [&] { QTest::mouseClick(Pages->tabRow(), Qt::LeftButton, {}, Pages->tabRect(4).center()); }, 4},
    };
    for (const Change& C : Changes) {
        ASSERT_EQ(QApplication::focusWidget(), ShownList()) << C.Label;
        FocusTrail Trail;
        C.Run();
        EXPECT_EQ(Pages->currentIndex(), C.Page) << C.Label;
        // The trail must hold the new page's list and nothing else; passing through the tab row or
        // a button would add an entry.
        EXPECT_EQ(Trail.Taken, std::vector<QWidget*>{ShownList()}) << C.Label;
    }
}

TEST_F(Focus, EscFromTheFindBarGoesBackWithoutPassingAButton) {
    OpenFixture();
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Window->Inside().Find->Inside().Field, "tracecalls");
    ASSERT_EQ(Window->Inside().Pages->currentIndex(), 2);
    FocusTrail Trail;
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Window->Inside().Find->isVisible());
    EXPECT_EQ(Trail.Taken, std::vector<QWidget*>{ShownList()});
    ExpectSpaceTicksTheSelectedRow("after Esc");

    // Second half: with the settings gone no file is opened, so there is no list to return to and
    // Esc must hand the focus to Load.
    Window.reset();
    std::filesystem::remove_all(SettingsFolder());
    Open();
    Activate();
    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), Window->Inside().Find->Inside().Field);
    FocusTrail Empty;
    Press(Qt::Key_Escape);
    EXPECT_EQ(Empty.Taken, std::vector<QWidget*>{Window->Inside().Load}) << "never the hidden tab row";
}

} // namespace
