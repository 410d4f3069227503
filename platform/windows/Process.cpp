#include "platform/Process.h"

#include "platform/windows/Utf16.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <windows.h>

std::string WithoutDeletedMark(std::string Path) {
    // Windows adds no mark to a running program's name.
    return Path;
}

bool StandardOutputIsTerminal() {
    // A console; a pipe, a file or a terminal emulator's pipe is not one.
    const HANDLE Output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD Mode = 0;
    return Output != INVALID_HANDLE_VALUE && Output != nullptr && ::GetFileType(Output) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(Output, &Mode) != 0;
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

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // argv holds the ANSI code page's guess at each argument; the UTF-16 command line is the truth. Qt's
    // list leaves out the options Qt took for itself.
    std::vector<std::string> Arguments;
    if (QCoreApplication::instance()) {
        const QStringList Given = QCoreApplication::arguments();
        for (qsizetype I = 1; I < Given.size(); ++I)
            Arguments.push_back(Given[I].toStdString());
        return Arguments;
    }
    int Count = 0;
    LPWSTR* Wide = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
    if (!Wide)
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
    for (int I = 1; I < Count; ++I)
        Arguments.push_back(ToUtf8(Wide[I]));
    ::LocalFree(Wide);
    return Arguments;
}

void UseUtf8Console() {
    ::SetConsoleOutputCP(CP_UTF8);
}

std::string ErrorText(const std::error_code& Error) {
    if (Error.category() != std::system_category())
        return Error.message();
    wchar_t* Text = nullptr;
    const DWORD Size = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(Error.value()), 0, reinterpret_cast<LPWSTR>(&Text), 0, nullptr);
    if (Size == 0 || !Text)
        return Error.message();
    std::wstring Wide(Text, Size);
    ::LocalFree(Text);
    // The text ends in ".\r\n"; the message it goes into puts its own end after it.
    while (!Wide.empty() &&
           (Wide.back() == L'\n' || Wide.back() == L'\r' || Wide.back() == L' ' || Wide.back() == L'.'))
        Wide.pop_back();
    return ToUtf8(Wide);
}
