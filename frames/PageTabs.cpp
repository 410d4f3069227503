#include "frames/PageTabs.h"

#include "frames/PageTabRow.h"
#include "frames/PageTabsAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QTimer>
#include <limits>

PageTabs::PageTabs(QWidget* Parent)
    : QWidget(Parent), FRow(new PageTabRow(FTabs, this)), FStack(new QStackedWidget(this)),
      FBlank(new QWidget) {
    InstallPageTabsAccessibility();
    connect(FRow, &PageTabRow::clicked, this, [this](int Index) {
        if (FTabs.Selectable(Index))
            setCurrentIndex(Index);
    });
    connect(FRow, &PageTabRow::stepped, this, &PageTabs::setCurrentIndex);
    FStack->addWidget(FBlank);
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(FRow);
    // From the list or the description too, where the keys would otherwise move within the widget.
    for (const auto& [Key, Step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* Shortcut = new QShortcut(Key, this);
        Shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(Shortcut, &QShortcut::activated, this, [this, Step = Step] {
            if (const int Next = FTabs.NextSelectable(FTabs.Current(), Step, true); Next >= 0)
                setCurrentIndex(Next);
        });
    }
}

PageTabs::~PageTabs() {
    // The row reads the tabs until it is gone, even as it loses the focus on its way out; the pages go
    // while the tabs that hold them are still whole.
    delete FRow;
    delete FStack;
}

int PageTabs::count() const {
    return FTabs.Count();
}

int PageTabs::currentIndex() const {
    return FTabs.Current();
}

void PageTabs::setCurrentIndex(int Index) {
    if (!FTabs.Valid(Index) || Index == FTabs.Current())
        return;
    if (FMakePage && !page(Index)) {
        FMakePage(Index);
        // Making it may have shown an error box, and the tabs may have changed under it.
        if (!FTabs.Valid(Index) || Index == FTabs.Current())
            return;
    }
    FTabs.SetCurrent(Index);
    ShowCurrentPage();
    FRow->CurrentChanged();
    update(); // the frame's gap under the current tab moves with it
    AnnounceCurrent();
    emit currentChanged(Index);
}

void PageTabs::addTabs(const QStringList& Captions, const QStringList& ToolTips) {
    const std::size_t Total =
        static_cast<std::size_t>(FTabs.Count()) + static_cast<std::size_t>(Captions.size());
    FTabs.Reserve(Total);
    for (qsizetype I = 0; I < Captions.size(); ++I)
        FTabs.Append({Captions[I], I < ToolTips.size() ? ToolTips[I] : QString(), {}});
    FPages.resize(Total);
    TabsChanged();
    if (FTabs.Current() < 0 && FTabs.Count() > 0)
        setCurrentIndex(0);
}

int PageTabs::addTab(QWidget* Page, const QString& Caption) {
    addTabs({Caption}, {});
    setPage(count() - 1, Page);
    return count() - 1;
}

void PageTabs::removeTabsFrom(int Index) {
    if (!FTabs.Valid(Index))
        return;
    std::vector<QPointer<QWidget>> Pages(FPages.begin() + Index, FPages.end());
    FPages.resize(static_cast<std::size_t>(Index));
    // Away from the pages before they go, so that the stack never shows one being deleted.
    const bool CurrentGone = FTabs.Current() >= Index;
    FTabs.RemoveFrom(Index);
    ShowCurrentPage();
    for (const QPointer<QWidget>& Page : Pages)
        delete Page.data();
    TabsChanged();
    if (CurrentGone) {
        FRow->CurrentChanged();
        AnnounceCurrent();
        emit currentChanged(FTabs.Current());
    }
}

void PageTabs::setPage(int Index, QWidget* Page) {
    if (!FTabs.Valid(Index))
        return;
    QPointer<QWidget>& Slot = FPages[static_cast<std::size_t>(Index)];
    if (Slot == Page)
        return;
    QWidget* Old = Slot.data();
    Slot = Page;
    if (Page) {
        FStack->addWidget(Page);
        // A page deleted from outside would leave the stack showing some other tab's page.
        connect(Page, &QObject::destroyed, this,
                [this] { QTimer::singleShot(0, this, [this] { ShowCurrentPage(); }); });
    }
    if (Index == FTabs.Current())
        ShowCurrentPage();
    delete Old;
}

QWidget* PageTabs::page(int Index) const {
    return FTabs.Valid(Index) ? FPages[static_cast<std::size_t>(Index)].data() : nullptr;
}

QString PageTabs::tabText(int Index) const {
    return FTabs.Valid(Index) ? FTabs.At(Index).Text : QString();
}

QString PageTabs::tabToolTip(int Index) const {
    return FTabs.Valid(Index) ? FTabs.At(Index).ToolTip : QString();
}

QString PageTabs::shownText(int Index) const {
    return FRow->ShownText(Index);
}

QRect PageTabs::tabRect(int Index) const {
    return FRow->TabRect(Index);
}

bool PageTabs::isTabVisible(int Index) const {
    return FTabs.Shown(Index);
}

void PageTabs::setTabVisible(int Index, bool Visible) {
    if (!FTabs.Valid(Index) || FTabs.At(Index).Visible == Visible)
        return;
    FTabs.At(Index).Visible = Visible;
    TabsChanged();
}

bool PageTabs::isTabEnabled(int Index) const {
    return FTabs.Valid(Index) && FTabs.At(Index).Enabled;
}

void PageTabs::setTabEnabled(int Index, bool Enabled) {
    if (!FTabs.Valid(Index))
        return;
    FTabs.At(Index).Enabled = Enabled;
    FRow->update(FRow->TabRect(Index));
}

bool PageTabs::isTabMarked(int Index) const {
    return FTabs.Valid(Index) && FTabs.At(Index).Marked;
}

void PageTabs::setTabMarked(int Index, bool Marked) {
    if (!FTabs.Valid(Index) || FTabs.At(Index).Marked == Marked)
        return;
    FTabs.At(Index).Marked = Marked;
    FRow->MarkChanged(Index);
}

QString PageTabs::accessibleTabName(int Index) const {
    return FTabs.Valid(Index) ? FTabs.At(Index).AccessibleName : QString();
}

void PageTabs::setAccessibleTabName(int Index, const QString& Name) {
    if (!FTabs.Valid(Index) || FTabs.At(Index).AccessibleName == Name)
        return;
    FTabs.At(Index).AccessibleName = Name;
    if (QAccessible::isActive()) {
        QAccessibleEvent Changed(FRow, QAccessible::NameChanged);
        Changed.setChild(Index);
        QAccessible::updateAccessibility(&Changed);
    }
}

void PageTabs::setMarkToolTip(const QString& Text) {
    FRow->SetMarkToolTip(Text);
}

QWidget* PageTabs::tabRow() const {
    return FRow;
}

void PageTabs::ShowCurrentPage() {
    QWidget* Page = page(FTabs.Current());
    QWidget* Shown = Page ? Page : FBlank;
    if (FStack->currentWidget() == Shown)
        return;
    const QWidget* Focus = QApplication::focusWidget();
    const bool FocusInPage = Focus && FStack->isAncestorOf(Focus);
    // The page going out passes the focus straight to the page coming in, not through the window's
    // next control on the way.
    FSwitching = true;
    FStack->setCurrentWidget(Shown);
    FSwitching = false;
    // A page with nothing to take it leaves the focus on the page itself; the tab row is better, when in
    // sight.
    const QWidget* Now = QApplication::focusWidget();
    if (FocusInPage && (Now == Shown || !Shown->isAncestorOf(Now)) && FTabs.Shown(FTabs.Current()) &&
        FRow->focusPolicy() != Qt::NoFocus)
        FRow->setFocus(Qt::OtherFocusReason);
}

namespace {

QStyleOptionTabWidgetFrame FrameOption(const QWidget* Widget, QSize TabBar, QRect Current, QRect Row) {
    QStyleOptionTabWidgetFrame Option;
    Option.initFrom(Widget);
    Option.lineWidth = Widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Widget);
    Option.shape = QTabBar::RoundedNorth;
    Option.tabBarSize = TabBar;
    Option.leftCornerWidgetSize = QSize(0, 0);
    Option.rightCornerWidgetSize = QSize(0, 0);
    Option.selectedTabRect = Current;
    Option.tabBarRect = Row;
    return Option;
}

} // namespace

