#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class OptionsDocument;
class PageTabs;
class IOptionsHost;
class QAction;
class TfmBaseOption;

// The window's option pages: a tab per group after the hidden raw-text page, each page's frame made
// when first asked for, the unsaved marks on the tabs, and one list width for every page.
class OptionPages : public QObject {
    Q_OBJECT

public:
    // Host answers the frames' questions about the options, and outlives the pages.
    OptionPages(PageTabs* Tabs, IOptionsHost* Host);

    // A tab for each group, laid out once, whatever their number.
    void Add(const std::vector<std::string>& Groups);
    // Every option page goes; the raw-text page stays.
    void Clear();
    const std::vector<std::string>& Groups() const { return GroupNames; }

    // The frame of a page index, made when first asked for; nullptr for the raw-text page.
    TfmBaseOption* Frame(int Index);
    // The same, but nullptr for a page whose frame was never made.
    TfmBaseOption* BuiltFrame(int Index) const;
    // Each frame made so far; a page never built holds no change of the user's.
    void ForEachBuilt(const std::function<void(TfmBaseOption&)>& Visit) const;

    bool HasUnsavedChanges() const;
    // Every page made so far reads what the file holds now; the marks are looked at once, after.
    void RereadStoredStates();
    void UpdateMarks();

    // Undo and Redo in the popup of every page, those built later too.
    void SetHistoryActions(QAction* Undo, QAction* Redo);

    std::optional<int> Split() const { return ListWidth; }
    void SetSplit(std::optional<int> Width) { ListWidth = Width; }

signals:
    // Once the marks were looked at: whether any page holds unsaved rows.
    void UnsavedChanged(bool Unsaved);
    // The user changed the checks of these rows of a page in one step.
    void RowsEdited(int Page, const std::vector<int>& Rows);
    // A page's frame was made, rows and all.
    void FrameMade(int Page, TfmBaseOption& Frame);

private:
    void ApplySplit(TfmBaseOption& Frame) const;

    PageTabs* Tabs;
    IOptionsHost* Host;
    std::vector<std::string> GroupNames; // the group of each option page, from page 1 on
    std::optional<int> ListWidth;        // list width, once stored or chosen by dragging
    bool HoldingMarks = false;
    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;
};
