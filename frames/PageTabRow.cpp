#include "frames/PageTabRow.h"

#include <QAccessible>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <numeric>
#include <tuple>

std::vector<int> ShareTabWidths(const std::vector<int>& Hint, const std::vector<int>& Min, int Space) {
    const long long Wanted = std::accumulate(Hint.begin(), Hint.end(), 0LL);
    if (Wanted <= Space)
        return Hint;
    if (std::accumulate(Min.begin(), Min.end(), 0LL) >= Space)
        return Min;
    // The tabs that can give least are settled first at their minimum; the rest share what is left
    // to give equally.
    std::vector<std::size_t> ByRoom;
    for (std::size_t I = 0; I < Hint.size(); ++I)
        if (Hint[I] > 0)
            ByRoom.push_back(I);
    std::stable_sort(ByRoom.begin(), ByRoom.end(),
                     [&](std::size_t A, std::size_t B) { return Hint[A] - Min[A] < Hint[B] - Min[B]; });
    std::vector<int> Width = Hint;
    std::vector<bool> AtMin(Hint.size(), false);
    long long Over = Wanted - Space;
    std::size_t Settled = 0;
    for (; Settled < ByRoom.size(); ++Settled) {
        const std::size_t I = ByRoom[Settled];
        const long long Left = static_cast<long long>(ByRoom.size() - Settled);
        if (static_cast<long long>(Hint[I] - Min[I]) * Left > Over)
            break;
        Width[I] = Min[I];
        AtMin[I] = true;
        Over -= Hint[I] - Min[I];
    }
    // Whole pixels, each tab's share rounded so that the shares add up to what must be given.
    const long long Sharing = static_cast<long long>(ByRoom.size() - Settled);
    long long Given = 0;
    long long Sharer = 0;
    for (std::size_t I = 0; I < Hint.size() && Sharing > 0; ++I) {
        if (Hint[I] <= 0 || AtMin[I])
            continue;
        ++Sharer;
        const long long Upto = (Over * Sharer + Sharing / 2) / Sharing;
        Width[I] = Hint[I] - static_cast<int>(Upto - Given);
        Given = Upto;
    }
    return Width;
}

PageTabRow::PageTabRow(const TabList& Tabs, QWidget* Parent)
    : QWidget(Parent), FTabs(Tabs), FToStart(new QToolButton(this)), FToEnd(new QToolButton(this)) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // As a tab bar's, but never a stop for Tab: the arrow keys already move along the tabs.
    for (QToolButton* Arrow : {FToStart, FToEnd}) {
        Arrow->setAutoRepeat(true);
        Arrow->setFocusPolicy(Qt::NoFocus);
        Arrow->hide();
        connect(Arrow, &QToolButton::clicked, this, [this, Arrow] { ScrollStep(Arrow == FToEnd); });
    }
    FToStart->setObjectName("ScrollLeftButton");
    FToEnd->setObjectName("ScrollRightButton");
    FToStart->setAccessibleName("Scroll tabs back");
    FToEnd->setAccessibleName("Scroll tabs on");
}

void PageTabRow::Invalidate() {
    FHintsDirty = true;
    FLayoutDirty = true;
    FHover = -1; // the tab under the pointer may be another one now
    updateGeometry();
    update();
}

void PageTabRow::CurrentChanged() {
    KeepCurrentInSight();
    update();
}

QStyleOptionTab PageTabRow::Option(int Index) const {
    QStyleOptionTab Option;
    Option.initFrom(this);
    Option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    Option.shape = QTabBar::RoundedNorth;
    Option.documentMode = false;
    if (!FTabs.Valid(Index))
        return Option;
    const TabList::Tab& Tab = FTabs.At(Index);
    Option.text = Tab.Text;
    // Every tab keeps the mark's room, so that a mark coming or going moves no caption and no tab.
    Option.rightButtonSize = MarkSize();
    Option.rect = TabRect(Index);
    const int Current = FTabs.Current();
    if (Index == Current) {
        Option.state |= QStyle::State_Selected;
        if (hasFocus())
            Option.state |= QStyle::State_HasFocus;
    }
    if (!Tab.Enabled)
        Option.state &= ~QStyle::State_Enabled;
    if (Index == FHover && Tab.Enabled)
        Option.state |= QStyle::State_MouseOver;
    const int Before = FTabs.NextShown(Index, -1);
    const int After = FTabs.NextShown(Index, 1);
    if (Before < 0 && After < 0)
        Option.position = QStyleOptionTab::OnlyOneTab;
    else if (Before < 0)
        Option.position = QStyleOptionTab::Beginning;
    else if (After < 0)
        Option.position = QStyleOptionTab::End;
    else
        Option.position = QStyleOptionTab::Middle;
    if (Current >= 0 && Before == Current)
        Option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
    else if (Current >= 0 && After == Current)
        Option.selectedPosition = QStyleOptionTab::NextIsSelected;
    else
        Option.selectedPosition = QStyleOptionTab::NotAdjacent;
    return Option;
}

