/*
 * Works the window by keyboard alone and checks focus, page, selection, dialogs and the saved
 * file. The tests start from OpenFixture, which leaves the focus in the list of page 1, and send
 * keys through Press to whatever has the focus, so the order of the presses matters. Others look
 * at the key assignments themselves, at where the popup opens, and at what the accessibility
 * interface reports for a row.
 */
#include "AppSupport.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <functional>
#include <map>

namespace {

class Keyboard : public ActiveWindowTest {};

// Changes the first occurrence only. A missing From is recorded as a failure and Text comes back
// unchanged; EXPECT is used because ASSERT cannot return from a function that yields a value.
std::string Replace(std::string Text, const std::string& From, const std::string& To) {
    const std::size_t At = Text.find(From);
    EXPECT_NE(At, std::string::npos) << From;
    return At == std::string::npos ? Text : Text.replace(At, From.size(), To);
}

TEST_F(Keyboard, WalkToTheThirdTabToggleTwoOptionsAndSaveWithEnter) {
    OpenFixture();
    ASSERT_EQ(QApplication::focusWidget(), Page(1).Inside().List);
    Press(Qt::Key_Backtab); // back to the tabs
    ASSERT_EQ(QApplication::focusWidget(), Window->Inside().Pages->tabRow());
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    EXPECT_EQ(Window->Inside().Pages->currentIndex(), 3);
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Page(3).Inside().List);
    // Selection starts at row 0, so the two Down and Space pairs toggle rows 1 and 2. One option
    // is switched off and the other on, which covers both directions.
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);
    Press(Qt::Key_Return);
    ASSERT_FALSE(Dialogs.Log.empty());
    EXPECT_EQ(Dialogs.Log.back().Text, "Your Corvala options file has been updated");
    // Comparing the whole file shows that just the two dots changed and that every other byte was
    // kept.
    EXPECT_EQ(ReadAll(Path), Replace(Replace(Original, "  {$define ReportLeaksUnderDebugger}",
                                             "  {.$define ReportLeaksUnderDebugger}"),
                                     "  {.$define ReportLeaksByClass}", "  {$define ReportLeaksByClass}"));
}

