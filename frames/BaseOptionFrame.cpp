/*
 * Builds one option group's page and carries its row state between the host, the row model and the
 * widgets. SetHost fetches the group's options and hands them to the model with a callback that
 * reads states later. Toggles end in the model, whose dataChanged signal comes back to the page
 * and is turned into RowsEdited and RowsChanged. Commands over several rows go through ChangeRows,
 * which holds those signals back until the end. The group name has to be set before the host,
 * because SetHost uses it for the request and the accessible names.
 */
#include "frames/BaseOptionFrame.h"

#include "frames/DesignScale.h"
#include "frames/OptionListAccessible.h"
#include "frames/OptionRowModel.h"
#include "frames/OptionRowPainter.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <algorithm>
#include <utility>

namespace {
// Longer names are cut for display only; the bytes stay whole.
constexpr std::size_t MaxShownGroup = 1024;
} // namespace

TfmBaseOption::TfmBaseOption(QWidget* Parent) : QFrame(Parent) {
    Geometry = ScaledRowMetrics(DesignScale(font(), logicalDpiY()), fontMetrics().height());
    resize(ScaleSize(QSize(429, 209), Geometry.Scale));
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setChildrenCollapsible(false);
    Layout->addWidget(Splitter1);

    ListBox1 = new OptionList(Splitter1);
    RowModel = new OptionRowModel(this);
    ListBox1->setModel(RowModel);
    // The row comes from outside the page, so it is checked against the current count before Item
    // is asked for it.
    ListBox1->Toggle = [this](int Row) {
        if (Row >= 0 && Row < RowCount()) {
            SetChecked(Row, !Item(Row).Checked);
            RedrawList();
        }
    };
    Delegate = new OptionRowDelegate(Hover, Geometry, this);
    // Painting makes a round trip: the delegate calls ListBox1DrawItem, which hands the row back
    // to the delegate's PaintRow with the list as the widget.
    Delegate->SetDrawItem([this](QPainter& Painter, int Index, const QRect& Rect, bool Selected) {
        ListBox1DrawItem(Painter, Index, Rect, Selected);
    });
    ListBox1->setItemDelegate(Delegate);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without tracking, Qt delivers mouse moves only while a button is held, and the box under the
    // pointer would not light up.
    ListBox1->viewport()->setMouseTracking(true);
    // Two filters are needed: mouse events arrive at the viewport, key events at the list itself.
    ListBox1->viewport()->installEventFilter(this);
    ListBox1->installEventFilter(this);

    reDescription = new QPlainTextEdit(Splitter1);
    reDescription->setReadOnly(true);
    // A caret to read it by, line by line.
    reDescription->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    reDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reDescription->setTabChangesFocus(true);

    Splitter1->addWidget(ListBox1);
    Splitter1->addWidget(reDescription);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({ScaleLength(257, Geometry.Scale), ScaleLength(169, Geometry.Scale)});
    setTabOrder(ListBox1, reDescription);

    PopupMenu1 = new QMenu(this);
    aToggleSelection = PopupMenu1->addAction("&Toggle Selection");
    PopupMenu1->addSeparator();
    aCheckAll = PopupMenu1->addAction("Check &All");
    aCheckNone = PopupMenu1->addAction("Check &None");
    connect(aToggleSelection, &QAction::triggered, this,
            [this] { Guarded(this, [this] { aToggleSelectionExecute(); }); });
    connect(aCheckAll, &QAction::triggered, this, [this] { Guarded(this, [this] { aCheckAllExecute(); }); });
    connect(aCheckNone, &QAction::triggered, this,
            [this] { Guarded(this, [this] { aCheckNoneExecute(); }); });
    // A scroll area reports this position in viewport coordinates, so it is the viewport that maps
    // it to the screen.
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(At)); });
    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Ctrl+click and Ctrl+Space would leave no row selected, and Space nothing to toggle.
        if (!ListBox1->selectionModel()->hasSelection() && RowCount() > 0) {
            // The current row is selected again. With no current index row() is -1, which the
            // clamp turns into 0; with three rows and the current one at 2, it stays 2.
            const int Row = std::clamp(ListBox1->currentIndex().row(), 0, RowCount() - 1);
            ListBox1->selectionModel()->select(RowModel->index(Row), QItemSelectionModel::Select);
            return; // selected again, which calls this once more
        }
        Guarded(this, [this] { ListBox1Click(); });
    });
    // Every toggle, whatever its source, passes through the rows.
    connect(RowModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& Changed, const QModelIndex&, const QList<int>& Roles) {
                // Changes made by ApplyChecks are left out, so that an undo or redo is not
                // recorded as a new edit. Only the first index of a change is kept: a report
                // spanning several rows would record just its first.
                if (!ApplyingChecks && Roles.contains(Qt::CheckStateRole))
                    EditedRows.push_back(Changed.row());
                if (ChangingRows)
                    RowsChangedMeanwhile = true;
                else
                    SendRowsChanged();
            });

    if (!ThemesEnabled())
        Delegate->LoadCheckBitmap();
}

