#include "platform/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QStyle>
#include <QUrl>

bool OpenWithDesktop(const std::string& Path) {
    // Percent-encoded bytes, so that a folder name that is not valid text still names the file.
    const QByteArray Encoded = QByteArray::fromStdString(Path).toPercentEncoding("/");
    return QDesktopServices::openUrl(QUrl::fromEncoded("file://" + Encoded, QUrl::StrictMode));
}

bool ThemesEnabled() {
    const QStyle* Style = QApplication::style();
    return !Style || Style->name().compare("windows", Qt::CaseInsensitive) != 0;
}
