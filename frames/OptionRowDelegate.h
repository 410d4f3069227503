#pragma once

#include "frames/OptionRowPainter.h"

#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

// Where the pointer is over an option page's check boxes; the frame keeps it, painting reads it.
struct RowHover {
    bool Hot = false;
    int HotIndex = -1;
};

// Paints an option row from its model index at the page's row geometry, and leaves toggling to the frame.
class OptionRowDelegate : public QStyledItemDelegate {
public:
    OptionRowDelegate(const RowHover& Hover, const RowMetrics& Metrics, QObject* Parent);

    // What paints a row, when the page does; else the row is painted here.
    using DrawItem = std::function<void(QPainter& Painter, int Index, const QRect& Rect, bool Selected)>;
    void SetDrawItem(DrawItem Draw) { RowDrawer = std::move(Draw); }

    // The row of Index into Rect, without the focus frame.
    void PaintRow(QPainter& Painter, const QModelIndex& Index, const QRect& Rect, bool Selected,
                  const QWidget& List) const;
    // The themed state the row would be painted in now (1-3, 5-7).
    int ThemedStateOf(const QModelIndex& Index) const;

    // The classic box's check mark; its colour is the palette's when painted.
    void LoadCheckBitmap() const;
    bool HasCheckBitmap() const { return CheckBitmap != nullptr; }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
        return false;
    }

private:
    const RowHover& Hovered;
    const RowMetrics& Geometry;
    mutable std::unique_ptr<QPixmap> CheckBitmap; // made on the first classic paint when missing
    DrawItem RowDrawer;
};