TfmBaseOption::~TfmBaseOption() {
    // The list may still report a selection change while it is torn down; the host is not called then.
    PageHost = nullptr;
    // The child widgets are deleted by the QWidget base destructor, after this class's own members
    // are gone. Connections and filters are cut here so that no late signal or event reaches them.
    ListBox1->disconnect(this);
    ListBox1->selectionModel()->disconnect(this);
    ListBox1->viewport()->removeEventFilter(this);
    ListBox1->removeEventFilter(this);
}

void TfmBaseOption::SetHost(IOptionsHost* Value) {
    // Setting the same host again must not append the group's options a second time.
    if (Value == PageHost)
        return;
    PageHost = Value;
    // Named after the group, so that a screen reader says which list and description it is in.
    const QString Group = DisplayText(OptionGroup, MaxShownGroup);
    ListBox1->setAccessibleName(Group + " options");
    reDescription->setAccessibleName("Description");
    reDescription->setAccessibleDescription("Description of the selected " + Group + " option");
    if (IOptionsHost* Options = OptionsHost()) {
        TOptionList List;
        Options->GetGroupOptions(OptionGroup, List);
        LoadOptions(std::move(List));
    }
}

void TfmBaseOption::LoadOptions(TOptionList Options) {
    // Late reads see what the host holds then: the file as loaded until a Save, which reads every row first.
    RowModel->Append(std::move(Options), [Host = OptionsHost()](const std::string& Name, bool Nested) {
        return OptionRowModel::ReadState{Host && Host->IsOptionEnabled(Name, Nested),
                                         Host && !Host->CanSetOptionState(Name, Nested)};
    });
}

// Unlike LoadOptions, this reads the row's state from the host at once.
void TfmBaseOption::AddOptionRow(const std::string& Name, bool Nested) {
    IOptionsHost* Options = OptionsHost();
    const bool Checked = Options && Options->IsOptionEnabled(Name, Nested);
    RowModel->Append(Name, Checked, Nested, Options && !Options->CanSetOptionState(Name, Nested));
}

int TfmBaseOption::RowCount() const {
    return RowModel->Count();
}

const TOptionItem& TfmBaseOption::Item(int Row) const {
    return RowModel->Item(Row);
}

int TfmBaseOption::SelectedRow() const {
    const QModelIndexList Selected = ListBox1->selectionModel()->selectedIndexes();
    return Selected.isEmpty() ? -1 : Selected.front().row();
}

void TfmBaseOption::SelectFirstOption() {
    // An existing selection is left alone, and an empty page has nothing to select.
    if (SelectedRow() < 0 && RowCount() > 0)
        ListBox1->setCurrentIndex(RowModel->index(0)); // the selection change shows the description
}

QString TfmBaseOption::DescriptionOf(int Row) const {
    IOptionsHost* Options = OptionsHost();
    if (!Options)
        return {};
    std::vector<std::string> Lines;
    Options->GetOptionDescription(Item(Row).Name, Lines, Item(Row).Nested);
    return ShownDescription(Lines);
}

void TfmBaseOption::ListBox1Click() {
    const int Row = SelectedRow();
    if (Row < 0 || !OptionsHost())
        return;
    reDescription->setPlainText(DescriptionOf(Row));
}

void TfmBaseOption::SelectRow(int Row) {
    ListBox1->setCurrentIndex(RowModel->index(Row));
    ListBox1->scrollTo(RowModel->index(Row));
}

bool TfmBaseOption::HasModifiedRows() const {
    for (int Row = 0; Row < RowCount(); ++Row)
        if (RowModel->IsModified(Row))
            return true;
    return false;
}

void TfmBaseOption::RereadStoredStates() {
    IOptionsHost* Options = OptionsHost();
    if (!Options)
        return;
    ChangeRows([&] {
        for (int Row = 0; Row < RowCount(); ++Row)
            RowModel->SetStored(Row, Options->IsOptionEnabled(Item(Row).Name, Item(Row).Nested));
    });
}

