#include "platform/Desktop.h"

#include <QApplication>
#include <QProcess>

namespace {
// Percent-encoded bytes, so that a folder name that is not valid text still names the file.
QByteArray FileUrl(const std::string& Path) {
    return "file://" + QByteArray::fromStdString(Path).toPercentEncoding("/");
}
} // namespace

namespace {

class ViewerProcess final : public OpenedViewer {
public:
    explicit ViewerProcess(QObject* Owner) : OpenedViewer(Owner), Process(new QProcess(this)) {
        Process->setStandardInputFile(QProcess::nullDevice());
        Process->setStandardOutputFile(QProcess::nullDevice());
        Process->setStandardErrorFile(QProcess::nullDevice());
        // xdg-open's own codes for "no tool for it" and "the opening failed"; a viewer's end says nothing.
        connect(Process, &QProcess::finished, this, [this](int Code, QProcess::ExitStatus Status) {
            if (Status == QProcess::NormalExit && (Code == 3 || Code == 4))
                emit Refused();
            deleteLater();
        });
    }
    bool Start(const std::string& Path) {
        Process->start("xdg-open", {QString::fromLatin1(FileUrl(Path))});
        return Process->waitForStarted();
    }
    bool StillOpen() const override { return Process->state() != QProcess::NotRunning; }

private:
    QProcess* Process;
};

} // namespace

std::string ViewerNeeded() {
    return "Opening it needs a viewer for .chm files, such as xchm, and xdg-open (Debian: apt-get install "
           "xchm "
           "xdg-utils)";
}

OpenedViewer* StartDesktopViewer(const std::string& Path, QObject* Owner) {
    auto* Viewer = new ViewerProcess(Owner);
    if (!Viewer->Start(Path)) {
        delete Viewer;
        return nullptr;
    }
    return Viewer;
}

QFont WindowFont() {
    return QApplication::font();
}
