/*
 * Collects an option row's model roles, the hover state and the row metrics into an OptionRowLook
 * and passes it to PaintOptionRow, unless a drawer given to SetDrawItem paints the row instead.
 * The focus frame is added over either result. Hover state and metrics are references to objects
 * held elsewhere: those must outlive the delegate, and a change in them shows at the next paint
 * without a call here.
 */
#include "frames/OptionRowDelegate.h"

#include "frames/OptionRowModel.h"
#include "frames/OptionRowPainter.h"
#include "platform/Desktop.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

OptionRowDelegate::OptionRowDelegate(const RowHover& Hover, const RowMetrics& Metrics, QObject* Parent)
    : QStyledItemDelegate(Parent), Hovered(Hover), Geometry(Metrics) {}

void OptionRowDelegate::LoadCheckBitmap() const {
    CheckBitmap = std::make_unique<QPixmap>(MakeCheckBitmap(Qt::black));
}

int OptionRowDelegate::ThemedStateOf(const QModelIndex& Index) const {
    const bool Checked = Index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The mouse buttons are read at the time of the call: a checked row under the pointer gives 6,
    // and 7 while the left or right button is held.
    return ThemedCheckState(Checked, Hovered.Hot && Hovered.HotIndex == Index.row(),
                            QGuiApplication::mouseButtons());
}

void OptionRowDelegate::PaintRow(QPainter& Painter, const QModelIndex& Index, const QRect& Rect,
                                 bool Selected, const QWidget& List) const {
    OptionRowLook Look;
    Look.Text = Index.data(Qt::DisplayRole).toString();
    Look.Checked = Index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    Look.Nested = Index.data(OptionRowModel::NestedRole).toBool();
    Look.Bold = Index.data(OptionRowModel::ModifiedRole).toBool();
    Look.Fixed = Index.data(OptionRowModel::FixedRole).toBool();
    Look.FromDefault = Index.data(OptionRowModel::FromDefaultRole).toBool();
    Look.Selected = Selected;
    Look.Themed = ThemesEnabled();
    Look.Metrics = ForList(Geometry, List);
    if (Look.Themed)
        Look.ThemedState = ThemedStateOf(Index);
    else if (!CheckBitmap)
        LoadCheckBitmap();
    // Only a classic row reads the bitmap, and the branch above has made it by now; a themed row
    // gets an empty pixmap that is not drawn.
    PaintOptionRow(Painter, Rect, Look, List, Look.Themed ? QPixmap() : *CheckBitmap);
}

void OptionRowDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const {
    Painter->save();
    const bool Selected = Option.state & QStyle::State_Selected;
    if (RowDrawer)
        RowDrawer(*Painter, Index.row(), Option.rect, Selected);
    else
        PaintRow(*Painter, Index, Option.rect, Selected, *Option.widget);
    // Row painting leaves its pen and perhaps a bold font behind, so the painter is restored
    // before the focus frame is drawn.
    Painter->restore();
    if (Option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect Focus;
        Focus.QStyleOption::operator=(Option);
        Focus.backgroundColor = Option.palette.color(
            (Option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Base);
        Option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, Painter, Option.widget);
    }
}

QSize OptionRowDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
    return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), Geometry.RowHeight);
}
