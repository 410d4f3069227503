#include "platform/WindowProcess.h"

#include "platform/Process.h"
#include "platform/windows/Utf16.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <windows.h>

std::vector<std::string> WindowArguments(int argc, char** argv) {
    // argv is left as it was: Qt's list is the one without the options Qt took for itself.
    if (!QCoreApplication::instance())
        return ProgramArguments(argc, argv);
    std::vector<std::string> Arguments;
    const QStringList Given = QCoreApplication::arguments();
    for (qsizetype I = 1; I < Given.size(); ++I)
        Arguments.push_back(Given[I].toStdString());
    return Arguments;
}

std::string ApplicationFilePath() {
    // Grown until the name fits: a long-path-aware program can live deeper than MAX_PATH.
    std::wstring Path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Size = ::GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
        if (Size == 0)
            return {};
        if (Size < Path.size()) {
            Path.resize(Size);
            return ToUtf8(Path);
        }
        Path.resize(Path.size() * 2);
    }
}

namespace {
void QuitSoon() {
    // exit() also ends a message box's loop, which quit() leaves running; before the main loop has started
    // there is nothing yet to end, so it is asked again until there is.
    auto* Again = new QTimer(QCoreApplication::instance());
    QObject::connect(Again, &QTimer::timeout, QCoreApplication::instance(),
                     [] { QCoreApplication::exit(0); });
    Again->start(100);
    QCoreApplication::exit(0);
}

// Called on a thread of the system's own: the event loop is asked to end on its own thread.
BOOL WINAPI OnConsoleEvent(DWORD Event) {
    if (Event != CTRL_C_EVENT && Event != CTRL_BREAK_EVENT && Event != CTRL_CLOSE_EVENT)
        return FALSE;
    if (QCoreApplication* Application = QCoreApplication::instance())
        QMetaObject::invokeMethod(Application, QuitSoon, Qt::QueuedConnection);
    return TRUE;
}
} // namespace

void QuitOnTerminationSignals() {
    // Ctrl+C and a closed console; a logout reaches the window as the session's end, which Qt handles.
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}
