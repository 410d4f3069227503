// The program's own start, up to its first painted window: what its main does, then a signal.
#include "ShownSignal.h"
#include "app/MainForm.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    QApplication::setApplicationName("CorvalaOptions");
    QGuiApplication::setDesktopFileName("org.tarnwick.CorvalaOptions");
    QIcon Own;
    for (int Size : {16, 24, 32, 48})
        Own.addFile(QString(":/icons/org.tarnwick.CorvalaOptions-%1.png").arg(Size), QSize(Size, Size));
    QApplication::setWindowIcon(QIcon::fromTheme("org.tarnwick.CorvalaOptions", Own));
    TfrmMain Window;
    ShownSignal Shown(&Window);
    Window.show();
    return QApplication::exec();
}
