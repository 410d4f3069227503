/*
 * Keeps a list of tabs, a parallel list of their pages, a painted row and a stack of pages in step
 * with one current tab. The row only reads the list and reports clicks and steps; clicks,
 * shortcuts and Ctrl+Tab all end in setCurrentIndex, which has a missing page made, then moves the
 * list, the stack and the row before it emits. Changes to which tabs exist or show go through
 * TabsChanged, which drops the row's cached measures before placing row, frame and stack afresh.
 */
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
#include <algorithm>
#include <limits>
#include <utility>

PageTabs::PageTabs(QWidget* Parent)
    : QWidget(Parent), Row(new PageTabRow(Tabs, this)), Stack(new QStackedWidget(this)), Blank(new QWidget) {
    // The row keeps a reference to Tabs, which is declared ahead of it and so is built first.
    // Blank starts without a parent and gets one when the stack takes it.
    InstallPageTabsAccessibility();
    // The row reports a click on any tab, so whether it may become current is checked here; a step
    // has already been filtered by the row.
    connect(Row, &PageTabRow::clicked, this, [this](int Index) {
        if (Tabs.Selectable(Index))
            setCurrentIndex(Index);
    });
    connect(Row, &PageTabRow::stepped, this, &PageTabs::setCurrentIndex);
    Stack->addWidget(Blank);
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(Row);
    // From the list or the description too, where the keys would otherwise move within the widget.
    for (const auto& [Key, Step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* Shortcut = new QShortcut(Key, this);
        Shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Step is copied into a capture of its own because a structured binding can't be captured
        // by plain name before C++20.
        connect(Shortcut, &QShortcut::activated, this, [this, Step = Step] {
            if (const int Next = Tabs.NextSelectable(Tabs.Current(), Step, true); Next >= 0)
                setCurrentIndex(Next);
        });
    }
}

PageTabs::~PageTabs() {
    // The row reads the tabs until it is gone, even as it loses the focus on its way out; the pages go
    // while the tabs that hold them are still whole.
    delete Row;
    delete Stack;
}

int PageTabs::count() const {
    return Tabs.Count();
}

int PageTabs::currentIndex() const {
    return Tabs.Current();
}

void PageTabs::setCurrentIndex(int Index) {
    if (!Tabs.Valid(Index) || Index == Tabs.Current())
        return;
    if (MakePage && !page(Index)) {
        MakePage(Index);
        // Making it may have shown an error box, and the tabs may have changed under it.
        if (!Tabs.Valid(Index) || Index == Tabs.Current())
            return;
    }
    // The list moves first, since ShowCurrentPage, the row and the announcement all read
    // Tabs.Current(). The signal goes last, so its listeners find the new page already shown.
    Tabs.SetCurrent(Index);
    ShowCurrentPage();
    Row->CurrentChanged();
    update(); // the frame's gap under the current tab moves with it
    AnnounceCurrent();
    emit currentChanged(Index);
}

// ToolTips may be shorter than Captions; the tabs past its end get an empty one. With 3 tabs there
// and 2 captions, Total is 5 and slots 3 and 4 hold null pages.
void PageTabs::addTabs(const QStringList& Captions, const QStringList& ToolTips) {
    const std::size_t Total =
        static_cast<std::size_t>(Tabs.Count()) + static_cast<std::size_t>(Captions.size());
    Tabs.Reserve(Total);
    for (qsizetype I = 0; I < Captions.size(); ++I)
        Tabs.Append({Captions[I], I < ToolTips.size() ? ToolTips[I] : QString(), {}});
    // Must match the list's count before anything calls page(), which checks the index against
    // Tabs alone and then reads TabPages.
    TabPages.resize(Total);
    TabsChanged();
    if (Tabs.Current() < 0 && Tabs.Count() > 0)
        setCurrentIndex(0);
}

int PageTabs::addTab(QWidget* Page, const QString& Caption) {
    // If there was no current tab, the first one becomes current in here while its page is still
    // unset; setPage then brings the page into sight.
    addTabs({Caption}, {});
    setPage(count() - 1, Page);
    return count() - 1;
}

void PageTabs::removeTabsFrom(int Index) {
    if (!Tabs.Valid(Index))
        return;
    // Held as QPointers, because deleting one page may take another with it; that one then reads
    // as null, and deleting null does nothing. With 5 tabs and Index 3, slots 3 and 4 move here
    // and 0 to 2 stay.
    std::vector<QPointer<QWidget>> Pages(TabPages.begin() + Index, TabPages.end());
    TabPages.resize(static_cast<std::size_t>(Index));
    // Away from the pages before they go, so that the stack never shows one being deleted.
    const bool CurrentGone = Tabs.Current() >= Index;
    Tabs.RemoveFrom(Index);
    ShowCurrentPage();
    for (const QPointer<QWidget>& Page : Pages)
        delete Page.data();
    TabsChanged();
    if (CurrentGone) {
        Row->CurrentChanged();
        AnnounceCurrent();
        emit currentChanged(Tabs.Current());
    }
}

// A null Page takes the tab's page away, so that a current tab shows Blank. For an index out of
// range nothing is taken over, and Page stays the caller's.
void PageTabs::setPage(int Index, QWidget* Page) {
    if (!Tabs.Valid(Index))
        return;
    QPointer<QWidget>& Slot = TabPages[static_cast<std::size_t>(Index)];
    // Setting the same page again must stop here, or the delete at the end would destroy the page
    // just set.
    if (Slot == Page)
        return;
    QWidget* Old = Slot.data();
    Slot = Page;
    if (Page) {
        // The stack becomes the page's parent, so pages still in it are deleted along with it.
        Stack->addWidget(Page);
        // A page deleted from outside would leave the stack showing some other tab's page.
        connect(Page, &QObject::destroyed, this,
                [this] { QTimer::singleShot(0, this, [this] { ShowCurrentPage(); }); });
    }
    if (Index == Tabs.Current())
        ShowCurrentPage();
    // Deleted only once the stack has moved to the new page or to Blank.
    delete Old;
}

// Null means an index out of range, a tab without a page yet, or a page deleted elsewhere.
QWidget* PageTabs::page(int Index) const {
    return Tabs.Valid(Index) ? TabPages[static_cast<std::size_t>(Index)].data() : nullptr;
}

QString PageTabs::tabText(int Index) const {
    return Tabs.Valid(Index) ? Tabs.At(Index).Text : QString();
}

QString PageTabs::tabToolTip(int Index) const {
    return Tabs.Valid(Index) ? Tabs.At(Index).ToolTip : QString();
}

QString PageTabs::shownText(int Index) const {
    return Row->ShownText(Index);
}

QRect PageTabs::tabRect(int Index) const {
    return Row->TabRect(Index);
}

bool PageTabs::isTabVisible(int Index) const {
    return Tabs.Shown(Index);
}

// Hiding the current tab leaves it current, with its page still shown.
void PageTabs::setTabVisible(int Index, bool Visible) {
    if (!Tabs.Valid(Index) || Tabs.At(Index).Visible == Visible)
        return;
    Tabs.At(Index).Visible = Visible;
    TabsChanged();
}

bool PageTabs::isTabEnabled(int Index) const {
    return Tabs.Valid(Index) && Tabs.At(Index).Enabled;
}

void PageTabs::setTabEnabled(int Index, bool Enabled) {
    if (!Tabs.Valid(Index))
        return;
    Tabs.At(Index).Enabled = Enabled;
    // Being enabled doesn't alter the layout here, so repainting the one tab is enough.
    Row->update(Row->TabRect(Index));
}

bool PageTabs::isTabMarked(int Index) const {
    return Tabs.Valid(Index) && Tabs.At(Index).Marked;
}

void PageTabs::setTabMarked(int Index, bool Marked) {
    if (!Tabs.Valid(Index) || Tabs.At(Index).Marked == Marked)
        return;
    Tabs.At(Index).Marked = Marked;
    Row->MarkChanged(Index);
}

QString PageTabs::accessibleTabName(int Index) const {
    return Tabs.Valid(Index) ? Tabs.At(Index).AccessibleName : QString();
}

void PageTabs::setAccessibleTabName(int Index, const QString& Name) {
    if (!Tabs.Valid(Index) || Tabs.At(Index).AccessibleName == Name)
        return;
    Tabs.At(Index).AccessibleName = Name;
    if (QAccessible::isActive()) {
        QAccessibleEvent Changed(Row, QAccessible::NameChanged);
        Changed.setChild(Index);
        QAccessible::updateAccessibility(&Changed);
    }
}

void PageTabs::setMarkToolTip(const QString& Text) {
    Row->SetMarkToolTip(Text);
}

QWidget* PageTabs::tabRow() const {
    return Row;
}

void PageTabs::ShowCurrentPage() {
    QWidget* Page = page(Tabs.Current());
    QWidget* Shown = Page ? Page : Blank;
    if (Stack->currentWidget() == Shown)
        return;
    // Noted before the switch, because hiding the old page takes the focus out of it.
    const QWidget* Focus = QApplication::focusWidget();
    const bool FocusInPage = Focus && Stack->isAncestorOf(Focus);
    // The page going out passes the focus straight to the page coming in, not through the window's
    // next control on the way.
    Switching = true;
    Stack->setCurrentWidget(Shown);
    Switching = false;
    // A page with nothing to take it leaves the focus on the page itself; the tab row is better, when in
    // sight.
    const QWidget* Now = QApplication::focusWidget();
    // Now may be null, which isAncestorOf answers with false, so a lost focus goes to the row as
    // well. Focus that was outside the pages is never moved.
    if (FocusInPage && (Now == Shown || !Shown->isAncestorOf(Now)) && Tabs.Shown(Tabs.Current()) &&
        Row->focusPolicy() != Qt::NoFocus)
        Row->setFocus(Qt::OtherFocusReason);
}

namespace {

// TabBar is the room the row asks for; Current and Row are in Widget's coordinates, which is why
// callers shift the tab's rectangle by the row's position.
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

QSize PageTabs::RowRoom() const {
    const QSize Hint = Row->sizeHint();
    // With no tab in sight and a shown height of, say, 28, a hint height of 0 becomes 28 while the
    // room is reserved.
    return RowReserved ? QSize(Hint.width(), std::max(Hint.height(), Row->ShownHeight())) : Hint;
}

void PageTabs::setTabRowReserved(bool Reserved) {
    if (std::exchange(RowReserved, Reserved) != Reserved)
        ArrangeChildren();
}

void PageTabs::ArrangeChildren() {
    const QStyleOptionTabWidgetFrame Option =
        FrameOption(this, RowRoom(), Row->TabRect(Tabs.Current()).translated(Row->pos()), Row->geometry());
    Row->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabBar, &Option, this));
    // Kept for paintEvent, which draws the frame around it.
    Panel = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &Option, this);
    Stack->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabContents, &Option, this));
    update();
}

