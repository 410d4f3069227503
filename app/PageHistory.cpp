/*
 * Records each edit as a step in Steps and replays steps onto the pages. Undo and Redo take a step
 * from Steps and hand it to Show, which switches the tab, applies the step's checks and moves the
 * focus. Every path that changes Steps ends in UpdateActions, so the two actions match what can be
 * undone or redone.
 */
#include "app/PageHistory.h"

#include "app/OptionPages.h"
#include "frames/BaseOptionFrame.h"
#include "frames/PageTabs.h"

#include <QAction>
#include <utility>

PageHistory::PageHistory(PageTabs* Tabs, OptionPages* Pages, QAction* UndoAction, QAction* RedoAction,
                         std::function<void()> FocusPage)
    : Tabs(Tabs), Pages(Pages), UndoAction(UndoAction), RedoAction(RedoAction),
      FocusPage(std::move(FocusPage)) {
    UpdateActions();
}

void PageHistory::Record(int Page, const std::vector<int>& Rows) {
    const TfmBaseOption* Frame = Pages->BuiltFrame(Page);
    if (!Frame)
        return;
    // Steps count groups from 0 and pages from 1: page 3 is stored as group 2, and Show adds the 1
    // back.
    EditStep Step{Page - 1, {}};
    // The checks are read from the frame here, so Record has to run after the edit has reached the
    // rows.
    for (int Row : Rows)
        Step.Rows.push_back({Row, Frame->Item(Row).Checked});
    Steps.Record(std::move(Step));
    UpdateActions();
}

void PageHistory::Undo() {
    if (std::optional<EditStep> Step = Steps.Undo())
        Show(*Step);
    UpdateActions();
}

void PageHistory::Redo() {
    if (std::optional<EditStep> Step = Steps.Redo())
        Show(*Step);
    UpdateActions();
}

void PageHistory::Clear() {
    Steps.Clear();
    UpdateActions();
}

void PageHistory::Show(const EditStep& Step) {
    const int Page = Step.Group + 1;
    if (Step.Rows.empty() || Page >= Tabs->count())
        return;
    Tabs->setCurrentIndex(Page);
    TfmBaseOption* Frame = Pages->Frame(Page); // made again if it was never built or went
    if (!Frame)
        return;
    std::vector<std::pair<int, bool>> Checks;
    Checks.reserve(Step.Rows.size());
    for (const EditStep::Row& Row : Step.Rows)
        Checks.emplace_back(Row.Index, Row.Checked);
    Frame->ApplyChecks(Checks);
    // The row index comes from the stored step, so it is checked against the rows the frame has
    // now before it is selected.
    if (Step.Rows.front().Index < Frame->RowCount())
        Frame->SelectRow(Step.Rows.front().Index);
    FocusPage();
}

void PageHistory::UpdateActions() {
    UndoAction->setEnabled(Steps.CanUndo());
    RedoAction->setEnabled(Steps.CanRedo());
}
