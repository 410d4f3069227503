#include "platform/Desktop.h"

#include "platform/DisplayText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSocketNotifier>
#include <QStyle>
#include <QUrl>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

std::string ApplicationFilePath() {
    return PathBytes(QCoreApplication::applicationFilePath());
}

bool OpenWithDesktop(const std::string& Path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(DisplayPath(Path)));
}

bool ThemesEnabled() {
    const QStyle* Style = QApplication::style();
    return !Style || Style->name().compare("windows", Qt::CaseInsensitive) != 0;
}

namespace {
int SignalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char Byte = 1;
    [[maybe_unused]] const ssize_t Written = ::write(SignalPipe[1], &Byte, 1);
}
} // namespace

void QuitOnTerminationSignals() {
    if (SignalPipe[0] >= 0 || ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* Notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(Notifier, &QSocketNotifier::activated, QCoreApplication::instance(),
                     [] { QCoreApplication::quit(); });
    struct sigaction Action {};
    Action.sa_handler = OnTerminationSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &Action, nullptr);
    ::sigaction(SIGINT, &Action, nullptr);
}
