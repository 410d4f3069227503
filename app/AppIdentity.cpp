#include "app/AppIdentity.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

namespace {

const char* const IconName = "org.tarnwick.CorvalaOptions";
int Holds = 0;

// Asks the icon theme once the first window has painted itself: the lookup reads the theme's folders,
// which no first paint should wait for, and until then the built-in drawings serve. A paint while the
// lookup is held does not count.
class ThemeIconAfterFirstPaint : public QObject {
public:
    explicit ThemeIconAfterFirstPaint(QObject* Parent) : QObject(Parent) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && Watched->isWidgetType() && Holds == 0) {
            qApp->removeEventFilter(this);
            // The paint reaches the screen in the turn of the loop it is made in; whatever was waiting for
            // it runs in the next, and the lookup only in the one after.
            QTimer::singleShot(0, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    if (QIcon::hasThemeIcon(IconName))
                        QApplication::setWindowIcon(QIcon::fromTheme(IconName));
                    deleteLater();
                });
            });
        }
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

void HoldThemeIcon() {
    ++Holds;
}

void ReleaseThemeIcon() {
    --Holds;
}

void SetApplicationIdentity() {
    QApplication::setApplicationName("CorvalaOptions");
    // The desktop matches the window to its entry and icon by this name.
    QGuiApplication::setDesktopFileName(IconName);
    // The built-in drawings at once; the installed theme icon, when there is one, after the first paint.
    QIcon Own;
    for (int Size : {16, 24, 32, 48})
        Own.addFile(QString(":/icons/org.tarnwick.CorvalaOptions-%1.png").arg(Size), QSize(Size, Size));
    QApplication::setWindowIcon(Own);
    qApp->installEventFilter(new ThemeIconAfterFirstPaint(qApp));
}
