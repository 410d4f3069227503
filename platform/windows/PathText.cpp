#include "platform/DisplayText.h"

#include <QDir>

// Not QFile::encodeName, which uses the ANSI code page here: a name outside it would be lost, and a name
// inside it would be encoded twice on its way to the UTF-16 calls.
std::string PathBytes(const QString& Path) {
    return Path.toStdString();
}

QString DisplayPath(const std::string& Path) {
    return QString::fromStdString(Path);
}

std::string LocalFileBytes(const QUrl& Url) {
    // The URL's path is "/C:/..." with "/" between folders, and a share's server is its host.
    return QDir::toNativeSeparators(Url.toLocalFile()).toStdString();
}
