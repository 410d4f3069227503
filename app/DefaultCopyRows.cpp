#include "app/DefaultCopyRows.h"

#include "app/OptionPages.h"
#include "frames/BaseOptionFrame.h"
#include "frames/OptionRowModel.h"
#include "frames/PageTabs.h"
#include "model/Exception.h"
#include "platform/Dialogs.h"
#include "session/OptionsSession.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>

void SetRowAsUser(TfmBaseOption& Frame, int Row, bool Checked) {
    // Through the rows' own entry, as assistive technology ticks a row: the page makes it a step.
    OptionRowModel& Rows = Frame.Rows();
    Rows.setData(Rows.index(Row), Checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

DefaultCopyRows::DefaultCopyRows(OptionPages& Pages, PageTabs& Tabs, QObject* Parent)
    : QObject(Parent), PageSet(Pages), TabControl(Tabs) {
    ResetItem = new QAction("Reset to &Default Copy", this);
    // Ctrl+D lists the differences from the copy; with Shift it takes the selected one back.
    ResetItem->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_D);
    ResetItem->setEnabled(false);
    // On the tabs, which are always in sight, so that the key works wherever the focus is in the window.
    TabControl.addAction(ResetItem);
    connect(ResetItem, &QAction::triggered, this,
            [this] { Guarded(TabControl.window(), [this] { ResetSelectedRow(); }); });
    // Kept up to date rather than when the popup opens, since the key does not open it.
    connect(&TabControl, &PageTabs::currentChanged, this, &DefaultCopyRows::UpdateResetItem);
    connect(&PageSet, &OptionPages::FrameMade, this, [this](int Page, TfmBaseOption& Frame) {
        Frame.Inside().Menu->addSeparator();
        Frame.Inside().Menu->addAction(ResetItem);
        connect(Frame.Inside().List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &DefaultCopyRows::UpdateResetItem);
        connect(&Frame.Rows(), &QAbstractItemModel::dataChanged, this, &DefaultCopyRows::UpdateResetItem);
        Mark(Page, Frame);
        UpdateResetItem();
    });
}

void DefaultCopyRows::Compare(const OptionsSession& Session) {
    DropCopy();
    FileCompared = true;
    try {
        RowsCompared = Session.DifferencesFromDefaultCopy();
        CopyFound = true;
    } catch (const Exception&) {
        // No copy of the user's, or none that can be read: it says nothing of their file.
    }
    for (std::size_t I = 0; I < RowsCompared.size(); ++I)
        if (I == 0 || RowsCompared[I].GroupIndex != RowsCompared[I - 1].GroupIndex)
            GroupStarts.resize(RowsCompared[I].GroupIndex + 1, I);
    GroupStarts.resize(PageSet.Groups().size() + 1, RowsCompared.size());
    for (int Page = 1; Page <= static_cast<int>(PageSet.Groups().size()); ++Page)
        if (TfmBaseOption* Frame = PageSet.BuiltFrame(Page))
            Mark(Page, *Frame);
    emit Compared();
}

void DefaultCopyRows::Forget() {
    const bool Had = FileCompared;
    FileCompared = false;
    DropCopy();
    if (Had)
        emit Compared();
}

void DefaultCopyRows::DropCopy() {
    const bool Had = CopyFound;
    CopyFound = false;
    RowsCompared.clear();
    GroupStarts.clear();
    if (Had)
        PageSet.ForEachBuilt([](TfmBaseOption& Frame) { Frame.Rows().SetDefaults({}); });
}

void DefaultCopyRows::Mark(int Page, TfmBaseOption& Frame) const {
    std::vector<std::optional<bool>> States;
    const auto Group = static_cast<std::size_t>(Page - 1);
    if (CopyFound && Group + 1 < GroupStarts.size())
        for (std::size_t I = GroupStarts[Group]; I < GroupStarts[Group + 1]; ++I)
            States.push_back(RowsCompared[I].Default);
    Frame.Rows().SetDefaults(States);
}

void DefaultCopyRows::UpdateResetItem() {
    ResetItem->setEnabled(SelectedRowDiffers());
}

bool DefaultCopyRows::SelectedRowDiffers() const {
    const TfmBaseOption* Frame = PageSet.BuiltFrame(TabControl.currentIndex());
    return Frame && Frame->SelectedRow() >= 0 && Frame->Rows().FromDefault(Frame->SelectedRow());
}

void DefaultCopyRows::ResetSelectedRow() {
    TfmBaseOption* Frame = PageSet.BuiltFrame(TabControl.currentIndex());
    if (!Frame || !SelectedRowDiffers())
        return;
    const int Row = Frame->SelectedRow();
    SetRowAsUser(*Frame, Row, *Frame->Rows().DefaultOf(Row));
}
