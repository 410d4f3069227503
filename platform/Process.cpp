/*
 * Turns SIGTERM and SIGINT into an ordinary quit of the Qt event loop: the handler writes a byte
 * to a pipe, and a notifier in the loop sees it and calls quit. It also gives the executable's
 * path as Qt reports it.
 */
#include "platform/Process.h"

#include "platform/DisplayText.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

std::string ApplicationFilePath() {
    return PathBytes(QCoreApplication::applicationFilePath());
}

namespace {
int SignalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char Byte = 1;
    // A signal handler may call write but not Qt; when the pipe is full, a byte is already
    // waiting.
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
