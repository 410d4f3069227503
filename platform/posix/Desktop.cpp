#include "platform/Desktop.h"

#include <QApplication>
#include <QProcess>

namespace {
// Percent-encoded bytes, so that a folder name that is not valid text still names the file.
QByteArray FileUrl(const std::string& Path) {
    return "file://" + QByteArray::fromStdString(Path).toPercentEncoding("/");
}
} // namespace

QProcess* StartDesktopViewer(const std::string& Path, QObject* Owner) {
    auto* Viewer = new QProcess(Owner);
    Viewer->setStandardInputFile(QProcess::nullDevice());
    Viewer->setStandardOutputFile(QProcess::nullDevice());
    Viewer->setStandardErrorFile(QProcess::nullDevice());
    Viewer->start("xdg-open", {QString::fromLatin1(FileUrl(Path))});
    if (!Viewer->waitForStarted()) {
        delete Viewer;
        return nullptr;
    }
    QObject::connect(Viewer, &QProcess::finished, Viewer, &QObject::deleteLater);
    return Viewer;
}

QFont WindowFont() {
    return QApplication::font();
}
