#include "app/MainForm.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    QApplication::setApplicationName("CorvalaOptions");
    QuitOnTerminationSignals();
    TfrmMain Window;
    QObject::connect(&Window, &QDialog::finished, &Application, &QCoreApplication::quit);
    Window.show();
    return QApplication::exec();
}