int PageTabs::wholeCaptionsWidth() const {
    // The row's room when it would take any width, and what the frame leaves beside it.
    const int Wide = std::numeric_limits<int>::max() / 4;
    const QStyleOptionTabWidgetFrame Option =
        FrameOption(this, QSize(Wide, Row->sizeHint().height()), QRect(), Row->geometry());
    // Asked for more than it has, the style gives the row all the frame allows. For a width of 400
    // with Room 396, the frame takes 4, so captions needing 900 make 904.
    const int Room = style()->subElementRect(QStyle::SE_TabWidgetTabBar, &Option, this).width();
    return width() - Room + Row->WholeWidth();
}

void PageTabs::TabsChanged() {
    // Comes first, as the size hint read next rests on measures the row keeps until told they are
    // stale.
    Row->Invalidate();
    // No stop for Tab on a row that shows no tab.
    Row->setFocusPolicy(Row->sizeHint().height() > 0 ? Qt::TabFocus : Qt::NoFocus);
    ArrangeChildren();
    Row->CurrentChanged();
}

void PageTabs::AnnounceCurrent() {
    // A hidden tab is no one's to hear of.
    if (!QAccessible::isActive() || !Tabs.Shown(Tabs.Current()))
        return;
    // Says something only while the row has the focus; the selection below is announced wherever
    // the focus is.
    Row->AnnounceFocus();
    QAccessibleEvent Selection(Row, QAccessible::Selection);
    Selection.setChild(Tabs.Current());
    QAccessible::updateAccessibility(&Selection);
}

