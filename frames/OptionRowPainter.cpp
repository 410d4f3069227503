/*
 * Works out where an option row's check box, name and default mark stand, and paints them from the
 * look and metrics passed in; nothing is kept between calls. The three rectangles are computed
 * left to right and then mirrored by InDirection where needed. InCheckBoxZone and InHotZone test
 * against the same check box rectangle that PaintOptionRow draws in, so pointer and picture agree
 * as long as both are given the same metrics, direction included. The palette helpers derive the
 * box's colours from the list's own.
 */
#include "frames/OptionRowPainter.h"

#include "frames/DesignScale.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <qdrawutil.h>

RowMetrics ScaledRowMetrics(double Scale, int FontHeight) {
    using namespace RowGeometry;
    RowMetrics M;
    M.NestedIndent = ScaleLength(NestedIndent, Scale);
    M.CheckBoxWidth = ScaleLength(CheckBoxWidth, Scale);
    M.TextOffset = ScaleLength(TextOffset, Scale);
    M.HotInset = ScaleLength(HotInset, Scale);
    // Only the height gives way to the font: a scaled height of 16 becomes 19 for a font 19 pixels
    // high and stays 16 for one of 12. Direction keeps its left-to-right default until ForList
    // sets it.
    M.RowHeight = std::max(ScaleLength(RowHeight, Scale), FontHeight);
    M.Scale = Scale;
    return M;
}

RowMetrics ForList(RowMetrics M, const QWidget& List) {
    M.Direction = List.layoutDirection();
    return M;
}

namespace {
// R, placed left to right in Row, where M's direction puts it.
QRect InDirection(const QRect& R, const QRect& Row, const RowMetrics& M) {
    if (M.Direction != Qt::RightToLeft)
        return R;
    // QRect::right() is the last pixel inside, so the row's two edges added, less R's right edge,
    // give the mirrored left edge. In a row from 0 to 99, a box at 20 to 34 moves to 65 to 79.
    return QRect(Row.left() + Row.right() - R.right(), R.top(), R.width(), R.height());
}
} // namespace

int RowIndent(bool Nested, const RowMetrics& M) {
    return Nested ? M.NestedIndent : 0;
}

QRect CheckBoxRect(const QRect& Row, bool Nested, const RowMetrics& M) {
    return InDirection(QRect(Row.left() + RowIndent(Nested, M), Row.top(), M.CheckBoxWidth, Row.height()),
                       Row, M);
}

bool InCheckBoxZone(const QRect& Row, bool Nested, int X, int Y, const RowMetrics& M) {
    return CheckBoxRect(Row, Nested, M).contains(X, Y);
}

bool InHotZone(const QRect& Row, bool Nested, int X, int Y, const RowMetrics& M) {
    // In a row 16 high starting at 0, an inset of 2 leaves Y from 2 to 13 hot.
    return InCheckBoxZone(Row, Nested, X, Y, M) && Y >= Row.top() + M.HotInset &&
           Y < Row.top() + Row.height() - M.HotInset;
}

QRect TextRect(const QRect& Row, bool Nested, const RowMetrics& M) {
    // The name's room runs to the row's last pixel. At the reference metrics a nested row from 0
    // to 99 gives 38 to 99, or 0 to 61 when mirrored.
    const int Left = Row.left() + RowIndent(Nested, M) + M.TextOffset;
    return InDirection(QRect(QPoint(Left, Row.top()), QPoint(Row.right(), Row.bottom())), Row, M);
}

int ThemedCheckState(bool Checked, bool HotHere, Qt::MouseButtons Buttons) {
    int Column = 1;
    if (HotHere)
        Column = (Buttons & (Qt::RightButton | Qt::LeftButton)) ? 3 : 2;
    // Unchecked states are 1 to 3 and checked ones 5 to 7, so 4 is never returned and the state
    // modulo 4 gives the column back. DrawThemedCheckBox relies on this to tell normal, hot and
    // pressed apart.
    return (Checked ? 4 : 0) + Column;
}

