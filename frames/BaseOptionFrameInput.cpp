#include "frames/BaseOptionFrame.h"

#include "frames/OptionListAccessible.h"
#include "frames/OptionRowModel.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

// The list's pointer and keys: a click in a row's box or Space toggles it, the pointer lights the box
// it is over, and the menu key opens the popup at the selected row.

void TfmBaseOption::PopupAtSelectedRow() {
    if (PopupMenu1->isVisible())
        return; // the desktop may report the same key once more as a context menu request
    const int Row = ListBox1->currentIndex().row();
    QPoint At;
    if (Row >= 0) {
        const QRect Rect = RowRect(Row);
        // Under the box, its edge with the box's outer edge: right to left, the menu ends where the box does.
        const RowMetrics M = ForList(Geometry, *ListBox1);
        const QRect Box = CheckBoxRect(Rect, Item(Row).Nested, M);
        const int Left =
            M.Direction == Qt::RightToLeft ? Box.right() + 1 - PopupMenu1->sizeHint().width() : Box.left();
        At = QPoint(Left, Rect.bottom() + 1);
    }
    PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(At));
    // Opened by a key, it starts on its first item, which is also what a screen reader hears.
    for (QAction* Action : PopupMenu1->actions())
        if (Action->isEnabled() && !Action->isSeparator()) {
            PopupMenu1->setActiveAction(Action);
            break;
        }
}

void TfmBaseOption::ListBox1KeyPress(int Key) {
    const int Row = SelectedRow();
    if (Key != Qt::Key_Space || Row < 0)
        return;
    SetChecked(Row, !Item(Row).Checked);
    RedrawList();
}

int TfmBaseOption::RowAt(int X, int Y) const {
    return ListBox1->indexAt(QPoint(X, Y)).row();
}

QRect TfmBaseOption::RowRect(int Row) const {
    return ListBox1->visualRect(RowModel->index(Row));
}

void TfmBaseOption::ListBox1MouseDown(Qt::MouseButton Button, int X, int Y) {
    if (Button != Qt::LeftButton)
        return;
    DownIndex = RowAt(X, Y);
    if (DownIndex < 0)
        return;
    DownInBox =
        InCheckBoxZone(RowRect(DownIndex), Item(DownIndex).Nested, X, Y, ForList(Geometry, *ListBox1));
    if (!DownInBox)
        DownIndex = -1;
}

void TfmBaseOption::ListBox1MouseUp(Qt::MouseButton Button, int X, int Y) {
    if (Button != Qt::LeftButton || DownIndex < 0)
        return;
    const int Row = DownIndex;
    DownIndex = -1; // a later release without a new press toggles nothing
    if (RowAt(X, Y) == Row) {
        SetChecked(Row, !Item(Row).Checked);
        RedrawList();
    }
}

void TfmBaseOption::ListBox1MouseMove(int X, int Y) {
    if (!ThemesEnabled())
        return;
    const int Row = RowAt(X, Y);
    if (Row < 0) {
        Hover.HotIndex = -1;
        SetHot(false);
        return;
    }
    const bool Inside = InHotZone(RowRect(Row), Item(Row).Nested, X, Y, ForList(Geometry, *ListBox1));
    Hover.HotIndex = Inside ? Row : -1;
    SetHot(Inside);
}

void TfmBaseOption::ListBox1MouseLeave() {
    if (!ThemesEnabled())
        return;
    Hover.HotIndex = -1;
    SetHot(false);
}

void TfmBaseOption::SetHot(bool Value) {
    if (Value == Hover.Hot)
        return;
    Hover.Hot = Value;
    RedrawList();
}

bool TfmBaseOption::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ListBox1->viewport()) {
        switch (Event->type()) {
        // Qt reports the second press of a quick pair as a double click; it is a press like any other,
        // so that each click of the pair toggles.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* Mouse = static_cast<QMouseEvent*>(Event);
            const QPoint At = Mouse->position().toPoint();
            Guarded(this, [&] { ListBox1MouseDown(Mouse->button(), At.x(), At.y()); });
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* Mouse = static_cast<QMouseEvent*>(Event);
            const QPoint At = Mouse->position().toPoint();
            Guarded(this, [&] { ListBox1MouseUp(Mouse->button(), At.x(), At.y()); });
            break;
        }
        case QEvent::MouseMove: {
            const QPoint At = static_cast<QMouseEvent*>(Event)->position().toPoint();
            Guarded(this, [&] { ListBox1MouseMove(At.x(), At.y()); });
            break;
        }
        case QEvent::Leave:
            Guarded(this, [&] { ListBox1MouseLeave(); });
            break;
        default:
            break;
        }
    } else if (Watched == ListBox1 && Event->type() == QEvent::ContextMenu &&
               static_cast<QContextMenuEvent*>(Event)->reason() == QContextMenuEvent::Keyboard) {
        // The list would open it at the middle of the row; keyboard requests go to one place.
        PopupAtSelectedRow();
        return true;
    } else if (Watched == ListBox1 && Event->type() == QEvent::KeyPress) {
        const auto* Press = static_cast<QKeyEvent*>(Event);
        const int Key = Press->key();
        // The menu key and Shift+F10 open the popup at the selected row, whatever the desktop makes of them.
        if (Key == Qt::Key_Menu || (Key == Qt::Key_F10 && Press->modifiers() == Qt::ShiftModifier)) {
            PopupAtSelectedRow();
            return true;
        }
        Guarded(this, [&] { ListBox1KeyPress(Key); }); // not consumed: the list still gets the key
    }
    return QFrame::eventFilter(Watched, Event);
}
