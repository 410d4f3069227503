#pragma once

#include "frames/GuiTypes.h"
#include "frames/OptionRowDelegate.h"
#include "frames/OptionRowPainter.h"

#include <QFrame>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QListView;
class OptionList;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QSplitter;
class OptionRowModel;

// One option group's page: a check row per option and the selected option's description.
// It reaches the window only through IOptionsHost, asked for anew at every use.
class TfmBaseOption : public QFrame {
    Q_OBJECT

public:
    explicit TfmBaseOption(QWidget* Parent = nullptr);
    ~TfmBaseOption() override;

    const std::string& GroupName() const { return OptionGroup; }
    void SetGroupName(std::string Value) { OptionGroup = std::move(Value); }
    // The host outlives the page; nullptr for none.
    void SetHost(IOptionsHost* Value);
    // Each row's state is asked of the host when the row is first shown or used.
    void LoadOptions(TOptionList Options);
    void SelectFirstOption();

    int RowCount() const;
    const TOptionItem& Item(int Row) const;
    OptionRowModel& Rows() const { return *RowModel; }
    int SelectedRow() const;
    // Selects Row and brings it into view.
    void SelectRow(int Row);
    // The description of a row as the description box shows it.
    QString DescriptionOf(int Row) const;

    bool HasModifiedRows() const;
    // After a Save: each row's stored state is read again from the host, which now holds the file.
    void RereadStoredStates();

    // Painting and pointer handlers of the list, fed by its delegate and event filter.
    void ListBox1DrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected);
    void ListBox1Click();
    void ListBox1KeyPress(int Key);
    void ListBox1MouseDown(Qt::MouseButton Button, int X, int Y);
    void ListBox1MouseUp(Qt::MouseButton Button, int X, int Y);
    void ListBox1MouseMove(int X, int Y);
    void ListBox1MouseLeave();

    void aToggleSelectionExecute();
    void aCheckAllExecute();
    void aCheckNoneExecute();

    // Rows set to the given checks as an undo or redo does: no step of the user's.
    void ApplyChecks(const std::vector<std::pair<int, bool>>& Rows);
    // Undo and Redo at the top of the popup; the actions stay the caller's.
    void SetHistoryActions(QAction* Undo, QAction* Redo);

    // The themed state the row would be painted in now (1-3, 5-7).
    int ThemedStateOf(int Index) const;
    // The row geometry at the page's font.
    const RowMetrics& Metrics() const { return Geometry; }
    // Opens the popup below the selected row's box, where the keyboard user is.
    void PopupAtSelectedRow();

    // The page's controls and pointer state, for tests and tools that drive it as a user would.
    struct Probe {
        QListView* List;
        QPlainTextEdit* Description;
        QMenu* Menu;
        QAction* ToggleSelection;
        QAction* CheckAll;
        QAction* CheckNone;
        QAction* Undo; // nullptr until given
        QAction* Redo;
        QSplitter* Splitter;
        RowHover Hover;
        bool HasCheckBitmap;
    };
    Probe Inside() const;

signals:
    // A row was toggled or its stored state read again.
    void RowsChanged();
    // The user changed the checks of these rows, in the page's order, as one step; sent before RowsChanged.
    void RowsEdited(const std::vector<int>& Rows);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    IOptionsHost* OptionsHost() const { return PageHost; }
    void AddOptionRow(const std::string& Name, bool Nested);
    void SetAllChecked(bool Value);
    void SetChecked(int Row, bool Value);
    // Runs Change with RowsChanged held back, then sends it once when any row changed.
    void ChangeRows(const std::function<void()>& Change);
    void SendRowsChanged();
    void SetHot(bool Value);
    int RowAt(int X, int Y) const;
    QRect RowRect(int Row) const;
    void RedrawList();
    void UpdateMetrics();

    OptionRowModel* RowModel;
    OptionList* ListBox1 = nullptr;
    QSplitter* Splitter1;
    QPlainTextEdit* reDescription;
    QMenu* PopupMenu1;
    QAction* aToggleSelection;
    QAction* aCheckAll;
    QAction* aCheckNone;
    OptionRowDelegate* Delegate;

    bool DownInBox = false;
    int DownIndex = -1;
    IOptionsHost* PageHost = nullptr;
    RowHover Hover;
    RowMetrics Geometry;
    std::string OptionGroup;
    bool ChangingRows = false;
    bool RowsChangedMeanwhile = false;
    bool ApplyingChecks = false;
    std::vector<int> EditedRows; // toggled by the user since the last RowsEdited
    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;
};
