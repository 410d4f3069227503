#include "frames/BaseOptionFrame.h"

#include "frames/OptionRowPainter.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyleOptionButton>
#include <qdrawutil.h>

namespace {
// Longer texts are cut for display only; the bytes stay whole.
constexpr std::size_t MaxShownDescription = 64 * 1024;
constexpr std::size_t MaxShownName = 1024;
} // namespace

TfmBaseOption::TfmBaseOption(QWidget* Parent) : QFrame(Parent) {
    resize(429, 209);
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setChildrenCollapsible(false);
    Layout->addWidget(Splitter1);

    ListBox1 = new QListWidget(Splitter1);
    ListBox1->setItemDelegate(new TOptionRowDelegate(this));
    ListBox1->setUniformItemSizes(true);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox1->viewport()->setMouseTracking(true);
    ListBox1->viewport()->installEventFilter(this);
    ListBox1->installEventFilter(this);

    reDescription = new QPlainTextEdit(Splitter1);
    reDescription->setReadOnly(true);
    reDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reDescription->setTabChangesFocus(true);

    Splitter1->addWidget(ListBox1);
    Splitter1->addWidget(reDescription);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({257, 169});
    setTabOrder(ListBox1, reDescription);

    PopupMenu1 = new QMenu(this);
    aToggleSelection = PopupMenu1->addAction("Toggle Selection");
    PopupMenu1->addSeparator();
    aCheckAll = PopupMenu1->addAction("Check All");
    aCheckNone = PopupMenu1->addAction("Check None");
    connect(aToggleSelection, &QAction::triggered, this,
            [this] { Guarded(this, [this] { aToggleSelectionExecute(); }); });
    connect(aCheckAll, &QAction::triggered, this, [this] { Guarded(this, [this] { aCheckAllExecute(); }); });
    connect(aCheckNone, &QAction::triggered, this,
            [this] { Guarded(this, [this] { aCheckNoneExecute(); }); });
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(At)); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { Guarded(this, [this] { ListBox1Click(); }); });
    // A toggle from assistive technology arrives as a changed check state of the item.
    connect(ListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* Row) {
        const int Index = ListBox1->row(Row);
        const bool Checked = Row->checkState() == Qt::Checked;
        if (Index >= 0 && Index < RowCount() && Item(Index).Checked != Checked) {
            Item(Index).Checked = Checked;
            RedrawList();
        }
    });

    if (!ThemesEnabled())
        LoadCheckBitmap();
}

TfmBaseOption::~TfmBaseOption() {
    // The list may still report a selection change while it is torn down; the host is not called then.
    Host = nullptr;
    ListBox1->disconnect(this);
    ListBox1->viewport()->removeEventFilter(this);
    ListBox1->removeEventFilter(this);
}

IOptionsHost* TfmBaseOption::OptionsHost() const {
    return dynamic_cast<IOptionsHost*>(Host);
}

void TfmBaseOption::SetHost(QObject* Value) {
    if (Value == Host)
        return;
    Host = Value;
    if (IOptionsHost* Options = OptionsHost()) {
        TOptionList List;
        Options->GetGroupOptions(GroupName, List);
        LoadOptions(List);
    }
}

void TfmBaseOption::LoadOptions(const TOptionList& Options) {
    for (const TOptionEntry& Entry : Options)
        AddOptionRow(Entry.Name, Entry.IsNested());
}

void TfmBaseOption::AddOptionRow(const std::string& Name, bool Nested) {
    IOptionsHost* Options = OptionsHost();
    const bool Checked = Options && Options->IsOptionEnabled(Name, Nested);
    FItems.push_back(std::make_unique<TOptionItem>(Name, Checked, Nested));
    auto* Row = new QListWidgetItem(DisplayText(Name, MaxShownName));
    // Assistive technology reads and toggles the state here; the delegate paints the row itself and
    // ignores clicks, so the frame's own toggling rules stay the only ones.
    Row->setFlags(Row->flags() | Qt::ItemIsUserCheckable);
    Row->setData(Qt::CheckStateRole, Checked ? Qt::Checked : Qt::Unchecked);
    ListBox1->addItem(Row);
}

void TfmBaseOption::SaveOptions() {
    IOptionsHost* Options = OptionsHost();
    if (!Options)
        return;
    for (const auto& Item : FItems)
        Options->SetOptionState(Item->Name, Item->Checked, Item->Nested);
}

int TfmBaseOption::SelectedRow() const {
    const QList<QListWidgetItem*> Selected = ListBox1->selectedItems();
    return Selected.isEmpty() ? -1 : ListBox1->row(Selected.front());
}

