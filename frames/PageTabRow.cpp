/*
 * Draws a row of tabs through the widget's style, as a tab bar would look, and scrolls it when the
 * tabs do not fit. Sizes are worked out lazily in two stages: EnsureHints measures the captions,
 * then EnsureLayout shares out the row's width and hands the result to Strip. Invalidate makes
 * both stages stale, a resize only the second, and whatever reads Strip's positions calls
 * EnsureLayout first. Strip counts from the left in either layout direction; rectangles and points
 * are mirrored on their way in and out.
 */
#include "frames/PageTabRow.h"

#include "frames/TabWidths.h"

#include <QCursor>
#include <QPaintEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>
#include <numeric>
#include <tuple>

PageTabRow::PageTabRow(const TabList& Tabs, QWidget* Parent)
    : QWidget(Parent), Entries(Tabs), Arrows(this, [this](bool Forward) { ScrollStep(Forward); }) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Measures nothing itself: the next caller of EnsureHints does. updateGeometry makes the parent
// layout ask for the size hints again.
void PageTabRow::Invalidate() {
    HintsDirty = true;
    LayoutDirty = true;
    HoverIndex = -1; // the tab under the pointer may be another one now
    updateGeometry();
    update();
}

// Repaints even when nothing scrolled, since the selected look has moved to another tab.
void PageTabRow::CurrentChanged() {
    KeepCurrentInSight();
    update();
}

// An index that is not valid, such as -1, gives a plain option for measuring and for parts of the
// whole row. That path must not reach TabRect, which asks for the layout while EnsureHints may
// still be preparing it.
QStyleOptionTab PageTabRow::Option(int Index) const {
    QStyleOptionTab Option;
    Option.initFrom(this);
    // initFrom copies the state of the whole widget; focus and hover belong to a single tab and
    // are set again below.
    Option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    Option.shape = QTabBar::RoundedNorth;
    Option.documentMode = false;
    if (!Entries.Valid(Index))
        return Option;
    const TabList::Tab& Tab = Entries.At(Index);
    Option.text = Tab.Text;
    // Every tab keeps the mark's room, so that a mark coming or going moves no caption and no tab.
    Option.rightButtonSize = MarkSize();
    Option.rect = TabRect(Index);
    const int Current = Entries.Current();
    if (Index == Current) {
        Option.state |= QStyle::State_Selected;
        if (hasFocus())
            Option.state |= QStyle::State_HasFocus;
    }
    if (!Tab.Enabled)
        Option.state &= ~QStyle::State_Enabled;
    if (Index == HoverIndex && Tab.Enabled)
        Option.state |= QStyle::State_MouseOver;
    const int Before = Entries.NextShown(Index, -1);
    const int After = Entries.NextShown(Index, 1);
    if (Before < 0 && After < 0)
        Option.position = QStyleOptionTab::OnlyOneTab;
    else if (Before < 0)
        Option.position = QStyleOptionTab::Beginning;
    else if (After < 0)
        Option.position = QStyleOptionTab::End;
    else
        Option.position = QStyleOptionTab::Middle;
    // Before and After are negative at the ends of the row. Without the test of Current, a row
    // with no current tab (-1) would match a missing neighbour (-1) and pass for one beside the
    // selection.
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

// Relies on PlainTab, HSpace, MarkRoom and TabHeight, which EnsureHints sets before it measures a
// tab.
int PageTabRow::Hint(const QString& Text) const {
    const int Contents = fontMetrics().size(Qt::TextShowMnemonic, Text).width() + HSpace + MarkRoom;
    const int Width =
        style()->sizeFromContents(QStyle::CT_TabBarTab, &PlainTab, QSize(Contents, TabHeight), this).width();
    return std::min(Width, QWIDGETSIZE_MAX);
}

// TotalHint is a running sum: the tab's old hint comes off before the new one goes on, so
// measuring a tab again does not count it twice. Where the style does not elide, the minimum
// equals the hint and the tab cannot shrink.
void PageTabRow::Measure(std::size_t Index) const {
    const TabList::Tab& Tab = Entries.At(static_cast<int>(Index));
    TotalHint -= Hints[Index];
    Hints[Index] = Hint(Tab.Text);
    MinWidths[Index] = Elide == Qt::ElideNone ? Hints[Index] : Hint(ShortestCaption(Tab.Text, Elide));
    TotalHint += Hints[Index];
}

void PageTabRow::MarkChanged(int Index) {
    update(TabRect(Index)); // its room was there already
}

int PageTabRow::WholeWidth() const {
    EnsureHints();
    return static_cast<int>(std::min<long long>(TotalHint, QWIDGETSIZE_MAX));
}

void PageTabRow::EnsureHints() const {
    if (!HintsDirty)
        return;
    // Order matters from here on: the option comes before the metrics read with it, and the
    // heights before Measure, whose Hint uses TabHeight.
    HintsDirty = false;
    LayoutDirty = true;
    // What every tab's measure shares, taken once for the pass.
    PlainTab = Option(-1);
    HSpace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &PlainTab, this);
    MarkRoom = MarkSize().width() + 4; // a tab bar's gap beside a button in a tab
    Elide = static_cast<Qt::TextElideMode>(style()->styleHint(QStyle::SH_TabBar_ElideMode, &PlainTab, this));
    const int Space = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &PlainTab, this);
    const int Contents = std::max(MarkSize().height(), fontMetrics().height()) + Space;
    ShownTabHeight =
        style()->sizeFromContents(QStyle::CT_TabBarTab, &PlainTab, QSize(0, Contents), this).height();
    TabHeight = ShownTabHeight;
    const std::size_t Count = static_cast<std::size_t>(Entries.Count());
    // Hidden tabs are skipped below and keep a width of 0, so Hints still has one entry per tab,
    // at the tab's own index.
    Hints.assign(Count, 0);
    MinWidths.assign(Count, 0);
    TotalHint = 0;
    bool AnyShown = false;
    for (std::size_t I = 0; I < Count; ++I) {
        const TabList::Tab& Tab = Entries.At(static_cast<int>(I));
        if (!Tab.Visible)
            continue;
        AnyShown = true;
        Measure(I);
    }
    // With no tab shown the row collapses to height 0, while ShownTabHeight keeps the height it
    // would have with one.
    if (!AnyShown)
        TabHeight = 0;
}

