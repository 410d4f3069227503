/*
 * Shows one of three notices in a strip inside the window and moves the widget below it out of the
 * way. The Show methods set the state, buttons and text through one common step, and Place then
 * edits the design rectangle of that widget in the shared AnchorLayout and applies it; Clear
 * reverses this. The buttons only emit signals, so the strip stays up until Clear is called or,
 * for the reloaded line, the timer runs out.
 */
#include "app/ChangedOnDiskBar.h"

#include "app/AnchorLayout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr QRect DesignPlace(8, 37, 610, 27);
constexpr int DesignGap = 4;
constexpr int SideMargin = 6; // before the text, and after the last button alike

// A notice is spoken as it appears; an alert too, and is known to want an answer.
class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(NoticeLabel* Label) : QAccessibleWidget(Label, QAccessible::Notification) {}
    QAccessible::Role role() const override {
        return static_cast<NoticeLabel*>(widget())->Alert ? QAccessible::AlertMessage
                                                          : QAccessible::Notification;
    }
    QString text(QAccessible::Text Kind) const override {
        if (Kind == QAccessible::Name)
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(Kind);
    }
};

// Qt asks with the class names of an object; null for any other class leaves it to the next
// factory.
QAccessibleInterface* NoticeFactory(const QString& ClassName, QObject* Object) {
    if (ClassName == QLatin1String("NoticeLabel") && Object && Object->isWidgetType())
        return new NoticeAccessible(static_cast<NoticeLabel*>(Object));
    return nullptr;
}

} // namespace

ChangedOnDiskBar::ChangedOnDiskBar(QWidget* Window, AnchorLayout& Layout, QWidget* Below)
    : QFrame(Window), Anchors(Layout), BelowWidget(Below) {
    // Runs once per process, however many strips are made.
    static const bool Installed = [] {
        QAccessible::installFactory(NoticeFactory);
        return true;
    }();
    (void)Installed;
    setObjectName("ChangedOnDiskBar");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    auto* Row = new QHBoxLayout(this);
    Row->setContentsMargins(SideMargin, 1, SideMargin, 1);
    Message = new NoticeLabel(this);
    Message->setTextFormat(Qt::PlainText);
    Row->addWidget(Message, 1);
    ReloadButton = new QPushButton("R&eload", this);
    ReloadButton->setToolTip("Read the file again and drop your changes that are not saved");
    KeepButton = new QPushButton("&Keep my changes", this);
    KeepButton->setToolTip("Keep your changes; Save then asks before it overwrites the file");
    DismissButton = new QPushButton("&Dismiss", this);
    for (QPushButton* Button : {ReloadButton, KeepButton, DismissButton}) {
        Button->setAutoDefault(false); // Enter stays Save's
        Row->addWidget(Button);
    }
    connect(ReloadButton, &QPushButton::clicked, this, &ChangedOnDiskBar::ReloadChosen);
    connect(KeepButton, &QPushButton::clicked, this, &ChangedOnDiskBar::KeepChosen);
    connect(DismissButton, &QPushButton::clicked, this, &ChangedOnDiskBar::DismissChosen);
    PassingTimer = new QTimer(this);
    PassingTimer->setSingleShot(true);
    connect(PassingTimer, &QTimer::timeout, this, [this] {
        if (Current == Showing::Reloaded)
            Clear();
    });
    // Below must be in the same layout before the first notice is shown, since Design aborts on a
    // control it does not hold.
    Anchors.Add(this, DesignPlace, AnchorLeft | AnchorTop | AnchorRight);
    hide();
}

void ChangedOnDiskBar::ShowReloaded() {
    Show(Showing::Reloaded, ReloadedText, false);
    // Started after Show, which stops the timer.
    PassingTimer->start(PassingTime);
}

void ChangedOnDiskBar::ShowChanged() {
    Show(Showing::Changed, ChangedText, true);
}

void ChangedOnDiskBar::ShowGone() {
    Show(Showing::Gone, GoneText, true);
}

void ChangedOnDiskBar::Clear() {
    PassingTimer->stop();
    Current = Showing::Nothing;
    hide();
    Place(false);
}

void ChangedOnDiskBar::Show(Showing State, const char* Text, bool Alert) {
    PassingTimer->stop();
    Current = State;
    ReloadButton->setVisible(State == Showing::Changed);
    KeepButton->setVisible(State == Showing::Changed);
    DismissButton->setVisible(State == Showing::Gone);
    // Shown anew, so that the words are heard again even when the same line stood there.
    Message->hide();
    // Set before the label is shown, since its accessible role is read from this flag.
    Message->Alert = Alert;
    Message->setText(Text);
    Place(true);
    show();
    raise();
    Message->show();
}

void ChangedOnDiskBar::Place(bool Shown) {
    // A second notice may replace the first without a Clear between; the room must then not be
    // taken twice.
    if (Shown == Placed)
        return;
    Placed = Shown;
    // With an unscaled height of 27 and gap of 4 the room is 31: setTop moves a top of 37 to 68
    // and leaves the bottom, so the widget gets shorter, and -31 later restores it.
    const int Room = Anchors.Design(this).height() + Anchors.Scaled(DesignGap);
    Anchors.Design(BelowWidget).setTop(Anchors.Design(BelowWidget).top() + (Shown ? Room : -Room));
    Anchors.Apply(parentWidget()->size());
}