void TfmBaseOption::SelectFirstOption() {
    if (SelectedRow() < 0 && RowCount() > 0)
        ListBox1->setCurrentRow(0); // the selection change shows the description
}

void TfmBaseOption::ListBox1Click() {
    const int Row = SelectedRow();
    IOptionsHost* Options = OptionsHost();
    if (Row < 0 || !Options)
        return;
    const TOptionItem& Selected = Item(Row);
    std::vector<std::string> Lines;
    Options->GetOptionDescription(Selected.Name, Lines, Selected.Nested);
    std::string Text;
    for (const std::string& Line : Lines)
        Text += (Text.empty() ? "" : "\n") + Line;
    reDescription->setPlainText(DisplayText(Text, MaxShownDescription));
}

void TfmBaseOption::SetChecked(int Row, bool Value) {
    Item(Row).Checked = Value;
    ListBox1->item(Row)->setData(Qt::CheckStateRole, Value ? Qt::Checked : Qt::Unchecked);
}

void TfmBaseOption::RedrawList() {
    ListBox1->viewport()->update();
}

void TfmBaseOption::ListBox1KeyPress(int Key) {
    const int Row = SelectedRow();
    if (Key != Qt::Key_Space || Row < 0)
        return;
    SetChecked(Row, !Item(Row).Checked);
    RedrawList();
}

int TfmBaseOption::RowAt(int X, int Y) const {
    return ListBox1->indexAt(QPoint(X, Y)).row();
}

QRect TfmBaseOption::RowRect(int Row) const {
    return ListBox1->visualItemRect(ListBox1->item(Row));
}

void TfmBaseOption::ListBox1MouseDown(Qt::MouseButton Button, int X, int Y) {
    if (Button != Qt::LeftButton)
        return;
    DownIndex = RowAt(X, Y);
    if (DownIndex < 0)
        return;
    DownInBox = InCheckBoxZone(RowRect(DownIndex), Item(DownIndex).Nested, X, Y);
    if (!DownInBox)
        DownIndex = -1;
}

void TfmBaseOption::ListBox1MouseUp(Qt::MouseButton Button, int X, int Y) {
    if (Button != Qt::LeftButton || DownIndex < 0)
        return;
    const int Row = DownIndex;
    DownIndex = -1; // a later release without a new press toggles nothing
    if (RowAt(X, Y) == Row) {
        SetChecked(Row, !Item(Row).Checked);
        RedrawList();
    }
}

void TfmBaseOption::aToggleSelectionExecute() {
    for (int Row = 0; Row < RowCount(); ++Row)
        SetChecked(Row, !Item(Row).Checked);
    RedrawList();
}

void TfmBaseOption::aCheckAllExecute() {
    SetAllChecked(true);
}
void TfmBaseOption::aCheckNoneExecute() {
    SetAllChecked(false);
}

void TfmBaseOption::SetAllChecked(bool Value) {
    for (int Row = 0; Row < RowCount(); ++Row)
        SetChecked(Row, Value);
    RedrawList();
}

void TfmBaseOption::LoadCheckBitmap() {
    CheckBitmap = std::make_unique<QPixmap>(MakeCheckBitmap(ListBox1->palette().color(QPalette::Text)));
}

void TfmBaseOption::ListBox1MouseMove(int X, int Y) {
    if (!ThemesEnabled())
        return;
    const int Row = RowAt(X, Y);
    if (Row < 0) {
        HotIndex = -1;
        SetHot(false);
        return;
    }
    const bool Inside = InHotZone(RowRect(Row), Item(Row).Nested, X, Y);
    HotIndex = Inside ? Row : -1;
    SetHot(Inside);
}

void TfmBaseOption::ListBox1MouseLeave() {
    if (!ThemesEnabled())
        return;
    HotIndex = -1;
    SetHot(false);
}

void TfmBaseOption::SetHot(bool Value) {
    if (Value == Hot)
        return;
    Hot = Value;
    RedrawList();
}

int TfmBaseOption::ThemedStateOf(int Index) const {
    return ThemedCheckState(Item(Index).Checked, Hot && HotIndex == Index, QGuiApplication::mouseButtons());
}

