#include "app/FindBar.h"

#include "frames/Announcement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

FindBar::FindBar(QWidget* Parent) : QWidget(Parent) {
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(4);
    lFind = new QLabel("Fi&nd:", this);
    eFind = new QLineEdit(this);
    eFind->setPlaceholderText("name or description");
    eFind->setClearButtonEnabled(true);
    eFind->setAccessibleName("Find option");
    lFind->setBuddy(eFind);
    lStatus = new QLabel(this);
    // Wide enough for its longest text, so the field does not jump while typing.
    lStatus->setMinimumWidth(lStatus->fontMetrics().horizontalAdvance("999 of 999") + 4);
    bClose = new QToolButton(this);
    bClose->setText("\u00d7");
    bClose->setAutoRaise(true);
    bClose->setToolTip("Close the find bar (Esc)");
    bClose->setAccessibleName("Close the find bar");
    bClose->setFocusPolicy(Qt::NoFocus);
    Layout->addWidget(lFind);
    Layout->addWidget(eFind, 1);
    Layout->addWidget(lStatus);
    Layout->addWidget(bClose);
    setFocusProxy(eFind);

    eFind->installEventFilter(this);
    connect(eFind, &QLineEdit::textEdited, this, &FindBar::TextEdited);
    connect(bClose, &QToolButton::clicked, this, &FindBar::CloseRequested);
    hide();
}

void FindBar::Open() {
    show();
    // Focused first and selected after: a screen reader that hears of the selection before the focus
    // takes the field as already announced and says nothing of it.
    eFind->setFocus(Qt::OtherFocusReason);
    eFind->selectAll();
}

QString FindBar::Text() const {
    return eFind->text();
}

void FindBar::SetStatus(const QString& Text, const QString& Found) {
    lStatus->setText(Text);
    const QString Heard = Found.isEmpty() ? Text : Found + ", " + Text;
    eFind->setAccessibleDescription(Heard);
    Announce(this, Heard);
}

bool FindBar::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == eFind && Event->type() == QEvent::KeyPress) {
        // Enter and Esc would otherwise go on to the window: its default button saves, Esc closes it.
        const auto* Press = static_cast<QKeyEvent*>(Event);
        switch (Press->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (Press->modifiers() & Qt::ShiftModifier)
                emit PreviousRequested();
            else
                emit NextRequested();
            return true;
        case Qt::Key_Escape:
            emit CloseRequested();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
