/*
 * Goes by the style's name, ignoring case; no style counts as themed.
 */
#include "platform/Desktop.h"

#include <QApplication>
#include <QStyle>

bool ThemesEnabled() {
    const QStyle* Style = QApplication::style();
    return !Style || Style->name().compare("windows", Qt::CaseInsensitive) != 0;
}