// Calls must not nest: the end of an inner one clears ChangingRows, and the outer one's remaining
// changes would then be signalled one by one.
void TfmBaseOption::ChangeRows(const std::function<void()>& Change) {
    // The host looks at every row when told; a command over many rows tells it once, at the end.
    ChangingRows = true;
    RowsChangedMeanwhile = false;
    const auto Done = [this] {
        // Cleared before sending, so that a row changed by a receiver of the signals sends its own
        // instead of being held back.
        ChangingRows = false;
        if (std::exchange(RowsChangedMeanwhile, false))
            SendRowsChanged();
    };
    try {
        Change();
    } catch (...) {
        // Rows changed before the exception are still announced; then it goes on to the caller.
        Done();
        throw;
    }
    Done();
}

void TfmBaseOption::SendRowsChanged() {
    // The step first, so that whoever keeps the history has it when the marks are looked at.
    if (!EditedRows.empty())
        emit RowsEdited(std::exchange(EditedRows, {}));
    emit RowsChanged();
}

void TfmBaseOption::ApplyChecks(const std::vector<std::pair<int, bool>>& Rows) {
    // Stays set until after ChangeRows has sent its signal, so RowsChanged goes out without a
    // RowsEdited. The guard resets it on an exception too.
    ApplyingChecks = true;
    const auto Release = qScopeGuard([this] { ApplyingChecks = false; });
    ChangeRows([&] {
        for (const auto& [Row, Checked] : Rows)
            if (Row >= 0 && Row < RowCount())
                SetChecked(Row, Checked);
    });
    RedrawList();
}

void TfmBaseOption::SetHistoryActions(QAction* Undo, QAction* Redo) {
    UndoAction = Undo;
    RedoAction = Redo;
    // The present first action is the insertion point for both calls, which gives Undo, Redo,
    // separator, then the old items. Each further call would add another separator.
    QAction* First = PopupMenu1->actions().value(0);
    PopupMenu1->insertActions(First, {Undo, Redo});
    PopupMenu1->insertSeparator(First);
}

void TfmBaseOption::SetChecked(int Row, bool Value) {
    RowModel->SetChecked(Row, Value);
}

void TfmBaseOption::RedrawList() {
    ListBox1->viewport()->update();
}

void TfmBaseOption::UpdateMetrics() {
    Geometry = ScaledRowMetrics(DesignScale(font(), logicalDpiY()), ListBox1->fontMetrics().height());
    // Row heights depend on the metrics, so the list has to lay out its items again; a repaint
    // alone would keep the old sizes.
    ListBox1->doItemsLayout();
}

void TfmBaseOption::changeEvent(QEvent* Event) {
    QFrame::changeEvent(Event);
    // A font change can arrive while the base class is being constructed or before the list
    // exists; ListBox1 is null until then.
    if (Event->type() == QEvent::FontChange && ListBox1)
        UpdateMetrics();
}

// Inverts every row, not just the selected one: on, off, on becomes off, on, off, reported as one
// step.
void TfmBaseOption::aToggleSelectionExecute() {
    ChangeRows([this] {
        for (int Row = 0; Row < RowCount(); ++Row)
            SetChecked(Row, !Item(Row).Checked);
    });
    RedrawList();
}

void TfmBaseOption::aCheckAllExecute() {
    SetAllChecked(true);
}
void TfmBaseOption::aCheckNoneExecute() {
    SetAllChecked(false);
}

void TfmBaseOption::SetAllChecked(bool Value) {
    ChangeRows([&] {
        for (int Row = 0; Row < RowCount(); ++Row)
            SetChecked(Row, Value);
    });
    RedrawList();
}

int TfmBaseOption::ThemedStateOf(int Index) const {
    return Delegate->ThemedStateOf(RowModel->index(Index));
}

void TfmBaseOption::ListBox1DrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected) {
    Delegate->PaintRow(Painter, RowModel->index(Index), Rect, Selected, *ListBox1);
}

// The values follow the field order of Probe. The pointers stay the page's own, while the hover
// state is a copy, so a caller has to ask again after moving the pointer.
TfmBaseOption::Probe TfmBaseOption::Inside() const {
    return {
        ListBox1,   reDescription, PopupMenu1, aToggleSelection,          aCheckAll, aCheckNone, UndoAction,
        RedoAction, Splitter1,     Hover,      Delegate->HasCheckBitmap()};
}
