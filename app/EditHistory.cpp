/*
 * Keeps two stacks: Undo moves the newest step from Done to Undone, and Redo moves it back.
 */
#include "app/EditHistory.h"

#include <utility>

void EditHistory::Record(EditStep Step) {
    if (Step.Rows.empty())
        return;
    Done.push_back(std::move(Step));
    Undone.clear();
}

std::optional<EditStep> EditHistory::Undo() {
    if (Done.empty())
        return std::nullopt;
    Undone.push_back(std::move(Done.back()));
    Done.pop_back();
    // Flipped in a copy, so Undone still holds the checks the step left, which Redo returns
    // unchanged.
    EditStep Before = Undone.back();
    for (EditStep::Row& Row : Before.Rows)
        Row.Checked = !Row.Checked;
    return Before;
}

std::optional<EditStep> EditHistory::Redo() {
    if (Undone.empty())
        return std::nullopt;
    Done.push_back(std::move(Undone.back()));
    Undone.pop_back();
    return Done.back();
}

void EditHistory::Clear() {
    Done.clear();
    Undone.clear();
}
