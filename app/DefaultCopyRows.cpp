#include "app/DefaultCopyRows.h"

#include "app/OptionPages.h"
#include "frames/BaseOptionFrame.h"
#include "frames/OptionRowModel.h"
#include "frames/PageTabs.h"
#include "model/Exception.h"
#include "platform/Dialogs.h"
#include "session/OptionsSession.h"

#include <QAction>
#include <QMenu>

void SetRowAsUser(TfmBaseOption& Frame, int Row, bool Checked) {
    // Through the rows' own entry, as assistive technology ticks a row: the page makes it a step.
    OptionRowModel& Rows = Frame.Rows();
    Rows.setData(Rows.index(Row), Checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

DefaultCopyRows::DefaultCopyRows(OptionPages& Pages, PageTabs& Tabs, QObject* Parent)
    : QObject(Parent), FPages(Pages), FTabs(Tabs) {
    FReset = new QAction("Reset to &Default Copy", this);
    FReset->setEnabled(false);
    connect(FReset, &QAction::triggered, this,
            [this] { Guarded(FTabs.window(), [this] { ResetSelectedRow(); }); });
    connect(&FPages, &OptionPages::FrameMade, this, [this](int Page, TfmBaseOption& Frame) {
        Frame.Inside().Menu->addSeparator();
        Frame.Inside().Menu->addAction(FReset);
        connect(Frame.Inside().Menu, &QMenu::aboutToShow, this,
                [this] { FReset->setEnabled(SelectedRowDiffers()); });
        Mark(Page, Frame);
    });
}

void DefaultCopyRows::Compare(const OptionsSession& Session) {
    Forget();
    try {
        FRows = Session.DifferencesFromDefaultCopy();
        FHasCopy = true;
    } catch (const Exception&) {
        // No copy of the user's, or none that can be read: it says nothing of their file.
    }
    for (std::size_t I = 0; I < FRows.size(); ++I)
        if (I == 0 || FRows[I].GroupIndex != FRows[I - 1].GroupIndex)
            FGroupStarts.resize(FRows[I].GroupIndex + 1, I);
    FGroupStarts.resize(FPages.Groups().size() + 1, FRows.size());
    for (int Page = 1; Page <= static_cast<int>(FPages.Groups().size()); ++Page)
        if (TfmBaseOption* Frame = FPages.BuiltFrame(Page))
            Mark(Page, *Frame);
    emit Compared();
}

void DefaultCopyRows::Forget() {
    const bool Had = FHasCopy;
    FHasCopy = false;
    FRows.clear();
    FGroupStarts.clear();
    if (Had) {
        FPages.ForEachBuilt([](TfmBaseOption& Frame) { Frame.Rows().SetDefaults({}); });
        emit Compared();
    }
}

void DefaultCopyRows::Mark(int Page, TfmBaseOption& Frame) const {
    std::vector<std::optional<bool>> States;
    const auto Group = static_cast<std::size_t>(Page - 1);
    if (FHasCopy && Group + 1 < FGroupStarts.size())
        for (std::size_t I = FGroupStarts[Group]; I < FGroupStarts[Group + 1]; ++I)
            States.push_back(FRows[I].Default);
    Frame.Rows().SetDefaults(States);
}

bool DefaultCopyRows::SelectedRowDiffers() const {
    const TfmBaseOption* Frame = FPages.BuiltFrame(FTabs.currentIndex());
    return Frame && Frame->SelectedRow() >= 0 && Frame->Rows().FromDefault(Frame->SelectedRow());
}

void DefaultCopyRows::ResetSelectedRow() {
    TfmBaseOption* Frame = FPages.BuiltFrame(FTabs.currentIndex());
    if (!Frame || !SelectedRowDiffers())
        return;
    const int Row = Frame->SelectedRow();
    SetRowAsUser(*Frame, Row, *Frame->Rows().DefaultOf(Row));
}
