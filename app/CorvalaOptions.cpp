#include "app/AppIdentity.h"
#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/WindowProcess.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Help and version are answered on the terminal, also where no desktop is running.
bool Answered(const CommandLine& Line, const char* Program) {
    if (Line.What == CommandLine::Action::Help)
        std::fputs(HelpText(Program).c_str(), stdout);
    else if (Line.What == CommandLine::Action::Version)
        std::fputs(VersionText().c_str(), stdout);
    else
        return false;
    return true;
}

// While the toolkit connects to the display, its messages are held back: when no display can be
// reached it would print several lines and abort; the user gets one line and a plain failure instead.
struct HeldMessage {
    QtMsgType Type;
    const char* File; // the context's strings are the program's own constants
    int Line;
    const char* Function;
    const char* Category;
    QString Text;
};
std::vector<HeldMessage>* Held = nullptr;
const char* HeldProgram = "CorvalaOptions";

void HoldMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Type == QtFatalMsg) {
        std::fprintf(stderr,
                     "%s: cannot open a window: no display could be reached (DISPLAY or WAYLAND_DISPLAY)\n",
                     HeldProgram);
        std::_Exit(1);
    }
    Held->push_back({Type, Context.file, Context.line, Context.function, Context.category, Text});
}

int Refused(const CommandLine& Line, const char* Program) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", Program, Line.Error.c_str(), Program);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    const char* Program = argc > 0 ? argv[0] : "CorvalaOptions";
    const std::vector<std::string> Given = ProgramArguments(argc, argv);
    const CommandLine Early = ParseCommandLine(Given);
    if (Answered(Early, Program))
        return 0;
    // An option may still be the toolkit's; anything else is wrong before a desktop is needed.
    if (Early.What == CommandLine::Action::Fail &&
        std::none_of(Given.begin(), Given.end(), [](const std::string& A) { return A.starts_with('-'); }))
        return Refused(Early, Program);
    std::vector<HeldMessage> Messages;
    Held = &Messages;
    HeldProgram = Program;
    const QtMessageHandler Previous = qInstallMessageHandler(HoldMessage);
    QApplication Application(argc, argv);
    qInstallMessageHandler(Previous);
    for (const HeldMessage& M : Messages) // connected after all: what was said still counts
        qt_message_output(M.Type, QMessageLogContext(M.File, M.Line, M.Function, M.Category), M.Text);
    Held = nullptr;
    SetApplicationIdentity();
    // The toolkit has taken its own options out of argv by now.
    const CommandLine Line = ParseCommandLine(WindowArguments(argc, argv));
    if (Answered(Line, Program))
        return 0;
    if (Line.What == CommandLine::Action::Fail)
        return Refused(Line, Program);
    QuitOnTerminationSignals();
    TfrmMain Window(nullptr, Line.File ? std::optional(AbsolutePath(*Line.File)) : std::nullopt);
    QObject::connect(&Window, &QDialog::finished, &Application, &QCoreApplication::quit);
    Window.show();
    return QApplication::exec();
}