QPalette CheckBoxPalette(const QPalette& List) {
    QPalette Palette = List;
    const QColor Base = List.color(QPalette::Base);
    const QColor Text = List.color(QPalette::Text);
    // White text on black rows gives 127 in each channel, as 255 halves downwards. Where the rows
    // are as light as the text or lighter, the list's palette is returned unchanged.
    if (Base.lightness() < Text.lightness())
        Palette.setColor(QPalette::Window,
                         QColor((Base.red() + Text.red()) / 2, (Base.green() + Text.green()) / 2,
                                (Base.blue() + Text.blue()) / 2));
    return Palette;
}

namespace {
QColor Mix(const QColor& From, const QColor& To, double Share) {
    // Share 0 gives A and 1 gives B, whichever is larger. From 255 to 0, a share of 0.75 gives
    // 63.75, rounded to 64, which is hexadecimal 40.
    const auto Part = [Share](int A, int B) { return static_cast<int>(std::lround(A + (B - A) * Share)); };
    return QColor(Part(From.red(), To.red()), Part(From.green(), To.green()), Part(From.blue(), To.blue()));
}
} // namespace

QPalette ClassicBoxPalette(const QPalette& List) {
    QPalette Palette = List;
    const QColor Base = List.color(QPalette::Base);
    const QColor Text = List.color(QPalette::Text);
    // On white rows with black text these are the classic greys: 808080, 404040, white, dfdfdf.
    Palette.setColor(QPalette::Dark, Mix(Base, Text, 0.5));
    Palette.setColor(QPalette::Shadow, Mix(Base, Text, 0.75));
    Palette.setColor(QPalette::Light, Base);
    Palette.setColor(QPalette::Midlight, Mix(Base, Text, 0.125));
    return Palette;
}

QPixmap TintedCheckMark(const QPixmap& Mark, const QColor& Colour) {
    QPixmap Tinted = Mark;
    QPainter Painter(&Tinted);
    // SourceIn keeps the mark's alpha and takes the fill's colour, so transparent pixels stay
    // transparent and the colour the mark was made in does not matter. Painting on the copy leaves
    // Mark as it was.
    Painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    Painter.fillRect(Tinted.rect(), Colour);
    return Tinted;
}

// A mark 13 pixels wide becomes 20 at 144 dpi, from 19.5, and 16 at 120 dpi, from 16.25; a size of
// 3 at 144 dpi is 4.5 and goes down to 4.
int ScaledCheckSize(int Pixels, double Dpi) {
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(Pixels * (Dpi / 96.0)));
}

