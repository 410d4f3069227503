/*
 * Lets a window take a single dropped local file: an event filter accepts the drag, then hands the
 * dropped file's path to Open.
 */
#include "app/FileDrop.h"

#include "platform/DisplayText.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

std::optional<std::string> DroppedFile(const QMimeData* Data) {
    if (!Data || !Data->hasUrls() || Data->urls().size() != 1 || !Data->urls().front().isLocalFile())
        return std::nullopt;
    return LocalFileBytes(Data->urls().front());
}

FileDrop::FileDrop(QWidget* Window, std::function<void(const std::string&)> Open)
    : QObject(Window), Open(std::move(Open)) {
    Window->setAcceptDrops(true);
    Window->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::DragEnter) {
        auto* Enter = static_cast<QDragEnterEvent*>(Event);
        if (DroppedFile(Enter->mimeData()))
            Enter->acceptProposedAction();
        // Consumed even when not accepted, so the window's own drag handling does not see it.
        return true;
    }
    if (Event->type() == QEvent::Drop) {
        auto* Drop = static_cast<QDropEvent*>(Event);
        const std::optional<std::string> Path = DroppedFile(Drop->mimeData());
        if (Path) {
            Drop->acceptProposedAction();
            // Open runs from the event loop after the drop has been handled, so a question it asks
            // does not hold up the drop. File is a copy because Path is gone by then.
            QTimer::singleShot(0, this, [this, File = *Path] { Open(File); });
        }
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}
