/*
 * Keeps one tab per option group behind tab 0 and builds each group's frame only when Frame is
 * asked for it. GroupNames runs parallel to the tabs: page n belongs to GroupNames[n - 1], so the
 * two must be filled and emptied together. A built frame reports its row changes back here, which
 * refreshes the tab marks and passes user edits on with their page index. The list width is
 * shared, so a drag on one page is copied to the other built ones.
 */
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

OptionPages::OptionPages(PageTabs* Tabs, IOptionsHost* Host) : QObject(Tabs), Tabs(Tabs), Host(Host) {}

void OptionPages::Add(const std::vector<std::string>& Groups) {
    QStringList Captions;
    QStringList ToolTips; // the caption may be shortened to fit
    for (const std::string& Name : Groups) {
        ToolTips << DisplayText(Name);
        // A tab caption treats "&" as a shortcut marker, so "R&D" is passed as "R&&D" to show
        // correctly, while the tooltip keeps the plain text.
        Captions << QString(ToolTips.back()).replace('&', "&&");
        GroupNames.push_back(Name);
    }
    Tabs->addTabs(Captions, ToolTips);
}

void OptionPages::Clear() {
    // Tabs go before the names because UpdateMarks looks names up by tab index. With no option tab
    // left, it just emits UnsavedChanged(false).
    Tabs->removeTabsFrom(1);
    GroupNames.clear();
    UpdateMarks();
}

TfmBaseOption* OptionPages::BuiltFrame(int Index) const {
    QWidget* Page = Tabs->page(Index);
    return Page ? Page->findChild<TfmBaseOption*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TfmBaseOption* OptionPages::Frame(int Index) {
    if (TfmBaseOption* Built = BuiltFrame(Index))
        return Built;
    // Page 0 has no group. With three groups, pages 1 to 3 pass, and page 3 takes GroupNames[2].
    if (Index < 1 || static_cast<std::size_t>(Index) > GroupNames.size())
        return nullptr;
    auto* Sheet = new QWidget;
    auto* Layout = new QVBoxLayout(Sheet);
    Layout->setContentsMargins(3, 3, 3, 3);
    auto* Frame = new TfmBaseOption(Sheet);
    Layout->addWidget(Frame);
    Frame->SetGroupName(GroupNames[static_cast<std::size_t>(Index) - 1]);
    Frame->SetHost(Host);
    Frame->SelectFirstOption();
    Tabs->setPage(Index, Sheet);
    // Connected after the group and host are set, so nothing the frame emits during that setup
    // reaches the marks or RowsEdited.
    connect(Frame, &TfmBaseOption::RowsChanged, this, [this] {
        if (!HoldingMarks)
            UpdateMarks();
    });
    connect(Frame, &TfmBaseOption::RowsEdited, this,
            [this, Index](const std::vector<int>& Rows) { emit RowsEdited(Index, Rows); });
    if (UndoAction && RedoAction)
        Frame->SetHistoryActions(UndoAction, RedoAction);
    ApplySplit(*Frame);
    // QSplitter emits splitterMoved for a moved handle but not for setSizes, so ApplySplit on the
    // other pages does not come back here.
    connect(Frame->Inside().Splitter, &QSplitter::splitterMoved, this, [this, Frame](int Position) {
        // One split for every page, so that a tab change does not move it; pages built later take it then.
        ListWidth = Position;
        ForEachBuilt([&](TfmBaseOption& Other) {
            if (&Other != Frame)
                ApplySplit(Other);
        });
    });
    emit FrameMade(Index, *Frame);
    return Frame;
}

void OptionPages::ForEachBuilt(const std::function<void(TfmBaseOption&)>& Visit) const {
    for (int Index = 1; Index < Tabs->count(); ++Index)
        if (TfmBaseOption* Frame = BuiltFrame(Index))
            Visit(*Frame);
}

bool OptionPages::HasUnsavedChanges() const {
    bool Unsaved = false;
    ForEachBuilt([&](TfmBaseOption& Frame) { Unsaved = Unsaved || Frame.HasModifiedRows(); });
    return Unsaved;
}

void OptionPages::RereadStoredStates() {
    {
        // Each frame may emit RowsChanged while it rereads, and each UpdateMarks walks every tab.
        // The flag holds those calls back, and the guard drops it at the end of this block, even
        // on an exception.
        HoldingMarks = true;
        const auto Release = qScopeGuard([this] { HoldingMarks = false; });
        ForEachBuilt([](TfmBaseOption& Frame) { Frame.RereadStoredStates(); });
    }
    UpdateMarks();
}

void OptionPages::UpdateMarks() {
    // The mark stands beside the caption rather than in it, so that a caption shortened to fit never
    // cuts it off.
    bool Unsaved = false;
    for (int Index = 1; Index < Tabs->count(); ++Index) {
        const TfmBaseOption* Frame = BuiltFrame(Index);
        const bool Marked = Frame && Frame->HasModifiedRows();
        // Tabs are touched only when their mark flips, whereas UnsavedChanged goes out on every
        // call, changed or not.
        if (Marked != Tabs->isTabMarked(Index)) {
            Tabs->setTabMarked(Index, Marked);
            // The caption as read, not as the tab escapes its "&".
            Tabs->setAccessibleTabName(
                Index, Marked ? DisplayText(GroupNames[static_cast<std::size_t>(Index) - 1]) + ", not saved"
                              : QString());
        }
        Unsaved = Unsaved || Marked;
    }
    emit UnsavedChanged(Unsaved);
}

void OptionPages::SetHistoryActions(QAction* Undo, QAction* Redo) {
    UndoAction = Undo;
    RedoAction = Redo;
    ForEachBuilt([&](TfmBaseOption& Frame) { Frame.SetHistoryActions(Undo, Redo); });
}

void OptionPages::ApplySplit(TfmBaseOption& Frame) const {
    if (!ListWidth)
        return;
    QSplitter* Splitter = Frame.Inside().Splitter;
    const QList<int> Sizes = Splitter->sizes();
    const int Total = Sizes.size() == 2 ? Sizes[0] + Sizes[1] : 0;
    // With 600 pixels in total and a list width of 200, the panes get 200 and 400. A width beyond
    // the total leaves the second pane 1, since QSplitter can collapse a pane given 0.
    Splitter->setSizes({*ListWidth, std::max(Total - *ListWidth, 1)});
}
