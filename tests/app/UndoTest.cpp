/*
 * Walks back and forth through one history of check-box changes that the option pages share. Each
 * test opens a sample file and changes rows by key, click or popup action. It then undoes or
 * redoes and compares the check states, the page and row in front, the tab marks and whether the
 * two actions are enabled. The fixture class supplies the gestures and the snapshots, and a
 * snapshot has to be taken around each edit to have something to compare with later. Save, reload
 * and Load come in as events that keep the history or end it.
 */
#include "AppSupport.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <functional>

namespace {

using Checks = std::vector<std::vector<bool>>; // every row of every option page, page 1 first

class Undo : public ActiveWindowTest {
protected:
    void ClickBox(int PageIndex, int Row) {
        Window->Inside().Pages->setCurrentIndex(PageIndex);
        QListView* List = Page(PageIndex).Inside().List;
        // The row's middle is measured from the top of the viewport, so the click goes to the
        // viewport and not to the list. The page is brought to the front first, since a list that
        // has not been shown may not be laid out yet.
        const int Y = List->visualRect(List->model()->index(Row, 0)).center().y();
        Click(List->viewport(), {5, Y}, {5, Y});
    }
    // Which picks one action out of the page's probe, so one helper serves each of the commands. A
    // lambda passed here may capture nothing, or it would not convert to a function pointer.
    void Command(int PageIndex, QAction* (*Which)(const TfmBaseOption::Probe&)) {
        Window->Inside().Pages->setCurrentIndex(PageIndex);
        Which(Page(PageIndex).Inside())->trigger();
    }
    Checks AllChecks() const {
        // Page 0 is left out, so page P stands at index P - 1: AllChecks()[2][0] is the first row
        // of page 3.
        Checks All;
        for (int I = 1; I < Window->Inside().Pages->count(); ++I) {
            All.emplace_back();
            for (int R = 0; R < Page(I).RowCount(); ++R)
                All.back().push_back(Page(I).Item(R).Checked);
        }
        return All;
    }
    std::pair<int, int> Where() const {
        const int Shown = Window->Inside().Pages->currentIndex();
        return {Shown, Page(Shown).SelectedRow()};
    }
    void PressUndo() { Press(Qt::Key_Z, Qt::ControlModifier); }
};

struct Edit {
    const char* Label;
    std::function<void()> Do;
    std::pair<int, int> Shown; // where undoing or redoing it goes: page, row
};

// Each kind of step, undone one by one back to the file's state and redone with either key.
TEST_F(Undo, EachKindOfStepIsUndoneAndRedoneOnItsPageAndRow) {
    OpenFixture();
    const std::vector<Edit> Edits = {
        {"Space", [this] { Toggle(2, 2); }, {2, 2}},
        {"a click on the box", [this] { ClickBox(5, 2); }, {5, 2}},
        {"Check All", [this] { Command(1, [](const auto& P) { return P.CheckAll; }); }, {1, 1}},
        {"Check All again changes nothing",
         [this] { Command(1, [](const auto& P) { return P.CheckAll; }); },
         {1, 1}},
        {"Check None", [this] { Command(3, [](const auto& P) { return P.CheckNone; }); }, {3, 1}},
        {"Toggle Selection", [this] { Command(4, [](const auto& P) { return P.ToggleSelection; }); }, {4, 0}},
    };
    std::vector<Checks> States{AllChecks()};
    std::vector<const Edit*> Steps;
    for (const Edit& E : Edits) {
        E.Do();
        if (AllChecks() == States.back())
            continue; // no step
        States.push_back(AllChecks());
        // The pointer stays valid because Edits is const and outlives Steps.
        Steps.push_back(&E);
    }
    ASSERT_EQ(Steps.size(), 5u) << "each one a step but the one that changed nothing";
    Window->Inside().Pages->setCurrentIndex(2); // away from the last step's page
    Page(2).Inside().List->setFocus();

    // The index is compared before it is lowered, so it runs 4, 3, 2, 1, 0 and no wrapped unsigned
    // value is ever used.
    for (std::size_t I = Steps.size(); I-- > 0;) {
        PressUndo();
        EXPECT_EQ(AllChecks(), States[I]) << Steps[I]->Label;
        EXPECT_EQ(Where(), Steps[I]->Shown) << Steps[I]->Label;
    }
    EXPECT_FALSE(Window->Inside().UndoAction->isEnabled());
    EXPECT_TRUE(MarkedTabs().empty());

    for (std::size_t I = 0; I < Steps.size(); ++I) {
        // Both redo keys get their turn: steps 0, 2 and 4 use Ctrl+Shift+Z, steps 1 and 3 use
        // Ctrl+Y.
        if (I % 2)
            Press(Qt::Key_Y, Qt::ControlModifier);
        else
            Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(AllChecks(), States[I + 1]) << Steps[I]->Label;
        EXPECT_EQ(Where(), Steps[I]->Shown) << Steps[I]->Label;
    }
    EXPECT_FALSE(Window->Inside().RedoAction->isEnabled());
    EXPECT_EQ(MarkedTabs(), (std::vector<int>{1, 2, 3, 4, 5}));
}

// Undone back to the file as loaded, nothing is marked; a redo marks it again.
TEST_F(Undo, UndoingBackToTheLoadedStateClearsRowsTabsAndTitle) {
    OpenFixture();
    Toggle(2, 2);
    Toggle(5, 1);
    ASSERT_EQ(MarkedTabs(), (std::vector<int>{2, 5}));
    PressUndo();
    EXPECT_EQ(MarkedTabs(), std::vector<int>{2});
    PressUndo();
    EXPECT_TRUE(MarkedTabs().empty());
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_FALSE(Window->HasUnsavedChanges()) << "no row left bold";
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(MarkedTabs(), std::vector<int>{2});
    EXPECT_TRUE(Window->isWindowModified());
}

// Save keeps the steps, measured against the file as saved; F5 and Load start anew.
TEST_F(Undo, SaveKeepsTheHistoryAndReloadOrLoadStartsANewOne) {
    OpenFixture();
    Toggle(2, 2);
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(Window->isWindowModified());
    ASSERT_TRUE(Window->Inside().UndoAction->isEnabled());
    // The saved file has this row checked, so stepping back past the save makes the rows differ
    // from it and the mark returns.
    PressUndo();
    EXPECT_FALSE(Page(2).Item(2).Checked);
    EXPECT_EQ(MarkedTabs(), std::vector<int>{2});
    EXPECT_TRUE(Window->isWindowModified());
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(Window->isWindowModified()) << "the rows are as saved again";

    Press(Qt::Key_F5);
    EXPECT_FALSE(Window->Inside().UndoAction->isEnabled());
    EXPECT_FALSE(Window->Inside().RedoAction->isEnabled());

    // An undone toggle leaves a step to redo but no unsaved row, so Load has a history to end.
    Toggle(3, 0);
    PressUndo();
    ASSERT_TRUE(Window->Inside().RedoAction->isEnabled());
    Dialogs.OpenAnswers = {QString::fromStdString(CopyFixture("Other.inc"))};
    Window->Inside().LoadAction->trigger();
    EXPECT_FALSE(Window->Inside().UndoAction->isEnabled());
    EXPECT_FALSE(Window->Inside().RedoAction->isEnabled());
    PressUndo();
    EXPECT_EQ(AllChecks()[2][0], false) << "nothing of the old file's history is applied";
    EXPECT_TRUE(MarkedTabs().empty());
}

// Undo and Redo head every page's popup, pages built later included, enabled only with a step to take.
TEST_F(Undo, PopupItemsAreEnabledOnlyWhenThereIsAStep) {
    OpenFixture();
    const auto Enabled = [this](int PageIndex) {
        const TfmBaseOption::Probe In = Page(PageIndex).Inside();
        // The lambda returns a value, so an ASSERT cannot be used in it; the failure is recorded
        // and a plain pair returned before a null action is touched.
        if (!In.Undo || !In.Redo) {
            ADD_FAILURE() << "no Undo or Redo in the popup of page " << PageIndex;
            return std::pair{false, false};
        }
        const QList<QAction*> Items = In.Menu->actions();
        EXPECT_TRUE(Items.size() > 2 && Items[0] == In.Undo && Items[1] == In.Redo);
        EXPECT_EQ(In.Undo->text().remove('&'), "Undo");
        EXPECT_EQ(In.Redo->text().remove('&'), "Redo");
        return std::pair{In.Undo->isEnabled(), In.Redo->isEnabled()};
    };
    EXPECT_EQ(Enabled(1), std::pair(false, false));
    Toggle(1, 1);
    EXPECT_EQ(Enabled(1), std::pair(true, false));
    Page(4).Inside().Undo->trigger(); // a page first built after the step
    EXPECT_FALSE(Page(1).Item(1).Checked);
    EXPECT_EQ(Enabled(4), std::pair(false, true));
    Page(1).Inside().Redo->trigger();
    EXPECT_TRUE(Page(1).Item(1).Checked);
    EXPECT_EQ(Enabled(1), std::pair(true, false));
    PressUndo();
    Toggle(2, 0); // a new step drops the one that could be redone
    EXPECT_EQ(Enabled(2), std::pair(true, false));
}

// A row whose define line cannot be rewritten takes no toggle, so no step holds it.
TEST_F(Undo, AFixedRowNeverEntersAStep) {
    OpenFixture();
    std::string Text = Original;
    // 29 is the length of the text searched for, so just this define is replaced. The tab in place
    // of the space is what makes the line impossible to rewrite.
    Text.replace(Text.find("{$define SeparateBookkeeping}"), 29, "{$define\tSeparateBookkeeping}");
    WriteAll(Path, Text);
    Press(Qt::Key_F5);
    Toggle(1, 0);
    EXPECT_FALSE(Window->Inside().UndoAction->isEnabled());
    // Flips the other rows of page 1 in a single step, which is why one undo below leaves the
    // action disabled and lands on row 1, not row 0.
    Page(1).Inside().ToggleSelection->trigger();
    Page(2).SelectRow(1);
    Window->Inside().Pages->setCurrentIndex(2);
    PressUndo();
    EXPECT_EQ(Where(), std::pair(1, 1)) << "the first row the step changed";
    EXPECT_TRUE(Page(1).Item(0).Checked);
    EXPECT_FALSE(Window->Inside().UndoAction->isEnabled());
}

} // namespace