TEST_F(Keyboard, TabOrderFollowsTheButtonsAndSkipsThePathField) {
    OpenFixture();
    Press(Qt::Key_Tab); // from the list to its description
    std::vector<QWidget*> Order;
    // Five presses, one for each expected button. Had the path field been a tab stop among them,
    // it would show up in Order and push the rest along.
    for (int I = 0; I < 5; ++I) {
        Press(Qt::Key_Tab);
        Order.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(Order,
              (std::vector<QWidget*>{Window->Inside().Save, Window->Inside().Close, Window->Inside().Help,
                                     Window->Inside().Load, Window->Inside().Restore}));
}

TEST_F(Keyboard, MnemonicsRunTheirButtons) {
    OpenFixture();
    // A mnemonic clicks its button with a short press animation, so each answer comes a moment later.
    const auto Shows = [&](Qt::Key Key, const std::string& Kind) {
        // The log must grow past this size before its last entry counts, so a dialog from an
        // earlier mnemonic cannot satisfy the wait.
        const std::size_t Before = Dialogs.Log.size();
        Press(Key, Qt::AltModifier);
        return QTest::qWaitFor([&] { return Dialogs.Log.size() > Before && Dialogs.Kinds().back() == Kind; },
                               2000);
    };
    EXPECT_TRUE(Shows(Qt::Key_S, "Information"));
    EXPECT_TRUE(Shows(Qt::Key_L, "Open"));
    EXPECT_TRUE(Shows(Qt::Key_R, "Warning"));
    EXPECT_TRUE(Shows(Qt::Key_H, "Error")) << "no help file beside the test program";
}

// No key runs two things: the window's actions, the page popup's among them, and its own shortcuts each
// have keys of their own.
TEST_F(Keyboard, NoTwoActionsShareAKey) {
    OpenFixture();
    std::map<QString, QString> Owners; // key, the action or shortcut that has it
    const auto Claim = [&](const QKeySequence& Key, const QString& Owner) {
        // emplace leaves an existing entry alone: on a clash New is false and At points to the
        // first owner, so the message can name both.
        const auto [At, New] = Owners.emplace(Key.toString(), Owner);
        EXPECT_TRUE(New) << Key.toString().toStdString() << ": " << At->second.toStdString() << " and "
                         << Owner.toStdString();
    };
    for (const QAction* Action : Window->findChildren<QAction*>())
        for (const QKeySequence& Key : Action->shortcuts())
            Claim(Key, Action->text());
    for (const QShortcut* Shortcut : Window->findChildren<QShortcut*>())
        Claim(Shortcut->key(), "a shortcut of " + Shortcut->parent()->objectName());
    // Shows that the search really reached the actions; with an empty map the checks above would
    // pass without testing anything.
    EXPECT_EQ(Owners.count("Ctrl+Shift+D"), 1u) << "Reset to Default Copy";
}

TEST_F(Keyboard, MenuKeyAndShiftF10OpenThePopupBelowTheSelectedRowsBox) {
    OpenFixture();
    TfmBaseOption& Frame = Page(1);
    QListView* List = Frame.Inside().List;
    SelectRow(List, 2); // nested: its box is indented
    const QRect Row = List->visualRect(List->model()->index(2, 0));
    // Left edge at the nested indent, top one pixel under the row. QRect::bottom() is the last row
    // of pixels inside, so a row with top 40 and height 20 has bottom 59 and the popup starts at
    // 60. The point is mapped to global coordinates because a popup's pos() is global.
    const QPoint Below =
        List->viewport()->mapToGlobal(QPoint(Frame.Metrics().NestedIndent, Row.bottom() + 1));
    const QPoint Middle = Row.center();
    QMenu* Menu = Frame.Inside().Menu;
    // Imitates the context menu event a desktop sends for the menu key. It carries the middle of
    // the row, so a popup placed by the event's own position would miss Below.
    const auto KeyboardRequest = [&] {
        QContextMenuEvent Event(QContextMenuEvent::Keyboard, Middle, List->viewport()->mapToGlobal(Middle));
        QApplication::sendEvent(List, &Event);
    };
    struct Case {
        const char* Name;
        std::function<void()> Open;
    };
    for (const Case& C : {Case{"menu key", [&] { Press(Qt::Key_Menu); }},
                          Case{"shift+F10", [&] { Press(Qt::Key_F10, Qt::ShiftModifier); }},
                          Case{"the desktop's request alone", KeyboardRequest}}) {
        ASSERT_EQ(QApplication::focusWidget(), List) << C.Name;
        C.Open();
        EXPECT_TRUE(Menu->isVisible()) << C.Name;
        EXPECT_EQ(Menu->pos(), Below) << C.Name;
        KeyboardRequest(); // the desktop reports the menu key once more; the popup stays where it is
        EXPECT_EQ(Menu->pos(), Below) << C.Name;
        Menu->hide();
        // The next pass asserts that the list has the focus before it opens the popup.
        List->setFocus();
    }
    EXPECT_FALSE(Frame.Item(2).Checked) << "opening the popup toggles nothing";
}

TEST_F(Keyboard, RowsTellAssistiveTechnologyTheirNameAndState) {
    OpenFixture();
    QAccessibleInterface* List = QAccessible::queryAccessibleInterface(Page(1).Inside().List);
    ASSERT_NE(List, nullptr);
    ASSERT_GE(List->childCount(), 4);
    QAccessibleInterface* First = List->child(0);
    // Rows 0 and 1 start in opposite states, ticked and unticked, so a state that was always
    // reported the same would fail.
    QAccessibleInterface* Second = List->child(1);
    EXPECT_EQ(First->text(QAccessible::Name), "SeparateBookkeeping");
    EXPECT_TRUE(First->state().checkable);
    EXPECT_TRUE(First->state().checked);
    EXPECT_EQ(Second->text(QAccessible::Name), "RoundToSixteen");
    EXPECT_FALSE(Second->state().checked);
    SelectRow(Page(1).Inside().List, 1);
    QTest::keyClick(Page(1).Inside().List, Qt::Key_Space);
    EXPECT_TRUE(List->child(1)->state().checked);
    // a toggle made by assistive technology reaches the row
    QAbstractItemModel* Rows = Page(1).Inside().List->model();
    // Row 0 was ticked above, so setting Unchecked is a real change that has to arrive in the
    // page's item.
    Rows->setData(Rows->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(Page(1).Item(0).Checked);
}

TEST_F(Keyboard, GroupAndRowKeysFromTheList) {
    OpenFixture();
    QListView* List = Page(1).Inside().List;
    ASSERT_EQ(QApplication::focusWidget(), List);
    PageTabs* Pages = Window->Inside().Pages;
    // Index 0 is the hidden first page, so the reachable pages run from 1 to Last.
    const int Last = Pages->count() - 1;
    // Tab is the index expected after the key. The steps build on each other: 1 to 2, back to 1,
    // back past the hidden 0 to Last, then forward round to 1. Backtab is tried with and without
    // Shift among its modifiers.
    struct Step {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Tab;
    };
    // The hidden first page never comes up, whichever way the keys wrap.
    for (const Step& S :
         {Step{Qt::Key_Tab, Qt::ControlModifier, 2}, Step{Qt::Key_Backtab, Qt::ControlModifier, 1},
          Step{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, Last},
          Step{Qt::Key_Tab, Qt::ControlModifier, 1}}) {
        Press(S.Key, S.Modifiers);
        EXPECT_EQ(Pages->currentIndex(), S.Tab) << S.Key << " " << S.Modifiers;
    }

    // The last step ended on page 1, so its list is visible again and can take the focus.
    List->setFocus();
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Page(1).SelectedRow(), Page(1).RowCount() - 1);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(Page(1).SelectedRow(), 0);
    // typing the start of a name selects that row
    QTest::keyClicks(List, "Bi");
    // Letters typed in quick succession are joined into one prefix by the item view, so "Bi" is
    // searched as a whole. The assertion keeps a negative row from reaching Item.
    ASSERT_GE(Page(1).SelectedRow(), 0);
    EXPECT_EQ(Page(1).Item(Page(1).SelectedRow()).Name, "BigSteps");
}

} // namespace
