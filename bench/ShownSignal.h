#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

// Tells the start-up benchmark, on standard output, that the window has painted itself once; then ends
// the process at once, so that a count of its instructions stops at the first paint too. Made not ready,
// it waits for Ready() and then for the next paint of anything in the window: the window with what it
// was waiting for.
class ShownSignal : public QObject {
public:
    explicit ShownSignal(QWidget* Window, bool IsReady = true) : Window(Window), IsReady(IsReady) {
        Window->installEventFilter(this);
    }
    void Ready() {
        if (IsReady)
            return;
        IsReady = true;
        // A page's paint need not reach the window's own.
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && IsReady && !Done && Watched->isWidgetType() &&
            static_cast<QWidget*>(Watched)->window() == Window) {
            Done = true;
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
    QWidget* Window;
    bool IsReady;
    bool Done = false;
};
