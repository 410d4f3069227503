#include "app/AppIdentity.h"

#include <QApplication>
#include <QIcon>

void SetApplicationIdentity() {
    QApplication::setApplicationName("CorvalaOptions");
    // The desktop matches the window to its entry and icon by this name.
    QGuiApplication::setDesktopFileName("org.tarnwick.CorvalaOptions");
    // The installed theme icon when there is one; the built-in drawings when run from the build tree.
    QIcon Own;
    for (int Size : {16, 24, 32, 48})
        Own.addFile(QString(":/icons/org.tarnwick.CorvalaOptions-%1.png").arg(Size), QSize(Size, Size));
    QApplication::setWindowIcon(QIcon::fromTheme("org.tarnwick.CorvalaOptions", Own));
}
