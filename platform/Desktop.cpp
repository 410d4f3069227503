#include "platform/Desktop.h"

#include "platform/DisplayText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QStyle>
#include <QUrl>

bool OpenWithDesktop(const std::string& Path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(DisplayPath(Path)));
}

bool ThemesEnabled() {
    const QStyle* Style = QApplication::style();
    return !Style || Style->name().compare("windows", Qt::CaseInsensitive) != 0;
}
