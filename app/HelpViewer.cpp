#include "app/HelpViewer.h"

#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"

#include <QProcess>
#include <QWidget>

void HelpViewer::Open() {
    if (!FileExists(HelpFile)) {
        AppDialogs().ErrorMessage(Window, "Unable to locate the help file\r\n  " + DisplayPath(HelpFile));
        return;
    }
    if (Viewer && Viewer->state() != QProcess::NotRunning)
        return; // still open from the last press
    const auto CannotOpen = [Window = Window, Shown = DisplayPath(HelpFile)] {
        AppDialogs().ErrorMessage(Window,
                                  "Unable to open the help file\r\n  " + Shown +
                                      "\r\n\r\nOpening it needs a viewer for .chm files, such as xchm, "
                                      "and xdg-open (Debian: apt-get install xchm xdg-utils)");
    };
    Viewer = StartDesktopViewer(HelpFile, Window);
    if (!Viewer) {
        CannotOpen();
        return;
    }
    // xdg-open's own codes for "no tool for it" and "the opening failed"; a viewer's end says nothing.
    QObject::connect(Viewer, &QProcess::finished, Window,
                     [Window = Window, CannotOpen](int Code, QProcess::ExitStatus Status) {
                         if (Status == QProcess::NormalExit && (Code == 3 || Code == 4))
                             Guarded(Window, CannotOpen);
                     });
}