QSize PageTabRow::MarkSize() const {
    const QFontMetrics Metrics = fontMetrics();
    return {Metrics.horizontalAdvance(TabList::MarkText), Metrics.height()};
}

int PageTabRow::Hint(const QString& Text) const {
    const int Contents = fontMetrics().size(Qt::TextShowMnemonic, Text).width() + FHSpace + FMarkRoom;
    const int Width =
        style()->sizeFromContents(QStyle::CT_TabBarTab, &FBase, QSize(Contents, FHeight), this).width();
    return std::min(Width, QWIDGETSIZE_MAX);
}

namespace {

// A caption shortened as far as a tab bar shortens it, with the ellipsis the painting puts in.
QString Shortest(const QString& Text, Qt::TextElideMode Mode) {
    const QChar Ellipsis(0x2026);
    if (Text.size() <= 3)
        return Text;
    switch (Mode) {
    case Qt::ElideRight:
        return Text.left(2) + Ellipsis;
    case Qt::ElideLeft:
        return Ellipsis + Text.right(2);
    case Qt::ElideMiddle:
        return Text.left(1) + Ellipsis + Text.right(1);
    case Qt::ElideNone:
        break;
    }
    return Text;
}

} // namespace

void PageTabRow::Measure(std::size_t Index) const {
    const TabList::Tab& Tab = FTabs.At(static_cast<int>(Index));
    FTotalHint -= FHints[Index];
    FHints[Index] = Hint(Tab.Text);
    FMins[Index] = FElide == Qt::ElideNone ? FHints[Index] : Hint(Shortest(Tab.Text, FElide));
    FTotalHint += FHints[Index];
}

void PageTabRow::MarkChanged(int Index) {
    update(TabRect(Index)); // its room was there already
}

int PageTabRow::WholeWidth() const {
    EnsureHints();
    return static_cast<int>(std::min<long long>(FTotalHint, QWIDGETSIZE_MAX));
}

void PageTabRow::EnsureHints() const {
    if (!FHintsDirty)
        return;
    FHintsDirty = false;
    FLayoutDirty = true;
    // What every tab's measure shares, taken once for the pass.
    FBase = Option(-1);
    FHSpace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &FBase, this);
    FMarkRoom = MarkSize().width() + 4; // a tab bar's gap beside a button in a tab
    FElide = static_cast<Qt::TextElideMode>(style()->styleHint(QStyle::SH_TabBar_ElideMode, &FBase, this));
    const int Space = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &FBase, this);
    const int Contents = std::max(MarkSize().height(), fontMetrics().height()) + Space;
    FHeight = style()->sizeFromContents(QStyle::CT_TabBarTab, &FBase, QSize(0, Contents), this).height();
    const std::size_t Count = static_cast<std::size_t>(FTabs.Count());
    FHints.assign(Count, 0);
    FMins.assign(Count, 0);
    FTotalHint = 0;
    bool AnyShown = false;
    for (std::size_t I = 0; I < Count; ++I) {
        const TabList::Tab& Tab = FTabs.At(static_cast<int>(I));
        if (!Tab.Visible)
            continue;
        AnyShown = true;
        Measure(I);
    }
    if (!AnyShown)
        FHeight = 0;
}

