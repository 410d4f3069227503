#include "app/MainForm.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    QApplication::setApplicationName("CorvalaOptions");
    // The desktop matches the window to its entry and icon by this name.
    QGuiApplication::setDesktopFileName("org.tarnwick.CorvalaOptions");
    // The installed theme icon when there is one; the built-in drawings when run from the build tree.
    QIcon Own;
    for (int Size : {16, 24, 32, 48})
        Own.addFile(QString(":/icons/org.tarnwick.CorvalaOptions-%1.png").arg(Size), QSize(Size, Size));
    QApplication::setWindowIcon(QIcon::fromTheme("org.tarnwick.CorvalaOptions", Own));
    QuitOnTerminationSignals();
    TfrmMain Window;
    QObject::connect(&Window, &QDialog::finished, &Application, &QCoreApplication::quit);
    Window.show();
    return QApplication::exec();
}