void TfmBaseOption::ListBox1DrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected) {
    const QPalette& Palette = ListBox1->palette();
    const QColor TextColor = Palette.color(Selected ? QPalette::HighlightedText : QPalette::Text);
    Painter.fillRect(Rect, Palette.color(Selected ? QPalette::Highlight : QPalette::Base));
    const TOptionItem& Row = Item(Index);
    const QRect Box = CheckBoxRect(Rect, Row.Nested);
    if (ThemesEnabled()) {
        const int State = ThemedStateOf(Index);
        QStyleOptionButton Option;
        Option.initFrom(ListBox1);
        Option.palette = CheckBoxPalette(Palette);
        const int Width = std::min(Box.width(), ListBox1->style()->pixelMetric(QStyle::PM_IndicatorWidth));
        const int Height = std::min(Box.height(), ListBox1->style()->pixelMetric(QStyle::PM_IndicatorHeight));
        Option.rect = QRect(Box.left(), Box.top() + (Box.height() - Height) / 2, Width, Height);
        Option.state = QStyle::State_Enabled | (Row.Checked ? QStyle::State_On : QStyle::State_Off);
        Option.state.setFlag(QStyle::State_MouseOver, State % 4 >= 2);
        Option.state.setFlag(QStyle::State_Sunken, State % 4 == 3);
        Option.state.setFlag(QStyle::State_HasFocus, false);
        ListBox1->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &Option, &Painter, ListBox1);
    } else {
        DrawClassicCheckBox(Painter, Box, Row.Checked);
    }
    Painter.setPen(TextColor);
    Painter.drawText(TextRect(Rect, Row.Nested), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ListBox1->item(Index)->text());
}

void TfmBaseOption::DrawClassicCheckBox(QPainter& Painter, const QRect& Box, bool Checked) {
    if (!CheckBitmap)
        LoadCheckBitmap();
    const QPalette& Palette = ListBox1->palette();
    const QBrush Window = Palette.brush(QPalette::Base);
    // A sunken square with the window colour inside, as the classic control draws it.
    const int Side = std::min(Box.width(), Box.height()) - 2;
    qDrawWinPanel(&Painter, Box.left() + 1, Box.top() + (Box.height() - Side) / 2, Side, Side, Palette, true,
                  &Window);
    if (!Checked)
        return;
    const double Dpi = ListBox1->logicalDpiX();
    const int W = ScaledCheckSize(CheckBitmap->width(), Dpi);
    const int H = ScaledCheckSize(CheckBitmap->height(), Dpi);
    Painter.drawPixmap(QRect(Box.left() + 1, Box.top(), W, H), *CheckBitmap);
}

bool TfmBaseOption::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ListBox1->viewport()) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* Mouse = static_cast<QMouseEvent*>(Event);
            const QPoint At = Mouse->position().toPoint();
            Guarded(this, [&] { ListBox1MouseDown(Mouse->button(), At.x(), At.y()); });
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* Mouse = static_cast<QMouseEvent*>(Event);
            const QPoint At = Mouse->position().toPoint();
            Guarded(this, [&] { ListBox1MouseUp(Mouse->button(), At.x(), At.y()); });
            break;
        }
        case QEvent::MouseMove: {
            const QPoint At = static_cast<QMouseEvent*>(Event)->position().toPoint();
            Guarded(this, [&] { ListBox1MouseMove(At.x(), At.y()); });
            break;
        }
        case QEvent::Leave:
            Guarded(this, [&] { ListBox1MouseLeave(); });
            break;
        default:
            break;
        }
    } else if (Watched == ListBox1 && Event->type() == QEvent::KeyPress) {
        const auto* Press = static_cast<QKeyEvent*>(Event);
        const int Key = Press->key();
        // The menu key and Shift+F10 open the popup at the selected row, whatever the desktop makes of them.
        if (Key == Qt::Key_Menu || (Key == Qt::Key_F10 && Press->modifiers() == Qt::ShiftModifier)) {
            const int Row = ListBox1->currentRow();
            PopupMenu1->popup(
                ListBox1->viewport()->mapToGlobal(Row >= 0 ? RowRect(Row).bottomLeft() : QPoint()));
            return true;
        }
        Guarded(this, [&] { ListBox1KeyPress(Key); }); // not consumed: the list still gets the key
    }
    return QFrame::eventFilter(Watched, Event);
}

TOptionRowDelegate::TOptionRowDelegate(TfmBaseOption* Frame) : QStyledItemDelegate(Frame), FFrame(Frame) {}

void TOptionRowDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                               const QModelIndex& Index) const {
    Painter->save();
    FFrame->ListBox1DrawItem(*Painter, Index.row(), Option.rect, Option.state & QStyle::State_Selected);
    Painter->restore();
    if (Option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect Focus;
        Focus.QStyleOption::operator=(Option);
        Focus.backgroundColor = Option.palette.color(
            (Option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Base);
        Option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, Painter, Option.widget);
    }
}

QSize TOptionRowDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
    return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), RowGeometry::RowHeight);
}