void PageTabRow::EnsureLayout() const {
    EnsureHints();
    if (!FLayoutDirty)
        return;
    FLayoutDirty = false;
    FWidths = ShareTabWidths(FHints, FMins, width());
    // The arrows come when the tabs do not fit even as short as they go, as in a tab bar.
    FScrolls = std::accumulate(FWidths.begin(), FWidths.end(), 0LL) > width();
    FTrail = width();
    FLead = 0;
    if (FScrolls) {
        FTrail = std::min(Logical(QStyle::SE_TabBarScrollLeftButton).left(),
                          Logical(QStyle::SE_TabBarScrollRightButton).left());
        const QRect Tear = Logical(QStyle::SE_TabBarTearIndicatorLeft);
        FLead = Tear.isEmpty() ? 0 : Tear.right() + 1;
        // A tab wider than all the room there is gets that room, and its caption shortens to fit.
        const int Widest = std::max(1, FTrail - FLead);
        for (int& Width : FWidths)
            Width = std::min(Width, Widest);
    }
    FLefts.resize(FWidths.size());
    long long Left = 0;
    for (std::size_t I = 0; I < FWidths.size(); ++I) {
        FLefts[I] = Left;
        Left += FWidths[I];
    }
    FTotalWidth = Left;
}

QRect PageTabRow::Logical(QStyle::SubElement Part) const {
    QStyleOptionTab Row = Option(-1);
    Row.rect = rect();
    return QStyle::visualRect(layoutDirection(), rect(), style()->subElementRect(Part, &Row, this));
}

void PageTabRow::KeepCurrentInSight() {
    MakeVisible(FTabs.Current());
}

void PageTabRow::MakeVisible(int Index) {
    EnsureLayout();
    const long long Before = FScroll;
    if (!FScrolls) {
        FScroll = 0;
    } else {
        if (FTabs.Shown(Index)) {
            const long long Left = FLefts[static_cast<std::size_t>(Index)];
            const long long Right = Left + FWidths[static_cast<std::size_t>(Index)];
            // A tab after the first leaves the tear before it in sight, so that it is not taken as cut.
            const int Lead = FTabs.NextShown(Index, -1) < 0 ? 0 : FLead;
            if (Left < FScroll + Lead)
                FScroll = Left - Lead;
            else if (Right > FScroll + FTrail)
                FScroll = Right - FTrail;
        }
        FScroll = std::clamp<long long>(FScroll, 0, std::max(0LL, FTotalWidth - FTrail));
    }
    if (FScroll != Before) {
        HoverUnderPointer();
        update();
    }
    UpdateArrows();
}

void PageTabRow::ScrollStep(bool Forward) {
    EnsureLayout();
    const auto Count = static_cast<int>(FLefts.size());
    const auto Left = [&](int I) { return FLefts[static_cast<std::size_t>(I)]; };
    int Index = -1;
    if (Forward) {
        // The first tab that reaches past the arrows, unless it also starts before the row does: the tab
        // under the arrows' edge, or the one after it.
        const long long Edge = FScroll + FTrail;
        int I = static_cast<int>(std::upper_bound(FLefts.begin(), FLefts.end(), Edge) - FLefts.begin()) - 1;
        for (I = std::max(I, 0); I < Count && Index < 0; ++I)
            if (FTabs.Shown(I) && Left(I) + FWidths[static_cast<std::size_t>(I)] > Edge && Left(I) > FScroll)
                Index = I;
    } else {
        // The last tab that starts before the room after the tear.
        int I = static_cast<int>(std::lower_bound(FLefts.begin(), FLefts.end(), FScroll + FLead) -
                                 FLefts.begin());
        for (--I; I >= 0 && Index < 0; --I)
            if (FTabs.Shown(I))
                Index = I;
    }
    if (Index >= 0)
        MakeVisible(Index);
}

void PageTabRow::UpdateArrows() {
    FToStart->setVisible(FScrolls);
    FToEnd->setVisible(FScrolls);
    if (!FScrolls)
        return;
    QStyleOptionTab Row = Option(-1);
    Row.rect = rect();
    FToStart->setGeometry(style()->subElementRect(QStyle::SE_TabBarScrollLeftButton, &Row, this));
    FToEnd->setGeometry(style()->subElementRect(QStyle::SE_TabBarScrollRightButton, &Row, this));
    // Each points the way its tabs lie.
    FToStart->setArrowType(isRightToLeft() ? Qt::RightArrow : Qt::LeftArrow);
    FToEnd->setArrowType(isRightToLeft() ? Qt::LeftArrow : Qt::RightArrow);
    FToStart->setEnabled(FScroll > 0);
    FToEnd->setEnabled(FScroll + FTrail < FTotalWidth);
}

