/*
 * Gathers the rows that are unsaved or differ from the default copy into a flat list, and shows it
 * in a tree under bold headings. ListChanges reads the state from the pages and the compared rows.
 * Refresh stores that list and builds the tree from it, and each change's item carries its index
 * back into the list, so the tree and the list must be replaced together. Selected turns the
 * current item into a change for both actions. A visible view is refreshed by signals from the
 * pages and the comparison, so a pointer from Selected must not be held across anything that
 * changes a row.
 */
#include "app/ChangesView.h"

#include "app/DefaultCopyRows.h"
#include "app/OptionPages.h"
#include "frames/BaseOptionFrame.h"
#include "frames/OptionRowModel.h"
#include "platform/Dialogs.h"
#include "platform/DisplayText.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int ChangeRole = Qt::UserRole; // the index into the list of changes; none on a heading
constexpr std::size_t MaxShownGroup = 1024;

QString OnOff(bool State) {
    return State ? "on" : "off";
}

// An unsaved change reads in the order it happened: Back on and Now off gives "on -> off". Against
// the default copy the present state comes first: "off (default copy: on)".
QString ChangeText(const RowChange& Change) {
    if (Change.What == RowChange::NotSaved)
        return OnOff(Change.Back) + " -> " + OnOff(Change.Now);
    return OnOff(Change.Now) + " (default copy: " + OnOff(Change.Back) + ")";
}

} // namespace

// A row can appear twice, once for each kind, when it is both unsaved and different from the
// default copy. Unsaved changes come first, and Refresh relies on that order to place its
// headings.
std::vector<RowChange> ListChanges(const OptionPages& Pages, const DefaultCopyRows& Defaults) {
    std::vector<RowChange> Changes;
    // Pages count from 1 and groups from 0, so page 3 takes its name from group 2.
    const auto GroupOf = [&](int Page) {
        return DisplayText(Pages.Groups()[static_cast<std::size_t>(Page) - 1], MaxShownGroup);
    };
    for (int Page = 1; Page <= static_cast<int>(Pages.Groups().size()); ++Page)
        if (const TfmBaseOption* Frame = Pages.BuiltFrame(Page))
            for (int Row = 0; Row < Frame->RowCount(); ++Row)
                if (Frame->Rows().IsModified(Row)) { // rows never read are not, and stay unread
                    const TOptionItem& Item = Frame->Item(Row);
                    Changes.push_back({RowChange::NotSaved, Page, Row, GroupOf(Page),
                                       ShownOptionName(Item.Name), Item.Checked, Item.Stored});
                }
    for (const DefaultCopyRow& R : Defaults.Rows()) {
        const int Page = static_cast<int>(R.GroupIndex) + 1;
        const int Row = static_cast<int>(R.Row);
        // A row without a default state has nothing to be compared with or put back to. A group
        // past the last page has no name to show: with two groups, GroupIndex 2 would be page 3
        // and is skipped.
        if (!R.Default || Page > static_cast<int>(Pages.Groups().size()))
            continue;
        // A page never built shows the file's state.
        const TfmBaseOption* Frame = Pages.BuiltFrame(Page);
        // The frame's check counts unsaved edits, which R.Current does not follow. R.Current also
        // serves when the frame has fewer rows than were compared.
        const bool Now = Frame && Row < Frame->RowCount() ? Frame->Item(Row).Checked : R.Current;
        if (Now != *R.Default)
            Changes.push_back({RowChange::FromDefault, Page, Row, GroupOf(Page),
                               ShownOptionName(R.Option.Name), Now, *R.Default});
    }
    return Changes;
}

