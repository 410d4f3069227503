#pragma once

#include <optional>
#include <vector>

// One change the user made to the checks of one page's rows, and the checks it left.
struct EditStep {
    struct Row {
        int Index;
        bool Checked;
    };
    int Group; // the page's place among the groups, from 0: a page's frame is made when first shown
    std::vector<Row> Rows; // in the page's order
};

// The steps that can be undone and redone. A step holds only rows it changed, so undoing one sets
// each row to the other state.
class EditHistory {
public:
    // A step that changed nothing is none; a new step drops what could be redone.
    void Record(EditStep Step);
    // The step undone, with the checks its rows had before it; nothing when there is none.
    std::optional<EditStep> Undo();
    // The step redone, with the checks it left.
    std::optional<EditStep> Redo();
    bool CanUndo() const { return !Done.empty(); }
    bool CanRedo() const { return !Undone.empty(); }
    void Clear();

private:
    std::vector<EditStep> Done;
    std::vector<EditStep> Undone;
};
