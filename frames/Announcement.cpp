#include "frames/Announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace {

// Never seen: it has no size and takes neither the mouse nor the focus.
class AnnouncementWidget : public QWidget {
    Q_OBJECT

public:
    explicit AnnouncementWidget(QWidget* Parent) : QWidget(Parent) {
        setObjectName("Announcement");
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
    }
};

// Seen as standing on its own, like a window of the application: a screen reader names the window and
// the labels around a notification before it whenever the window is a dialog.
class AnnouncementAccessible : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(QWidget* Widget) : QAccessibleWidget(Widget, QAccessible::Notification) {}
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
};

QAccessibleInterface* AnnouncementFactory(const QString& ClassName, QObject* Object) {
    if (ClassName == QLatin1String("AnnouncementWidget") && Object && Object->isWidgetType())
        return new AnnouncementAccessible(static_cast<QWidget*>(Object));
    return nullptr;
}

} // namespace

void Announce(QWidget* Within, const QString& Text) {
    if (!Within || Text.isEmpty() || !QAccessible::isActive())
        return;
    static const bool Installed = [] {
        QAccessible::installFactory(AnnouncementFactory);
        return true;
    }();
    (void)Installed;
    auto* Shown = Within->findChild<AnnouncementWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!Shown)
        Shown = new AnnouncementWidget(Within);
    // Each message shows the notification afresh, the same text twice included.
    Shown->hide();
    Shown->setAccessibleName(Text);
    Shown->show();
}

#include "Announcement.moc"
