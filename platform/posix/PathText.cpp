#include "platform/DisplayText.h"

#include <QFile>

std::string PathBytes(const QString& Path) {
    return QFile::encodeName(Path).toStdString();
}

QString DisplayPath(const std::string& Path) {
    return QFile::decodeName(QByteArray::fromStdString(Path));
}

std::string LocalFileBytes(const QUrl& Url) {
    // The URL's own bytes: its local file, decoded and encoded again, would lose a name that is not UTF-8.
    return QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}
