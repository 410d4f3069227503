#include "platform/WindowProcess.h"

#include "platform/DisplayText.h"
#include "platform/Process.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

std::vector<std::string> WindowArguments(int argc, char** argv) {
    // The application object takes its options out of argv itself.
    return ProgramArguments(argc, argv);
}

std::string ApplicationFilePath() {
    // The kernel's own bytes: a name that is not valid text survives.
    std::string Path(4096, '\0');
    const ssize_t Size = ::readlink("/proc/self/exe", Path.data(), Path.size());
    if (Size > 0 && static_cast<std::size_t>(Size) < Path.size()) {
        Path.resize(static_cast<std::size_t>(Size));
        return WithoutDeletedMark(std::move(Path));
    }
    return PathBytes(QCoreApplication::applicationFilePath());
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
    QObject::connect(Notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        // Unread, the byte would wake the notifier again at once, for ever.
        char Drained[64];
        while (::read(SignalPipe[0], Drained, sizeof Drained) > 0) {
        }
        // exit() also ends a message box's loop, which quit() leaves running; before the main loop has
        // started (an error box at start-up) there is nothing yet to end, so it is asked again until there
        // is.
        auto* Again = new QTimer(QCoreApplication::instance());
        QObject::connect(Again, &QTimer::timeout, QCoreApplication::instance(),
                         [] { QCoreApplication::exit(0); });
        Again->start(100);
        QCoreApplication::exit(0);
    });
    struct sigaction Action {};
    Action.sa_handler = OnTerminationSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &Action, nullptr);
    ::sigaction(SIGINT, &Action, nullptr);
}
