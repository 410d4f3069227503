#include "app/OptionPages.h"

#include "frames/BaseOptionFrame.h"
#include "frames/PageTabs.h"
#include "model/OptionsDocument.h"
#include "platform/DisplayText.h"

#include <QScopeGuard>
#include <QSplitter>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

OptionPages::OptionPages(PageTabs* Tabs, IOptionsHost* Host) : QObject(Tabs), FTabs(Tabs), FHost(Host) {}

void OptionPages::Add(const std::vector<std::string>& Groups) {
    QStringList Captions;
    QStringList ToolTips; // the caption may be shortened to fit
    for (const std::string& Name : Groups) {
        ToolTips << DisplayText(Name);
        Captions << QString(ToolTips.back()).replace('&', "&&");
        FGroups.push_back(Name);
    }
    FTabs->addTabs(Captions, ToolTips);
}

void OptionPages::Clear() {
    FTabs->removeTabsFrom(1);
    FGroups.clear();
    UpdateMarks();
}

TfmBaseOption* OptionPages::BuiltFrame(int Index) const {
    QWidget* Page = FTabs->page(Index);
    return Page ? Page->findChild<TfmBaseOption*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TfmBaseOption* OptionPages::Frame(int Index) {
    if (TfmBaseOption* Built = BuiltFrame(Index))
        return Built;
    if (Index < 1 || static_cast<std::size_t>(Index) > FGroups.size())
        return nullptr;
    auto* Sheet = new QWidget;
    auto* Layout = new QVBoxLayout(Sheet);
    Layout->setContentsMargins(3, 3, 3, 3);
    auto* Frame = new TfmBaseOption(Sheet);
    Layout->addWidget(Frame);
    Frame->SetGroupName(FGroups[static_cast<std::size_t>(Index) - 1]);
    Frame->SetHost(FHost);
    Frame->SelectFirstOption();
    FTabs->setPage(Index, Sheet);
    connect(Frame, &TfmBaseOption::RowsChanged, this, [this] {
        if (!FHoldingMarks)
            UpdateMarks();
    });
    connect(Frame, &TfmBaseOption::RowsEdited, this,
            [this, Index](const std::vector<int>& Rows) { emit RowsEdited(Index, Rows); });
    if (FUndo && FRedo)
        Frame->SetHistoryActions(FUndo, FRedo);
    ApplySplit(*Frame);
    connect(Frame->Inside().Splitter, &QSplitter::splitterMoved, this, [this, Frame](int Position) {
        // One split for every page, so that a tab change does not move it; pages built later take it then.
        FSplit = Position;
        ForEachBuilt([&](TfmBaseOption& Other) {
            if (&Other != Frame)
                ApplySplit(Other);
        });
    });
    emit FrameMade(Index, *Frame);
    return Frame;
}

void OptionPages::ForEachBuilt(const std::function<void(TfmBaseOption&)>& Visit) const {
    for (int Index = 1; Index < FTabs->count(); ++Index)
        if (TfmBaseOption* Frame = BuiltFrame(Index))
            Visit(*Frame);
}

bool OptionPages::HasUnsavedChanges() const {
    bool Unsaved = false;
    ForEachBuilt([&](TfmBaseOption& Frame) { Unsaved = Unsaved || Frame.HasModifiedRows(); });
    return Unsaved;
}

std::vector<std::string> OptionPages::StuckRows(const OptionsDocument& Document) const {
    std::vector<std::string> Stuck;
    ForEachBuilt([&](TfmBaseOption& Frame) {
        for (int Row = 0; Row < Frame.RowCount(); ++Row)
            if (const TOptionItem& Option = Frame.Item(Row);
                Option.Modified() && !Document.CanSetOptionState(Option.Name, Option.Nested))
                Stuck.push_back(Option.Name);
    });
    return Stuck;
}

void OptionPages::RereadStoredStates() {
    {
        FHoldingMarks = true;
        const auto Release = qScopeGuard([this] { FHoldingMarks = false; });
        ForEachBuilt([](TfmBaseOption& Frame) { Frame.RereadStoredStates(); });
    }
    UpdateMarks();
}

void OptionPages::UpdateMarks() {
    // The mark stands beside the caption rather than in it, so that a caption shortened to fit never
    // cuts it off.
    bool Unsaved = false;
    for (int Index = 1; Index < FTabs->count(); ++Index) {
        const TfmBaseOption* Frame = BuiltFrame(Index);
        const bool Marked = Frame && Frame->HasModifiedRows();
        if (Marked != FTabs->isTabMarked(Index)) {
            FTabs->setTabMarked(Index, Marked);
            // The caption as read, not as the tab escapes its "&".
            FTabs->setAccessibleTabName(
                Index, Marked ? DisplayText(FGroups[static_cast<std::size_t>(Index) - 1]) + ", not saved"
                              : QString());
        }
        Unsaved = Unsaved || Marked;
    }
    emit UnsavedChanged(Unsaved);
}

void OptionPages::SetHistoryActions(QAction* Undo, QAction* Redo) {
    FUndo = Undo;
    FRedo = Redo;
    ForEachBuilt([&](TfmBaseOption& Frame) { Frame.SetHistoryActions(Undo, Redo); });
}

void OptionPages::ApplySplit(TfmBaseOption& Frame) const {
    if (!FSplit)
        return;
    QSplitter* Splitter = Frame.Inside().Splitter;
    const QList<int> Sizes = Splitter->sizes();
    const int Total = Sizes.size() == 2 ? Sizes[0] + Sizes[1] : 0;
    Splitter->setSizes({*FSplit, std::max(Total - *FSplit, 1)});
}
