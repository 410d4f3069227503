#pragma once

#include <QRect>
#include <QSize>

class QFont;

// Every length of the window and its rows is drawn for a 9-point font at 96 dpi, an em of 12 pixels;
// another desktop font scales the whole design by its em's ratio to that.
constexpr double ReferenceEmPixels = 12.0;

double DesignScale(const QFont& Font, double LogicalDpi);

// A design length at Scale, rounded to the nearest pixel.
int ScaleLength(int Pixels, double Scale);
QSize ScaleSize(QSize Design, double Scale);
QRect ScaleRect(const QRect& Design, double Scale);
