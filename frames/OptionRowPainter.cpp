#include "frames/OptionRowPainter.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <qdrawutil.h>

using namespace RowGeometry;

int RowIndent(bool Nested) {
    return Nested ? NestedIndent : 0;
}

QRect CheckBoxRect(const QRect& Row, bool Nested) {
    return QRect(Row.left() + RowIndent(Nested), Row.top(), CheckBoxWidth, Row.height());
}

bool InCheckBoxZone(const QRect& Row, bool Nested, int X, int Y) {
    const int Left = RowIndent(Nested);
    return X >= Left && X < Left + CheckBoxWidth && Y >= Row.top() && Y <= Row.bottom();
}

bool InHotZone(const QRect& Row, bool Nested, int X, int Y) {
    return InCheckBoxZone(Row, Nested, X, Y) && Y >= Row.top() + HotInset &&
           Y < Row.top() + Row.height() - HotInset;
}

QRect TextRect(const QRect& Row, bool Nested) {
    const QRect Box = CheckBoxRect(Row, Nested);
    return QRect(QPoint(Box.left() + TextOffset, Row.top()), QPoint(Row.right(), Row.bottom()));
}

int ThemedCheckState(bool Checked, bool HotHere, Qt::MouseButtons Buttons) {
    int Column = 1;
    if (HotHere)
        Column = (Buttons & (Qt::RightButton | Qt::LeftButton)) ? 3 : 2;
    return (Checked ? 4 : 0) + Column;
}

QPalette CheckBoxPalette(const QPalette& List) {
    QPalette Palette = List;
    const QColor Base = List.color(QPalette::Base);
    const QColor Text = List.color(QPalette::Text);
    if (Base.lightness() < Text.lightness())
        Palette.setColor(QPalette::Window,
                         QColor((Base.red() + Text.red()) / 2, (Base.green() + Text.green()) / 2,
                                (Base.blue() + Text.blue()) / 2));
    return Palette;
}

int ScaledCheckSize(int Pixels, double Dpi) {
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(Pixels * (Dpi / 96.0)));
}

QPixmap MakeCheckBitmap(const QColor& Mark) {
    static const char* const Pattern[] = {"......#", ".....##", "#...###", "##.###.",
                                          "#####..", ".###...", "..#...."};
    QImage Image(13, 13, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    for (int Y = 0; Y < 7; ++Y)
        for (int X = 0; X < 7; ++X)
            if (Pattern[Y][X] == '#')
                Image.setPixelColor(X + 3, Y + 3, Mark);
    return QPixmap::fromImage(Image);
}

namespace {

void DrawClassicCheckBox(QPainter& Painter, const QRect& Box, bool Checked, const QWidget& List,
                         const QPixmap& CheckBitmap) {
    const QPalette& Palette = List.palette();
    const QBrush Window = Palette.brush(QPalette::Base);
    // A sunken square with the window colour inside, as the classic control draws it.
    const int Side = std::min(Box.width(), Box.height()) - 2;
    qDrawWinPanel(&Painter, Box.left() + 1, Box.top() + (Box.height() - Side) / 2, Side, Side, Palette, true,
                  &Window);
    if (!Checked)
        return;
    const double Dpi = List.logicalDpiX();
    const int W = ScaledCheckSize(CheckBitmap.width(), Dpi);
    const int H = ScaledCheckSize(CheckBitmap.height(), Dpi);
    Painter.drawPixmap(QRect(Box.left() + 1, Box.top(), W, H), CheckBitmap);
}

void DrawThemedCheckBox(QPainter& Painter, const QRect& Box, const OptionRowLook& Look, const QWidget& List) {
    QStyleOptionButton Option;
    Option.initFrom(&List);
    Option.palette = CheckBoxPalette(List.palette());
    const QStyle* Style = List.style();
    const int Width = std::min(Box.width(), Style->pixelMetric(QStyle::PM_IndicatorWidth));
    const int Height = std::min(Box.height(), Style->pixelMetric(QStyle::PM_IndicatorHeight));
    Option.rect = QRect(Box.left(), Box.top() + (Box.height() - Height) / 2, Width, Height);
    Option.state = QStyle::State_Enabled | (Look.Checked ? QStyle::State_On : QStyle::State_Off);
    Option.state.setFlag(QStyle::State_MouseOver, Look.ThemedState % 4 >= 2);
    Option.state.setFlag(QStyle::State_Sunken, Look.ThemedState % 4 == 3);
    Option.state.setFlag(QStyle::State_HasFocus, false);
    Style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &Option, &Painter, &List);
}

} // namespace

void PaintOptionRow(QPainter& Painter, const QRect& Rect, const OptionRowLook& Look, const QWidget& List,
                    const QPixmap& CheckBitmap) {
    const QPalette& Palette = List.palette();
    const QColor TextColor = Palette.color(Look.Selected ? QPalette::HighlightedText : QPalette::Text);
    Painter.fillRect(Rect, Palette.color(Look.Selected ? QPalette::Highlight : QPalette::Base));
    const QRect Box = CheckBoxRect(Rect, Look.Nested);
    if (Look.Themed)
        DrawThemedCheckBox(Painter, Box, Look, List);
    else
        DrawClassicCheckBox(Painter, Box, Look.Checked, List, CheckBitmap);
    Painter.setPen(TextColor);
    if (Look.Bold) {
        QFont Bold = Painter.font();
        Bold.setBold(true);
        Painter.setFont(Bold);
    }
    Painter.drawText(TextRect(Rect, Look.Nested), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     Look.Text);
}
