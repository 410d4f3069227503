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
    : QWidget(Parent), FTabs(Tabs), FArrows(this, [this](bool Forward) { ScrollStep(Forward); }) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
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

void PageTabRow::Measure(std::size_t Index) const {
    const TabList::Tab& Tab = FTabs.At(static_cast<int>(Index));
    FTotalHint -= FHints[Index];
    FHints[Index] = Hint(Tab.Text);
    FMins[Index] = FElide == Qt::ElideNone ? FHints[Index] : Hint(ShortestCaption(Tab.Text, FElide));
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
    std::vector<int> Widths = ShareTabWidths(FHints, FMins, width());
    // The arrows come when the tabs do not fit even as short as they go, as in a tab bar.
    const bool Scrolls = std::accumulate(Widths.begin(), Widths.end(), 0LL) > width();
    int Trail = width();
    int Lead = 0;
    if (Scrolls) {
        Trail = std::min(Logical(QStyle::SE_TabBarScrollLeftButton).left(),
                         Logical(QStyle::SE_TabBarScrollRightButton).left());
        const QRect Tear = Logical(QStyle::SE_TabBarTearIndicatorLeft);
        Lead = Tear.isEmpty() ? 0 : Tear.right() + 1;
    }
    FStrip.Place(std::move(Widths), Scrolls, Trail, Lead);
}

QRect PageTabRow::StylePart(QStyle::SubElement Part) const {
    QStyleOptionTab Row = Option(-1);
    Row.rect = rect();
    return style()->subElementRect(Part, &Row, this);
}

QRect PageTabRow::Logical(QStyle::SubElement Part) const {
    return QStyle::visualRect(layoutDirection(), rect(), StylePart(Part));
}

void PageTabRow::KeepCurrentInSight() {
    MakeVisible(FTabs.Current());
}

void PageTabRow::MakeVisible(int Index) {
    EnsureLayout();
    if (FStrip.Reveal(FTabs, Index)) {
        HoverUnderPointer();
        update();
    }
    UpdateArrows();
}

void PageTabRow::ScrollStep(bool Forward) {
    EnsureLayout();
    if (const int Index = FStrip.StepTarget(FTabs, Forward); Index >= 0)
        MakeVisible(Index);
}

void PageTabRow::UpdateArrows() {
    FArrows.Update(FStrip, StylePart(QStyle::SE_TabBarScrollLeftButton),
                   StylePart(QStyle::SE_TabBarScrollRightButton), isRightToLeft());
}

QRect PageTabRow::TabArea() const {
    EnsureLayout();
    return QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, FStrip.Trail(), height()));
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
    // Laid out from the left; a right-to-left row shows the first tab at its right.
    // Far out of sight a tab stands at the edge of what a rectangle holds.
    const long long Left = std::clamp<long long>(FStrip.LeftInSight(Index), -(1 << 30), 1 << 30);
    return QStyle::visualRect(layoutDirection(), rect(),
                              QRect(static_cast<int>(Left), 0, FStrip.Width(Index), FHeight));
}

int PageTabRow::TabAt(QPoint Position) const {
    EnsureLayout();
    if (Position.y() < 0 || Position.y() >= FHeight)
        return -1;
    return FStrip.At(QStyle::visualPos(layoutDirection(), rect(), Position).x());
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
    const auto [From, To] = FStrip.Within(Painted.left(), Painted.right());
    const int Current = FTabs.Current();
    for (int Index = From; Index < To; ++Index)
        if (Index != Current)
            Paint(Index);
    if (FTabs.Valid(Current))
        Paint(Current);
    // A tab cut at either side of the room, as a tab bar shows it.
    if (!FStrip.Scrolls())
        return;
    for (const auto& [Cut, Part, Tear] : {std::tuple{FStrip.CutAtStart(), QStyle::SE_TabBarTearIndicatorLeft,
                                                     QStyle::PE_IndicatorTabTearLeft},
                                          std::tuple{FStrip.CutAtEnd(), QStyle::SE_TabBarTearIndicatorRight,
                                                     QStyle::PE_IndicatorTabTearRight}}) {
        QStyleOptionTab Row = Option(-1);
        Row.rect = StylePart(Part);
        if (Cut && !Row.rect.isEmpty())
            Painter.drawPrimitive(Tear, Row);
    }
}

void PageTabRow::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FLayoutDirty = true;
    KeepCurrentInSight();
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
