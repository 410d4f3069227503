#include "platform/DisplayText.h"

#include <QFile>

std::string PathBytes(const QString& Path) {
    return QFile::encodeName(Path).toStdString();
}

QString DisplayPath(const std::string& Path) {
    return QFile::decodeName(QByteArray::fromStdString(Path));
}