bool PageTabs::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // The row's measures depend on font and style. A change of direction or a child's layout
        // request only needs the parts placed again.
        Row->Invalidate();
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
    // Built anew for each painting, since the current tab can change or scroll without the
    // children being arranged again.
    QStyleOptionTabWidgetFrame Option =
        FrameOption(this, RowRoom(), Row->TabRect(Tabs.Current()).translated(Row->pos()), Row->geometry());
    Option.rect = Panel;
    Painter.drawPrimitive(QStyle::PE_FrameTabWidget, Option);
}

bool PageTabs::focusNextPrevChild(bool Next) {
    if (Switching)
        return true; // the focus stays put until the page coming in takes it
    return QWidget::focusNextPrevChild(Next);
}

// Gets the keys that the focused child left unhandled; those not wanted here are ignored so that
// they travel on to the parent.
void PageTabs::keyPressEvent(QKeyEvent* Event) {
    const bool Control = Event->modifiers() & Qt::ControlModifier;
    if (!Control || (Event->key() != Qt::Key_Tab && Event->key() != Qt::Key_Backtab)) {
        Event->ignore();
        return;
    }
    // Ctrl+Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift held; both step back.
    const int Step = Event->key() == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
    if (const int Next = Tabs.NextSelectable(Tabs.Current(), Step, true); Next >= 0)
        setCurrentIndex(Next);
    // Accepted even when there is no tab to go to, so that an enclosing widget doesn't act on the
    // same key.
    Event->accept();
}
