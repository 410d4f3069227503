#include "platform/DisplayText.h"

// Not QFile::encodeName, which uses the ANSI code page here: a name outside it would be lost, and a name
// inside it would be encoded twice on its way to the UTF-16 calls.
std::string PathBytes(const QString& Path) {
    return Path.toStdString();
}

QString DisplayPath(const std::string& Path) {
    return QString::fromStdString(Path);
}