void PageTabRow::EnsureLayout() const {
    EnsureHints();
    if (!LayoutDirty)
        return;
    LayoutDirty = false;
    std::vector<int> Widths = ShareTabWidths(Hints, MinWidths, width());
    // The arrows come when the tabs do not fit even as short as they go, as in a tab bar.
    const bool Scrolls = std::accumulate(Widths.begin(), Widths.end(), 0LL) > width();
    int Trail = width();
    int Lead = 0;
    if (Scrolls) {
        // The tabs' room ends where the first arrow begins: with arrows at 268 and 284 in a row
        // 300 wide, Trail is 268.
        Trail = std::min(Logical(QStyle::SE_TabBarScrollLeftButton).left(),
                         Logical(QStyle::SE_TabBarScrollRightButton).left());
        const QRect Tear = Logical(QStyle::SE_TabBarTearIndicatorLeft);
        // right() is the last pixel inside a rectangle, so one more is the first free one.
        Lead = Tear.isEmpty() ? 0 : Tear.right() + 1;
    }
    Strip.Place(std::move(Widths), Scrolls, Trail, Lead);
}

// The style places these parts relative to the option's rectangle, so that must be the whole row.
QRect PageTabRow::StylePart(QStyle::SubElement Part) const {
    QStyleOptionTab Row = Option(-1);
    Row.rect = rect();
    return style()->subElementRect(Part, &Row, this);
}

// Mirroring undoes itself, so the same call turns a shown rectangle into one counted from the
// left. Right to left in a row 300 wide, a part 16 wide at 0 moves to 284.
QRect PageTabRow::Logical(QStyle::SubElement Part) const {
    return QStyle::visualRect(layoutDirection(), rect(), StylePart(Part));
}

void PageTabRow::KeepCurrentInSight() {
    MakeVisible(Entries.Current());
}

void PageTabRow::MakeVisible(int Index) {
    EnsureLayout();
    if (Strip.Reveal(Entries, Index)) {
        // Scrolling moves the tabs under a pointer that has not moved.
        HoverUnderPointer();
        update();
    }
    // Needed even when nothing scrolled, as the layout may just have been made anew.
    UpdateArrows();
}

// Scrolls without changing the current tab; a negative target means there is nothing to step to.
void PageTabRow::ScrollStep(bool Forward) {
    EnsureLayout();
    if (const int Index = Strip.StepTarget(Entries, Forward); Index >= 0)
        MakeVisible(Index);
}

void PageTabRow::UpdateArrows() {
    Arrows.Update(Strip, StylePart(QStyle::SE_TabBarScrollLeftButton),
                  StylePart(QStyle::SE_TabBarScrollRightButton), isRightToLeft());
}

QRect PageTabRow::TabArea() const {
    EnsureLayout();
    return QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, Strip.Trail(), height()));
}

