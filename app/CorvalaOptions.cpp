#include "app/AppIdentity.h"
#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>

namespace {

std::vector<std::string> Arguments(int argc, char* argv[]) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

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

int Refused(const CommandLine& Line, const char* Program) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", Program, Line.Error.c_str(), Program);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    const char* Program = argc > 0 ? argv[0] : "CorvalaOptions";
    const std::vector<std::string> Given = Arguments(argc, argv);
    const CommandLine Early = ParseCommandLine(Given);
    if (Answered(Early, Program))
        return 0;
    // An option may still be the toolkit's; anything else is wrong before a desktop is needed.
    if (Early.What == CommandLine::Action::Fail &&
        std::none_of(Given.begin(), Given.end(), [](const std::string& A) { return A.starts_with('-'); }))
        return Refused(Early, Program);
    QApplication Application(argc, argv);
    SetApplicationIdentity();
    // The toolkit has taken its own options out of argv by now.
    const CommandLine Line = ParseCommandLine(Arguments(argc, argv));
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