void PageTabs::ArrangeChildren() {
    const QStyleOptionTabWidgetFrame Option = FrameOption(
        this, FRow->sizeHint(), FRow->TabRect(FTabs.Current()).translated(FRow->pos()), FRow->geometry());
    FRow->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabBar, &Option, this));
    FPanel = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &Option, this);
    FStack->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabContents, &Option, this));
    update();
}

int PageTabs::wholeCaptionsWidth() const {
    // The row's room when it would take any width, and what the frame leaves beside it.
    const int Wide = std::numeric_limits<int>::max() / 4;
    const QStyleOptionTabWidgetFrame Option =
        FrameOption(this, QSize(Wide, FRow->sizeHint().height()), QRect(), FRow->geometry());
    const int Room = style()->subElementRect(QStyle::SE_TabWidgetTabBar, &Option, this).width();
    return width() - Room + FRow->WholeWidth();
}

void PageTabs::TabsChanged() {
    FRow->Invalidate();
    // No stop for Tab on a row that shows no tab.
    FRow->setFocusPolicy(FRow->sizeHint().height() > 0 ? Qt::TabFocus : Qt::NoFocus);
    ArrangeChildren();
    FRow->CurrentChanged();
}

void PageTabs::AnnounceCurrent() {
    // A hidden tab is no one's to hear of.
    if (!QAccessible::isActive() || !FTabs.Shown(FTabs.Current()))
        return;
    FRow->AnnounceFocus();
    QAccessibleEvent Selection(FRow, QAccessible::Selection);
    Selection.setChild(FTabs.Current());
    QAccessible::updateAccessibility(&Selection);
}

bool PageTabs::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        FRow->Invalidate();
        ArrangeChildren();
        break;
    case QEvent::LayoutDirectionChange:
    case QEvent::LayoutRequest:
        ArrangeChildren();
        break;
    default:
        break;
    }
    return QWidget::event(Event);
}

void PageTabs::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    ArrangeChildren();
}

void PageTabs::paintEvent(QPaintEvent*) {
    QStylePainter Painter(this);
    QStyleOptionTabWidgetFrame Option = FrameOption(
        this, FRow->sizeHint(), FRow->TabRect(FTabs.Current()).translated(FRow->pos()), FRow->geometry());
    Option.rect = FPanel;
    Painter.drawPrimitive(QStyle::PE_FrameTabWidget, Option);
}

bool PageTabs::focusNextPrevChild(bool Next) {
    if (FSwitching)
        return true; // the focus stays put until the page coming in takes it
    return QWidget::focusNextPrevChild(Next);
}

void PageTabs::keyPressEvent(QKeyEvent* Event) {
    const bool Control = Event->modifiers() & Qt::ControlModifier;
    if (!Control || (Event->key() != Qt::Key_Tab && Event->key() != Qt::Key_Backtab)) {
        Event->ignore();
        return;
    }
    const int Step = Event->key() == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
    if (const int Next = FTabs.NextSelectable(FTabs.Current(), Step, true); Next >= 0)
        setCurrentIndex(Next);
    Event->accept();
}
