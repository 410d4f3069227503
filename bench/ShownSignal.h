#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

// Tells the start-up benchmark, on standard output, that the window has painted itself once; then ends
// the process at once, so that a count of its instructions stops at the first paint too.
class ShownSignal : public QObject {
public:
    explicit ShownSignal(QWidget* Window) { Window->installEventFilter(this); }
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && !FDone) {
            FDone = true;
            // After the paint itself: the window stands on the screen.
            QTimer::singleShot(0, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    bool FDone = false;
};