QPixmap MakeCheckBitmap(const QColor& Mark) {
    static const char* const Pattern[] = {"......#", ".....##", "#...###", "##.###.",
                                          "#####..", ".###...", "..#...."};
    // The 7 by 7 pattern is set 3 pixels in from each side, which makes up the 13.
    QImage Image(13, 13, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    for (int Y = 0; Y < 7; ++Y)
        for (int X = 0; X < 7; ++X)
            if (Pattern[Y][X] == '#')
                Image.setPixelColor(X + 3, Y + 3, Mark);
    return QPixmap::fromImage(Image);
}

namespace {

void DrawClassicCheckBox(QPainter& Painter, const QRect& Box, const OptionRowLook& Look, const QWidget& List,
                         const QPixmap& CheckBitmap) {
    const QPalette Palette = ClassicBoxPalette(List.palette());
    const QBrush Window = Palette.brush(QPalette::Base);
    // A sunken square with the window colour inside, as the classic control draws it.
    const int Side = std::min(Box.width(), Box.height()) - 2;
    // A zone 15 wide and 16 high gives a square of 13, one pixel in from the left and (16 - 13) /
    // 2 = 1 pixel down.
    qDrawWinPanel(&Painter, Box.left() + 1, Box.top() + (Box.height() - Side) / 2, Side, Side, Palette, true,
                  &Window);
    if (!Look.Checked)
        return;
    // The mark grows with the font's design scale, which at the reference font is the resolution's.
    const double Dpi = 96.0 * Look.Metrics.Scale;
    const int W = ScaledCheckSize(CheckBitmap.width(), Dpi);
    const int H = ScaledCheckSize(CheckBitmap.height(), Dpi);
    Painter.drawPixmap(
        QRect(Box.left() + 1, Box.top(), W, H),
        TintedCheckMark(CheckBitmap, Look.Fixed ? List.palette().color(QPalette::Disabled, QPalette::Text)
                                                : Palette.color(QPalette::Text)));
}

// Draws the indicator alone on a transparent image, so that two states of it can be compared pixel
// by pixel. The image is only as large as the indicator, so the copied option is moved to the
// origin.
QImage DrawnIndicator(const QStyle* Style, const QStyleOptionButton& Option, const QWidget& List) {
    QImage Image(Option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    QStyleOptionButton At = Option;
    At.rect.moveTo(0, 0);
    Style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &At, &Painter, &List);
    return Image;
}

void DrawThemedCheckBox(QPainter& Painter, const QRect& Box, const OptionRowLook& Look, const QWidget& List) {
    QStyleOptionButton Option;
    Option.initFrom(&List);
    // The rows share the list: a style that animates each object from the state it last drew for it
    // would draw every box in the state of the row above.
    Option.styleObject = nullptr;
    Option.palette = CheckBoxPalette(List.palette());
    const QStyle* Style = List.style();
    const double Scale = Look.Metrics.Scale;
    // The style's own indicator size is scaled and then cut to the zone, so the box cannot reach
    // out of it on small rows.
    const int Width =
        std::min(Box.width(), ScaleLength(Style->pixelMetric(QStyle::PM_IndicatorWidth), Scale));
    const int Height =
        std::min(Box.height(), ScaleLength(Style->pixelMetric(QStyle::PM_IndicatorHeight), Scale));
    // The 1 turns the last pixel inside into the edge after it: in a zone from 65 to 79, a box 13
    // wide starts at 67 and ends at 79.
    const int Left = Look.Metrics.Direction == Qt::RightToLeft ? Box.right() + 1 - Width : Box.left();
    Option.rect = QRect(Left, Box.top() + (Box.height() - Height) / 2, Width, Height);
    Option.state = (Look.Fixed ? QStyle::State_None : QStyle::State_Enabled) |
                   (Look.Checked ? QStyle::State_On : QStyle::State_Off);
    // Clearing the enabled flag does not by itself move the palette to its disabled colours, which
    // a style may read through the current group.
    if (Look.Fixed)
        Option.palette.setCurrentColorGroup(QPalette::Disabled);
    // The remainder is 1 for normal, 2 for hot and 3 for pressed, so a pressed box counts as hot
    // too.
    const bool HotHere = Look.ThemedState % 4 >= 2;
    Option.state.setFlag(QStyle::State_MouseOver, HotHere);
    Option.state.setFlag(QStyle::State_Sunken, Look.ThemedState % 4 == 3);
    Option.state.setFlag(QStyle::State_HasFocus, false);
    Style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &Option, &Painter, &List);
    if (!HotHere)
        return;
    // Some styles (Fusion among them) draw a hot box like a normal one; the pointer must still show.
    QStyleOptionButton Plain = Option;
    Plain.state.setFlag(QStyle::State_MouseOver, false);
    // Differing pictures mean that the style shows the hover itself, and an outline of our own
    // would come on top of it. Boxes that are not hot have returned already and are spared the two
    // extra drawings.
    if (DrawnIndicator(Style, Option, List) != DrawnIndicator(Style, Plain, List))
        return;
    const qreal Pen = std::max(1.0, 1.5 * Scale);
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(List.palette().color(QPalette::Highlight), Pen));
    Painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the pen's width to keep the
    // stroke inside the indicator: at scale 2 the pen is 3 wide and the path 1.5 in.
    Painter.drawRoundedRect(QRectF(Option.rect).adjusted(Pen / 2, Pen / 2, -Pen / 2, -Pen / 2), 2, 2);
    Painter.restore();
}

} // namespace

