/*
 * Turns a font's em into one factor that the length, size and rectangle helpers apply.
 */
#include "frames/DesignScale.h"

#include <QFont>
#include <QFontInfo>
#include <cmath>

// Fonts sized in pixels report no point size, so QFontInfo measures them; 9 points at 120 dpi give
// 15 pixels, hence 1.25.
double DesignScale(const QFont& Font, double LogicalDpi) {
    const double Em =
        Font.pointSizeF() > 0 ? Font.pointSizeF() * LogicalDpi / 72.0 : QFontInfo(Font).pixelSize();
    return Em > 0 ? Em / ReferenceEmPixels : 1.0;
}

int ScaleLength(int Pixels, double Scale) {
    return static_cast<int>(std::lround(Pixels * Scale));
}

QSize ScaleSize(QSize Design, double Scale) {
    return QSize(ScaleLength(Design.width(), Scale), ScaleLength(Design.height(), Scale));
}

// Corner and size round separately, so touching rectangles can overlap: at 1.25, left 2 and width
// 2 become 3 and 3, ending at 6, while 4 becomes 5.
QRect ScaleRect(const QRect& Design, double Scale) {
    return QRect(QPoint(ScaleLength(Design.left(), Scale), ScaleLength(Design.top(), Scale)),
                 ScaleSize(Design.size(), Scale));
}