QRect PageTabRow::TabArea() const {
    EnsureLayout();
    return QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, FTrail, height()));
}

void PageTabRow::HoverUnderPointer() {
    FHover = underMouse() ? TabAt(mapFromGlobal(QCursor::pos())) : -1;
}

QSize PageTabRow::sizeHint() const {
    EnsureHints();
    return {static_cast<int>(std::min<long long>(FTotalHint, QWIDGETSIZE_MAX)), FHeight};
}

QSize PageTabRow::minimumSizeHint() const {
    EnsureHints();
    return {0, FHeight};
}

QRect PageTabRow::TabRect(int Index) const {
    if (!FTabs.Valid(Index) || !FTabs.Shown(Index))
        return {};
    EnsureLayout();
    const auto I = static_cast<std::size_t>(Index);
    // Laid out from the left; a right-to-left row shows the first tab at its right.
    // Far out of sight a tab stands at the edge of what a rectangle holds.
    const long long Left = std::clamp<long long>(FLefts[I] - FScroll, -(1 << 30), 1 << 30);
    return QStyle::visualRect(layoutDirection(), rect(),
                              QRect(static_cast<int>(Left), 0, FWidths[I], FHeight));
}

int PageTabRow::TabAt(QPoint Position) const {
    EnsureLayout();
    if (Position.y() < 0 || Position.y() >= FHeight)
        return -1;
    const int Logical = QStyle::visualPos(layoutDirection(), rect(), Position).x();
    if (Logical >= FTrail)
        return -1; // under the arrows
    const long long X = Logical + FScroll;
    // Hidden tabs have no width, so the last tab starting at or before X is the one under it.
    const auto After = std::upper_bound(FLefts.begin(), FLefts.end(), X);
    if (After == FLefts.begin())
        return -1;
    const auto Index = static_cast<std::size_t>(After - FLefts.begin()) - 1;
    return X < FLefts[Index] + FWidths[Index] ? static_cast<int>(Index) : -1;
}

QString PageTabRow::ShownText(int Index) const {
    return FTabs.Valid(Index) ? ShownText(Option(Index)) : QString();
}

QString PageTabRow::ShownText(const QStyleOptionTab& Tab) const {
    const QRect Text = style()->subElementRect(QStyle::SE_TabBarTabText, &Tab, this);
    // A style that keeps captions whole still shortens the one that is wider than the row.
    const Qt::TextElideMode Mode = FElide == Qt::ElideNone ? Qt::ElideRight : FElide;
    return fontMetrics().elidedText(Tab.text, Mode, Text.width(), Qt::TextShowMnemonic);
}

QRect PageTabRow::MarkRect(int Index) const {
    const QStyleOptionTab Tab = Option(Index);
    return style()->subElementRect(QStyle::SE_TabBarTabRightButton, &Tab, this);
}