ChangesView::ChangesView(OptionPages& Pages, DefaultCopyRows& Defaults, QWidget* Parent)
    : QDialog(Parent), PageSet(Pages), CopyRows(Defaults) {
    setWindowTitle("Changes");
    auto* Layout = new QVBoxLayout(this);
    List = new QTreeWidget(this);
    List->setColumnCount(3);
    List->setHeaderLabels({"Group", "Option", "Change"});
    List->setRootIsDecorated(false);
    List->setItemsExpandable(false);
    List->setAccessibleName("Changes");
    List->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Layout->addWidget(List);
    auto* Buttons = new QDialogButtonBox(this);
    GoTo = Buttons->addButton("&Go to Row", QDialogButtonBox::ActionRole);
    GoTo->setToolTip("Shows the row on its page (Enter)");
    PutBack = Buttons->addButton("&Put Back", QDialogButtonBox::ActionRole);
    PutBack->setToolTip("Sets the row back to its saved state, or to the default copy's");
    Close = Buttons->addButton(QDialogButtonBox::Close);
    Layout->addWidget(Buttons);
    resize(520, 320);

    connect(GoTo, &QPushButton::clicked, this, [this] { Guarded(this, [this] { GoToSelected(); }); });
    connect(PutBack, &QPushButton::clicked, this, [this] { Guarded(this, [this] { PutBackSelected(); }); });
    connect(Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(List, &QTreeWidget::itemActivated, this, [this] { Guarded(this, [this] { GoToSelected(); }); });
    connect(List, &QTreeWidget::currentItemChanged, this, &ChangesView::UpdateButtons);
    // The list follows the rows while it is open.
    connect(&PageSet, &OptionPages::UnsavedChanged, this, [this] {
        // While the view is hidden the list may fall behind; Open makes it anew before showing it.
        if (isVisible())
            Refresh();
    });
    connect(&CopyRows, &DefaultCopyRows::Compared, this, [this] {
        if (isVisible())
            Refresh();
    });
}

void ChangesView::Open() {
    Refresh();
    show();
    raise();
    activateWindow();
    List->setFocus(Qt::OtherFocusReason);
}

void ChangesView::Refresh() {
    // The same change stays selected where it still is.
    const RowChange* Was = Selected();
    // A copy, because Selected points into Changes, which the next line replaces. Page -1 matches
    // no change when nothing was selected.
    const RowChange Kept = Was ? *Was : RowChange{RowChange::NotSaved, -1, -1, {}, {}, false, false};
    Changes = ListChanges(PageSet, CopyRows);
    List->clear();
    const auto Heading = [this](const QString& Text) {
        auto* Item = new QTreeWidgetItem(List, {Text});
        Item->setFlags(Qt::ItemIsEnabled);
        // Spanning works only on an item that is already in the tree, which the constructor with
        // List has seen to.
        Item->setFirstColumnSpanned(true);
        QFont Bold = Item->font(0);
        Bold.setBold(true);
        Item->setFont(0, Bold);
    };
    std::size_t NotSaved = 0;
    for (const RowChange& Change : Changes)
        NotSaved += Change.What == RowChange::NotSaved ? 1 : 0;
    const std::size_t FromDefault = Changes.size() - NotSaved;
    Heading(NotSaved ? QString("Not saved (%1)").arg(NotSaved) : QString("Not saved: none"));
    QTreeWidgetItem* Current = nullptr;
    for (std::size_t I = 0; I < Changes.size(); ++I) {
        const RowChange& Change = Changes[I];
        // True only at the first change of the second kind: with two unsaved changes and three
        // others, the heading goes in before index 2.
        if (Change.What == RowChange::FromDefault && (I == 0 || Changes[I - 1].What == RowChange::NotSaved))
            Heading(QString("Different from the default copy (%1)").arg(FromDefault));
        auto* Item = new QTreeWidgetItem(List, {Change.Group, Change.Option, ChangeText(Change)});
        Item->setData(0, ChangeRole, static_cast<qulonglong>(I));
        if (Change.What == Kept.What && Change.Page == Kept.Page && Change.Row == Kept.Row)
            Current = Item;
    }
    // With no such change the loop above added no heading, so one is added here that tells an
    // equal copy from a missing copy or no file.
    if (!FromDefault)
        Heading(CopyRows.HasCopy()   ? QString("Different from the default copy: none")
                : CopyRows.HasFile() ? QString("No default copy yet: the first Save makes it")
                                     : QString("No options file loaded: Load opens one"));
    // The kept change is gone or there was none, so the first change is taken. Headings carry no
    // index and are passed over.
    if (!Current)
        for (int I = 0; I < List->topLevelItemCount() && !Current; ++I)
            if (List->topLevelItem(I)->data(0, ChangeRole).isValid())
                Current = List->topLevelItem(I);
    if (Current)
        List->setCurrentItem(Current);
    UpdateButtons();
}

const RowChange* ChangesView::Selected() const {
    const QTreeWidgetItem* Item = List->currentItem();
    if (!Item || !Item->data(0, ChangeRole).isValid())
        return nullptr;
    const auto Index = Item->data(0, ChangeRole).toULongLong();
    // Refresh replaces Changes before it clears the items, so for a moment an old item's index can
    // lie past the end of a shorter list.
    return Index < Changes.size() ? &Changes[Index] : nullptr;
}

void ChangesView::GoToSelected() {
    const RowChange* Change = Selected();
    if (!Change)
        return;
    // Taken out before the signal, since what it sets off may refresh the list that Change points
    // into.
    const int Page = Change->Page;
    const int Row = Change->Row;
    accept();
    emit GoToRow(Page, Row);
}

void ChangesView::PutBackSelected() {
    const RowChange* Change = Selected();
    if (!Change)
        return;
    const RowChange Taken = *Change; // the list is made anew as the row changes
    // A page never built is made, so that the change is a step like any other.
    if (TfmBaseOption* Frame = PageSet.Frame(Taken.Page); Frame && Taken.Row < Frame->RowCount())
        SetRowAsUser(*Frame, Taken.Row, Taken.Back);
    // The line put back usually drops out, and the selection then moves to the first change left.
    Refresh();
}

void ChangesView::UpdateButtons() {
    const bool Any = Selected() != nullptr;
    GoTo->setEnabled(Any);
    PutBack->setEnabled(Any);
}
