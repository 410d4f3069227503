#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>

// Tells the start-up benchmark, on standard output, that the window has painted itself once; then quits.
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
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    bool FDone = false;
};