void PageTabRow::paintEvent(QPaintEvent* Event) {
    EnsureLayout();
    QStylePainter Painter(this);
    const auto Paint = [&](int Index) {
        if (!FTabs.Shown(Index))
            return;
        QStyleOptionTab Tab = Option(Index);
        if (!Tab.rect.intersects(Event->rect()))
            return;
        const QRect Mark = style()->subElementRect(QStyle::SE_TabBarTabRightButton, &Tab, this);
        Tab.text = ShownText(Tab);
        Painter.drawControl(QStyle::CE_TabBarTab, Tab);
        if (FTabs.At(Index).Marked)
            Painter.drawItemText(Mark, Qt::AlignCenter, Tab.palette, FTabs.At(Index).Enabled,
                                 TabList::MarkText, QPalette::WindowText);
    };
    // Only the tabs in the painted strip; the current one last, as it may reach over its neighbours.
    const QRect Painted = QStyle::visualRect(layoutDirection(), rect(), Event->rect());
    const long long X = Painted.left() + FScroll;
    const auto First = std::upper_bound(FLefts.begin(), FLefts.end(), X);
    const auto Last =
        std::upper_bound(FLefts.begin(), FLefts.end(), static_cast<long long>(Painted.right()) + FScroll);
    const int From = First == FLefts.begin() ? 0 : static_cast<int>(First - FLefts.begin()) - 1;
    const int To = static_cast<int>(Last - FLefts.begin());
    const int Current = FTabs.Current();
    for (int Index = From; Index < To; ++Index)
        if (Index != Current)
            Paint(Index);
    if (FTabs.Valid(Current))
        Paint(Current);
    // A tab cut at either side of the room, as a tab bar shows it.
    if (!FScrolls)
        return;
    for (const auto& [Cut, Part, Tear] :
         {std::tuple{FScroll > 0, QStyle::SE_TabBarTearIndicatorLeft, QStyle::PE_IndicatorTabTearLeft},
          std::tuple{FScroll + FTrail < FTotalWidth, QStyle::SE_TabBarTearIndicatorRight,
                     QStyle::PE_IndicatorTabTearRight}}) {
        QStyleOptionTab Row = Option(-1);
        Row.rect = rect();
        Row.rect = style()->subElementRect(Part, &Row, this);
        if (Cut && !Row.rect.isEmpty())
            Painter.drawPrimitive(Tear, Row);
    }
}

void PageTabRow::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FLayoutDirty = true;
    KeepCurrentInSight();
}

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
        const TabList::Tab& Tab = FTabs.At(Index);
        const QRect Mark = Tab.Marked ? MarkRect(Index) : QRect();
        const bool OnMark = Mark.contains(Help->pos());
        const QString Text = OnMark ? FMarkToolTip : Tab.ToolTip;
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
        if (Hover != FHover) {
            update(TabRect(FHover));
            FHover = Hover;
            update(TabRect(FHover));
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
    FWheel += Event->angleDelta();
    const int Across = FWheel.y() ? FWheel.y() : FWheel.x();
    const int Step = Across / QWheelEvent::DefaultDeltasPerStep; // whole notches only
    if (Step) {
        FWheel = QPoint();
        const int Next = FTabs.NextSelectable(FTabs.Current(), Step > 0 ? -1 : 1, false);
        if (Next >= 0)
            emit stepped(Next);
    }
    Event->accept();
}

void PageTabRow::keyPressEvent(QKeyEvent* Event) {
    const int Current = FTabs.Current();
    const bool Plain = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int Forward = isRightToLeft() ? -1 : 1;
    int Next = -1;
    if (Plain && Event->key() == Qt::Key_Left)
        Next = FTabs.NextSelectable(Current, -Forward, false);
    else if (Plain && Event->key() == Qt::Key_Right)
        Next = FTabs.NextSelectable(Current, Forward, false);
    else if (Plain && Event->key() == Qt::Key_Home)
        Next = FTabs.NextSelectable(-1, 1, false);
    else if (Plain && Event->key() == Qt::Key_End)
        Next = FTabs.NextSelectable(FTabs.Count(), -1, false);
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
    update(TabRect(FTabs.Current()));
    // Assistive technology hears which tab has the focus, not only the row: after the row's own focus
    // news, which Qt sends once this returns and which would otherwise be the last word.
    QTimer::singleShot(0, this, [this] { AnnounceFocus(); });
}

void PageTabRow::AnnounceFocus() {
    // A hidden tab is no one's to hear of.
    if (!QAccessible::isActive() || !FTabs.Shown(FTabs.Current()) || !hasFocus())
        return;
    QAccessibleEvent Focus(this, QAccessible::Focus);
    Focus.setChild(FTabs.Current());
    QAccessible::updateAccessibility(&Focus);
}

void PageTabRow::focusOutEvent(QFocusEvent* Event) {
    QWidget::focusOutEvent(Event);
    update(TabRect(FTabs.Current()));
}

void PageTabRow::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
        Invalidate();
        KeepCurrentInSight();
    } else if (Event->type() == QEvent::LayoutDirectionChange) {
        UpdateArrows();
        update();
    }
}
