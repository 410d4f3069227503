#include "app/EditHistory.h"

#include <utility>

void EditHistory::Record(EditStep Step) {
    if (Step.Rows.empty())
        return;
    FDone.push_back(std::move(Step));
    FUndone.clear();
}

std::optional<EditStep> EditHistory::Undo() {
    if (FDone.empty())
        return std::nullopt;
    FUndone.push_back(std::move(FDone.back()));
    FDone.pop_back();
    EditStep Before = FUndone.back();
    for (EditStep::Row& Row : Before.Rows)
        Row.Checked = !Row.Checked;
    return Before;
}

std::optional<EditStep> EditHistory::Redo() {
    if (FUndone.empty())
        return std::nullopt;
    FDone.push_back(std::move(FUndone.back()));
    FUndone.pop_back();
    return FDone.back();
}

void EditHistory::Clear() {
    FDone.clear();
    FUndone.clear();
}
