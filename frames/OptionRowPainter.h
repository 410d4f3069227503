#pragma once

#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <Qt>

// Geometry of an option row at the design's reference font, in list pixels.
namespace RowGeometry {
constexpr int NestedIndent = 20;
constexpr int CheckBoxWidth = 15;
constexpr int TextOffset = 18;
constexpr int HotInset = 2;
constexpr int RowHeight = 16;
} // namespace RowGeometry

// The row geometry at the page's font: the design scaled, rows at least as high as the font needs.
struct RowMetrics {
    int NestedIndent = RowGeometry::NestedIndent;
    int CheckBoxWidth = RowGeometry::CheckBoxWidth;
    int TextOffset = RowGeometry::TextOffset;
    int HotInset = RowGeometry::HotInset;
    int RowHeight = RowGeometry::RowHeight;
    double Scale = 1.0;
    // Right to left, every row is its left-to-right picture mirrored: the box at the right end, the indent
    // from the right, the name to the box's left.
    Qt::LayoutDirection Direction = Qt::LeftToRight;
};
RowMetrics ScaledRowMetrics(double Scale, int FontHeight);

class QWidget;

// M in the direction List is laid out in.
RowMetrics ForList(RowMetrics M, const QWidget& List);

int RowIndent(bool Nested, const RowMetrics& M = {});
// The check box zone: from the indent over the box's width, over the whole row, from the row's start.
QRect CheckBoxRect(const QRect& Row, bool Nested, const RowMetrics& M = {});
bool InCheckBoxZone(const QRect& Row, bool Nested, int X, int Y, const RowMetrics& M = {});
// The check box zone less the hot inset at its top and bottom.
bool InHotZone(const QRect& Row, bool Nested, int X, int Y, const RowMetrics& M = {});
QRect TextRect(const QRect& Row, bool Nested, const RowMetrics& M = {});

// Themed check box states: 1 to 3 unchecked normal/hot/pressed, 5 to 7 checked.
int ThemedCheckState(bool Checked, bool HotHere, Qt::MouseButtons Buttons);

// The palette the themed check box is drawn with. The box sits on the row's window colour, where a style
// expects a dialog background: with light text on dark rows, its outline is drawn from a colour halfway
// between the two so that the box stays visible.
QPalette CheckBoxPalette(const QPalette& List);

// The palette the classic sunken box is drawn with: its shades lie between the row's window and text colours,
// so the outline stands out on light and dark rows alike.
QPalette ClassicBoxPalette(const QPalette& List);

// The check mark's shape in Colour.
QPixmap TintedCheckMark(const QPixmap& Mark, const QColor& Colour);

// A check mark dimension drawn at Dpi: scaled by Dpi/96, halves to the even neighbour.
int ScaledCheckSize(int Pixels, double Dpi);

// Our own check mark, 13 x 13, on a transparent background.
QPixmap MakeCheckBitmap(const QColor& Mark);

class QPainter;

// Everything a row's picture depends on.
struct OptionRowLook {
    QString Text;
    bool Checked = false;
    bool Nested = false;
    bool Selected = false;
    bool Themed = true;       // the style's check box, else the classic one
    int ThemedState = 1;      // ThemedCheckState, when Themed
    bool Bold = false;        // changed and not saved yet: the name stands out until the file holds it
    bool Fixed = false;       // its line cannot be rewritten: greyed, as a control that takes no input
    bool FromDefault = false; // differs from the user's default copy: a diamond at the row's end
    RowMetrics Metrics;
};

// Where the mark of a row that differs from the default copy stands: at the row's far end.
QRect DefaultMarkRect(const QRect& Row, const RowMetrics& M = {});

// Paints one row in List's palette and style: the background, the check box and the name, in the direction
// of Look.Metrics. The classic
// box draws CheckBitmap's shape as its mark, in the palette's text colour.
void PaintOptionRow(QPainter& Painter, const QRect& Rect, const OptionRowLook& Look, const QWidget& List,
                    const QPixmap& CheckBitmap);
