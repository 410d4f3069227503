#pragma once

#include "model/DefaultCopy.h"

#include <QObject>
#include <optional>
#include <string>
#include <vector>

class OptionPages;
class OptionsSession;
class PageTabs;
class QAction;
class TfmBaseOption;

// Sets a row's check as the user would: one step of the history, marks and all.
void SetRowAsUser(TfmBaseOption& Frame, int Row, bool Checked);

// The user's default copy beside the rows of the pages: each row that differs from it is marked, and
// Reset to Default Copy, in the row popup or by its key, puts the selected row back to it.
class DefaultCopyRows : public QObject {
    Q_OBJECT

public:
    DefaultCopyRows(OptionPages& Pages, PageTabs& Tabs, QObject* Parent);

    // Compares the session's file with the default copy beside it, when that is the user's own; without
    // one no row is marked. The pages built so far are marked at once, the others when made.
    void Compare(const OptionsSession& Session);
    // No file is loaded: nothing is compared until the next Compare.
    void Forget();
    bool HasFile() const { return FileCompared; }
    bool HasCopy() const { return CopyFound; }
    // The rows compared, group by group; a group is the page after it (group 0 is page 1).
    const std::vector<DefaultCopyRow>& Rows() const { return RowsCompared; }

    // The popup item and its key, for the selected row of the page shown; enabled while that row differs.
    QAction* ResetAction() const { return ResetItem; }
    void ResetSelectedRow();

signals:
    // The default copy was read again, or the file is gone and the copy with it.
    void Compared();

private:
    // The copy's rows go, and no row is marked.
    void DropCopy();
    void Mark(int Page, TfmBaseOption& Frame) const;
    void UpdateResetItem();
    // Whether the selected row of the page shown differs from the default copy.
    bool SelectedRowDiffers() const;

    OptionPages& PageSet;
    PageTabs& TabControl;
    QAction* ResetItem;
    bool FileCompared = false;
    bool CopyFound = false;
    std::vector<DefaultCopyRow> RowsCompared;
    std::vector<std::size_t> GroupStarts; // where each group's rows begin in RowsCompared, and the end
};
