// The program's own start, up to its first painted window: what its main does, then a signal. With
// --rows, up to the first paint once the file is read and its pages are there.
#include "ShownSignal.h"
#include "app/AppIdentity.h"
#include "app/MainForm.h"

#include <QApplication>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    SetApplicationIdentity();
    TfrmMain Window;
    const bool Rows = argc > 1 && std::strcmp(argv[1], "--rows") == 0;
    ShownSignal Shown(&Window, !Rows || !Window.IsStarting());
    QObject::connect(&Window, &TfrmMain::Started, [&] { Shown.Ready(); });
    Window.show();
    return QApplication::exec();
}