QRect DefaultMarkRect(const QRect& Row, const RowMetrics& M) {
    // The mark keeps at least 5 pixels at small scales. In a row ending at pixel 99, a side of 9
    // and a margin of 4 put it at 87 to 95, leaving 96 to 99 free.
    const int Side = std::max(5, ScaleLength(9, M.Scale));
    const int Margin = ScaleLength(4, M.Scale);
    return InDirection(
        QRect(Row.right() + 1 - Margin - Side, Row.top() + (Row.height() - Side) / 2, Side, Side), Row, M);
}

namespace {

// A shape, not a colour: it shows in any palette and to those who cannot tell colours apart.
void DrawDefaultMark(QPainter& Painter, const QRect& Mark, const QColor& Colour) {
    // The centre is taken in floating point, since QRect::center() would round it to a whole
    // pixel: a mark 9 wide from 87 has its centre at 91.5 and its corners at 87 and 96.
    const QPointF C = QRectF(Mark).center();
    const qreal R = Mark.width() / 2.0;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Colour);
    Painter.drawPolygon(
        QPolygonF{{C.x(), C.y() - R}, {C.x() + R, C.y()}, {C.x(), C.y() + R}, {C.x() - R, C.y()}});
    Painter.restore();
}

} // namespace

void PaintOptionRow(QPainter& Painter, const QRect& Rect, const OptionRowLook& Look, const QWidget& List,
                    const QPixmap& CheckBitmap) {
    const QPalette& Palette = List.palette();
    // Selection comes before the fixed state: a selected fixed row has the normal highlighted
    // text, while its box is still drawn as disabled.
    const QColor TextColor = Look.Fixed && !Look.Selected
                                 ? Palette.color(QPalette::Disabled, QPalette::Text)
                                 : Palette.color(Look.Selected ? QPalette::HighlightedText : QPalette::Text);
    // The fill covers the whole row, so it has to come before the box, the mark and the name.
    Painter.fillRect(Rect, Palette.color(Look.Selected ? QPalette::Highlight : QPalette::Base));
    const QRect Box = CheckBoxRect(Rect, Look.Nested, Look.Metrics);
    if (Look.Themed)
        DrawThemedCheckBox(Painter, Box, Look, List);
    else
        DrawClassicCheckBox(Painter, Box, Look, List, CheckBitmap);
    // This pen and the bold font below stay set on return; the caller saves and restores the
    // painter around the call, as OptionRowDelegate::paint does.
    Painter.setPen(TextColor);
    if (Look.Bold) {
        QFont Bold = Painter.font();
        Bold.setBold(true);
        Painter.setFont(Bold);
    }
    const bool RightToLeft = Look.Metrics.Direction == Qt::RightToLeft;
    QRect Text = TextRect(Rect, Look.Nested, Look.Metrics);
    if (Look.FromDefault) {
        const QRect Mark = DefaultMarkRect(Rect, Look.Metrics);
        DrawDefaultMark(Painter, Mark, TextColor);
        const int Gap = ScaleLength(4, Look.Metrics.Scale);
        // The name gives up the mark's end of the row: with a mark starting at 87 and a gap of 4,
        // its room ends at 83.
        RightToLeft ? Text.setLeft(Mark.right() + Gap) : Text.setRight(Mark.left() - Gap);
    }
    // The name stands beside its box whatever direction the painter was begun in.
    Painter.drawText(Text,
                     Qt::AlignAbsolute | (RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter |
                         Qt::TextSingleLine,
                     Look.Text);
}