void PageTabRow::HoverUnderPointer() {
    HoverIndex = underMouse() ? TabAt(mapFromGlobal(QCursor::pos())) : -1;
}

QSize PageTabRow::sizeHint() const {
    EnsureHints();
    return {static_cast<int>(std::min<long long>(TotalHint, QWIDGETSIZE_MAX)), TabHeight};
}

QSize PageTabRow::minimumSizeHint() const {
    EnsureHints();
    // No minimum width, because tabs that do not fit are scrolled.
    return {0, TabHeight};
}

int PageTabRow::ShownHeight() const {
    EnsureHints();
    return ShownTabHeight;
}

// Empty for a hidden tab or an index that is not valid.
QRect PageTabRow::TabRect(int Index) const {
    if (!Entries.Valid(Index) || !Entries.Shown(Index))
        return {};
    EnsureLayout();
    // Laid out from the left; a right-to-left row shows the first tab at its right.
    // Far out of sight a tab stands at the edge of what a rectangle holds.
    const long long Left = std::clamp<long long>(Strip.LeftInSight(Index), -(1 << 30), 1 << 30);
    return QStyle::visualRect(layoutDirection(), rect(),
                              QRect(static_cast<int>(Left), 0, Strip.Width(Index), TabHeight));
}

int PageTabRow::TabAt(QPoint Position) const {
    EnsureLayout();
    // With no tab shown TabHeight is 0, so every position misses.
    if (Position.y() < 0 || Position.y() >= TabHeight)
        return -1;
    return Strip.At(QStyle::visualPos(layoutDirection(), rect(), Position).x());
}

QString PageTabRow::ShownText(int Index) const {
    return Entries.Valid(Index) ? ShownText(Option(Index)) : QString();
}

// Gives the caption as painted, cut to the text room the style leaves in this tab.
QString PageTabRow::ShownText(const QStyleOptionTab& Tab) const {
    const QRect Text = style()->subElementRect(QStyle::SE_TabBarTabText, &Tab, this);
    // A style that keeps captions whole still shortens the one that is wider than the row.
    const Qt::TextElideMode Mode = Elide == Qt::ElideNone ? Qt::ElideRight : Elide;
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
        if (!Entries.Shown(Index))
            return;
        QStyleOptionTab Tab = Option(Index);
        if (!Tab.rect.intersects(Event->rect()))
            return;
        const QRect Mark = style()->subElementRect(QStyle::SE_TabBarTabRightButton, &Tab, this);
        Tab.text = ShownText(Tab);
        Painter.drawControl(QStyle::CE_TabBarTab, Tab);
        // The option only reserves room for the mark as a button's size; the mark itself is drawn
        // here.
        if (Entries.At(Index).Marked)
            Painter.drawItemText(Mark, Qt::AlignCenter, Tab.palette, Entries.At(Index).Enabled,
                                 TabList::MarkText, QPalette::WindowText);
    };
    // Only the tabs in the painted strip; the current one last, as it may reach over its neighbours.
    const QRect Painted = QStyle::visualRect(layoutDirection(), rect(), Event->rect());
    // The range is half open and counted from the left, hence the mirrored paint rectangle.
    const auto [From, To] = Strip.Within(Painted.left(), Painted.right());
    const int Current = Entries.Current();
    for (int Index = From; Index < To; ++Index)
        if (Index != Current)
            Paint(Index);
    if (Entries.Valid(Current))
        Paint(Current);
    // A tab cut at either side of the room, as a tab bar shows it.
    if (!Strip.Scrolls())
        return;
    // Drawn after the tabs, so that the tear lies over the one it cuts.
    for (const auto& [Cut, Part, Tear] :
         {std::tuple{Strip.CutAtStart(), QStyle::SE_TabBarTearIndicatorLeft, QStyle::PE_IndicatorTabTearLeft},
          std::tuple{Strip.CutAtEnd(), QStyle::SE_TabBarTearIndicatorRight,
                     QStyle::PE_IndicatorTabTearRight}}) {
        QStyleOptionTab Row = Option(-1);
        Row.rect = StylePart(Part);
        if (Cut && !Row.rect.isEmpty())
            Painter.drawPrimitive(Tear, Row);
    }
}

void PageTabRow::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // The hints do not depend on the row's width and stay valid.
    LayoutDirty = true;
    KeepCurrentInSight();
}

void PageTabRow::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
        Invalidate();
        KeepCurrentInSight();
    } else if (Event->type() == QEvent::LayoutDirectionChange) {
        // Strip counts from the left in both directions, so turning the row round needs no new
        // layout, only the arrows moved and a repaint.
        UpdateArrows();
        update();
    }
}
