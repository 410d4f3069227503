// The program's own start, up to its first painted window: what its main does, then a signal.
#include "ShownSignal.h"
#include "app/AppIdentity.h"
#include "app/MainForm.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    SetApplicationIdentity();
    TfrmMain Window;
    ShownSignal Shown(&Window);
    Window.show();
    return QApplication::exec();
}
