#include "frames/OptionRowPainter.h"

#include <QImage>
#include <QPainter>
#include <cmath>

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
