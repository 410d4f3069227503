#include "frames/PageTabRow.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

// How the row answers the pointer, the wheel, the keys and the focus: it reports, and changes no tab.

bool PageTabRow::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::ToolTip: {
        const auto* Help = static_cast<QHelpEvent*>(Event);
        const int Index = TabAt(Help->pos());
        if (Index < 0) {
            QToolTip::hideText();
            Event->ignore();
            return true;
        }
        const TabList::Tab& Tab = Entries.At(Index);
        const QRect Mark = Tab.Marked ? MarkRect(Index) : QRect();
        const bool OnMark = Mark.contains(Help->pos());
        const QString Text = OnMark ? MarkToolTip : Tab.ToolTip;
        if (Text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(Help->globalPos(), Text, this, OnMark ? Mark : TabRect(Index));
        return true;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave: {
        const int Hover = Event->type() == QEvent::HoverLeave
                              ? -1
                              : TabAt(static_cast<QHoverEvent*>(Event)->position().toPoint());
        if (Hover != HoverIndex) {
            update(TabRect(HoverIndex));
            HoverIndex = Hover;
            update(TabRect(HoverIndex));
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(Event);
}

void PageTabRow::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(Event);
        return;
    }
    if (const int Index = TabAt(Event->position().toPoint()); Index >= 0)
        emit clicked(Index);
    Event->accept();
}

void PageTabRow::wheelEvent(QWheelEvent* Event) {
    if (!style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, this)) {
        QWidget::wheelEvent(Event);
        return;
    }
    // A notch of the wheel is one tab; a touchpad's small steps add up to one.
    WheelRest += Event->angleDelta();
    const int Across = WheelRest.y() ? WheelRest.y() : WheelRest.x();
    const int Step = Across / QWheelEvent::DefaultDeltasPerStep; // whole notches only
    if (Step) {
        WheelRest = QPoint();
        const int Next = Entries.NextSelectable(Entries.Current(), Step > 0 ? -1 : 1, false);
        if (Next >= 0)
            emit stepped(Next);
    }
    Event->accept();
}

void PageTabRow::keyPressEvent(QKeyEvent* Event) {
    const int Current = Entries.Current();
    const bool Plain = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int Forward = isRightToLeft() ? -1 : 1;
    int Next = -1;
    if (Plain && Event->key() == Qt::Key_Left)
        Next = Entries.NextSelectable(Current, -Forward, false);
    else if (Plain && Event->key() == Qt::Key_Right)
        Next = Entries.NextSelectable(Current, Forward, false);
    else if (Plain && Event->key() == Qt::Key_Home)
        Next = Entries.NextSelectable(-1, 1, false);
    else if (Plain && Event->key() == Qt::Key_End)
        Next = Entries.NextSelectable(Entries.Count(), -1, false);
    else {
        Event->ignore();
        return;
    }
    if (Next >= 0)
        emit stepped(Next);
    Event->accept();
}

void PageTabRow::focusInEvent(QFocusEvent* Event) {
    QWidget::focusInEvent(Event);
    update(TabRect(Entries.Current()));
    // Assistive technology hears which tab has the focus, not only the row: after the row's own focus
    // news, which Qt sends once this returns and which would otherwise be the last word.
    QTimer::singleShot(0, this, [this] { AnnounceFocus(); });
}

void PageTabRow::AnnounceFocus() {
    // A hidden tab is no one's to hear of.
    if (!QAccessible::isActive() || !Entries.Shown(Entries.Current()) || !hasFocus())
        return;
    QAccessibleEvent Focus(this, QAccessible::Focus);
    Focus.setChild(Entries.Current());
    QAccessible::updateAccessibility(&Focus);
}

void PageTabRow::focusOutEvent(QFocusEvent* Event) {
    QWidget::focusOutEvent(Event);
    update(TabRect(Entries.Current()));
}
