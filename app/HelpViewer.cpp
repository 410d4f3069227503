/*
 * Opens the help file in the desktop's viewer, with an error box when the file is missing or the
 * viewer cannot be started or refuses it later.
 */
#include "app/HelpViewer.h"

#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"

#include <QWidget>

void HelpViewer::Open() {
    if (!FileExists(HelpFile)) {
        AppDialogs().ErrorMessage(Window, "Unable to locate the help file\r\n  " + DisplayPath(HelpFile));
        return;
    }
    if (Viewer && Viewer->StillOpen())
        return; // still open from the last press
    // Holds copies of the window and the path, because Refused can run it after Open has returned.
    const auto CannotOpen = [Window = Window, Shown = DisplayPath(HelpFile)] {
        AppDialogs().ErrorMessage(Window, "Unable to open the help file\r\n  " + Shown + "\r\n\r\n" +
                                              QString::fromStdString(ViewerNeeded()));
    };
    Viewer = StartDesktopViewer(HelpFile, Window);
    if (!Viewer) {
        CannotOpen();
        return;
    }
    QObject::connect(Viewer, &OpenedViewer::Refused, Window,
                     [Window = Window, CannotOpen] { Guarded(Window, CannotOpen); });
}
