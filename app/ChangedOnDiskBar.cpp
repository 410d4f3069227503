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

QAccessibleInterface* NoticeFactory(const QString& ClassName, QObject* Object) {
    if (ClassName == QLatin1String("NoticeLabel") && Object && Object->isWidgetType())
        return new NoticeAccessible(static_cast<NoticeLabel*>(Object));
    return nullptr;
}

} // namespace

ChangedOnDiskBar::ChangedOnDiskBar(QWidget* Window, AnchorLayout& Layout, QWidget* Below)
    : QFrame(Window), FLayout(Layout), FBelow(Below) {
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
    Row->setContentsMargins(6, 1, 1, 1);
    FText = new NoticeLabel(this);
    FText->setTextFormat(Qt::PlainText);
    Row->addWidget(FText, 1);
    FReload = new QPushButton("R&eload", this);
    FReload->setToolTip("Read the file again and drop your changes that are not saved");
    FKeep = new QPushButton("&Keep my changes", this);
    FKeep->setToolTip("Keep your changes; Save then asks before it overwrites the file");
    FDismiss = new QPushButton("&Dismiss", this);
    for (QPushButton* Button : {FReload, FKeep, FDismiss}) {
        Button->setAutoDefault(false); // Enter stays Save's
        Row->addWidget(Button);
    }
    connect(FReload, &QPushButton::clicked, this, &ChangedOnDiskBar::ReloadChosen);
    connect(FKeep, &QPushButton::clicked, this, &ChangedOnDiskBar::KeepChosen);
    connect(FDismiss, &QPushButton::clicked, this, &ChangedOnDiskBar::DismissChosen);
    FPassingTimer = new QTimer(this);
    FPassingTimer->setSingleShot(true);
    connect(FPassingTimer, &QTimer::timeout, this, [this] {
        if (FState == Showing::Reloaded)
            Clear();
    });
    FLayout.Add(this, DesignPlace, AnchorLeft | AnchorTop | AnchorRight);
    hide();
}

void ChangedOnDiskBar::ShowReloaded() {
    Show(Showing::Reloaded, ReloadedText, false);
    FPassingTimer->start(FPassing);
}

void ChangedOnDiskBar::ShowChanged() {
    Show(Showing::Changed, ChangedText, true);
}

void ChangedOnDiskBar::ShowGone() {
    Show(Showing::Gone, GoneText, true);
}

void ChangedOnDiskBar::Clear() {
    FPassingTimer->stop();
    FState = Showing::Nothing;
    hide();
    Place(false);
}

void ChangedOnDiskBar::Show(Showing State, const char* Text, bool Alert) {
    FPassingTimer->stop();
    FState = State;
    FReload->setVisible(State == Showing::Changed);
    FKeep->setVisible(State == Showing::Changed);
    FDismiss->setVisible(State == Showing::Gone);
    // Shown anew, so that the words are heard again even when the same line stood there.
    FText->hide();
    FText->Alert = Alert;
    FText->setText(Text);
    Place(true);
    show();
    raise();
    FText->show();
}

void ChangedOnDiskBar::Place(bool Shown) {
    if (Shown == FPlaced)
        return;
    FPlaced = Shown;
    const int Room = FLayout.Design(this).height() + FLayout.Scaled(DesignGap);
    FLayout.Design(FBelow).setTop(FLayout.Design(FBelow).top() + (Shown ? Room : -Room));
    FLayout.Apply(parentWidget()->size());
}
