#pragma once

#include "app/EditHistory.h"

#include <functional>
#include <vector>

class OptionPages;
class PageTabs;
class QAction;

// Undo and Redo over the pages: each step of the user's is kept with the checks it left, and a step undone
// or redone is shown on its page with its first row selected.
class PageHistory {
public:
    // UndoAction and RedoAction are enabled while there is a step for them; FocusPage gives the keys to the
    // page shown.
    PageHistory(PageTabs* Tabs, OptionPages* Pages, QAction* UndoAction, QAction* RedoAction,
                std::function<void()> FocusPage);

    // The user changed the checks of these rows of a page in one step.
    void Record(int Page, const std::vector<int>& Rows);
    void Undo();
    void Redo();
    // The steps were made on rows that are gone.
    void Clear();

private:
    void Show(const EditStep& Step);
    void UpdateActions();

    PageTabs* Tabs;
    OptionPages* Pages;
    QAction* UndoAction;
    QAction* RedoAction;
    std::function<void()> FocusPage;
    EditHistory Steps; // of the file as loaded; Save keeps it
};
