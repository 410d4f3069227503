#include "frames/TabScroll.h"

#include <QToolButton>
#include <algorithm>

void TabStrip::Place(std::vector<int> Widths, bool Scrolls, int Trail, int Lead) {
    TabWidths = std::move(Widths);
    Overflows = Scrolls;
    TabsEnd = Trail;
    TearRoom = Lead;
    if (Overflows) {
        // A tab wider than all the room there is gets that room, and its caption shortens to fit.
        const int Widest = std::max(1, TabsEnd - TearRoom);
        for (int& Width : TabWidths)
            Width = std::min(Width, Widest);
    }
    TabLefts.resize(TabWidths.size());
    long long Left = 0;
    for (std::size_t I = 0; I < TabWidths.size(); ++I) {
        TabLefts[I] = Left;
        Left += TabWidths[I];
    }
    TotalWidth = Left;
}

int TabStrip::At(int X) const {
    if (X >= TabsEnd)
        return -1;
    const long long Along = X + Offset;
    // Hidden tabs have no width, so the last tab starting at or before it is the one under it.
    const auto After = std::upper_bound(TabLefts.begin(), TabLefts.end(), Along);
    if (After == TabLefts.begin())
        return -1;
    const auto Index = static_cast<std::size_t>(After - TabLefts.begin()) - 1;
    return Along < TabLefts[Index] + TabWidths[Index] ? static_cast<int>(Index) : -1;
}

std::pair<int, int> TabStrip::Within(int Left, int Right) const {
    const auto First = std::upper_bound(TabLefts.begin(), TabLefts.end(), Left + Offset);
    const auto Last =
        std::upper_bound(TabLefts.begin(), TabLefts.end(), static_cast<long long>(Right) + Offset);
    const int From = First == TabLefts.begin() ? 0 : static_cast<int>(First - TabLefts.begin()) - 1;
    return {From, static_cast<int>(Last - TabLefts.begin())};
}

bool TabStrip::Reveal(const TabList& Tabs, int Index) {
    const long long Before = Offset;
    if (!Overflows) {
        Offset = 0;
    } else {
        if (Tabs.Shown(Index)) {
            const long long Left = TabLefts[Slot(Index)];
            const long long Right = Left + TabWidths[Slot(Index)];
            // A tab after the first leaves the tear before it in sight, so that it is not taken as cut.
            const int Lead = Tabs.NextShown(Index, -1) < 0 ? 0 : TearRoom;
            if (Left < Offset + Lead)
                Offset = Left - Lead;
            else if (Right > Offset + TabsEnd)
                Offset = Right - TabsEnd;
        }
        Offset = std::clamp<long long>(Offset, 0, std::max(0LL, TotalWidth - TabsEnd));
    }
    return Offset != Before;
}

int TabStrip::StepTarget(const TabList& Tabs, bool Forward) const {
    const auto Count = static_cast<int>(TabLefts.size());
    const auto Left = [&](int I) { return TabLefts[Slot(I)]; };
    if (Forward) {
        // The first tab that reaches past the arrows, unless it also starts before the row does: the tab
        // under the arrows' edge, or the one after it.
        const long long Edge = Offset + TabsEnd;
        int I =
            static_cast<int>(std::upper_bound(TabLefts.begin(), TabLefts.end(), Edge) - TabLefts.begin()) - 1;
        for (I = std::max(I, 0); I < Count; ++I)
            if (Tabs.Shown(I) && Left(I) + TabWidths[Slot(I)] > Edge && Left(I) > Offset)
                return I;
        return -1;
    }
    // The last tab that starts before the room after the tear.
    int I = static_cast<int>(std::lower_bound(TabLefts.begin(), TabLefts.end(), Offset + TearRoom) -
                             TabLefts.begin());
    for (--I; I >= 0; --I)
        if (Tabs.Shown(I))
            return I;
    return -1;
}

ScrollArrows::ScrollArrows(QWidget* Row, const std::function<void(bool Forward)>& Step)
    : StartButton(new QToolButton(Row)), EndButton(new QToolButton(Row)) {
    // As a tab bar's, but never a stop for Tab: the arrow keys already move along the tabs.
    for (QToolButton* Arrow : {StartButton, EndButton}) {
        Arrow->setAutoRepeat(true);
        Arrow->setFocusPolicy(Qt::NoFocus);
        Arrow->hide();
        const bool Forward = Arrow == EndButton;
        QObject::connect(Arrow, &QToolButton::clicked, Row, [Step, Forward] { Step(Forward); });
    }
    StartButton->setObjectName("ScrollLeftButton");
    EndButton->setObjectName("ScrollRightButton");
    StartButton->setAccessibleName("Scroll tabs back");
    EndButton->setAccessibleName("Scroll tabs on");
}

void ScrollArrows::Update(const TabStrip& Strip, QRect ToStart, QRect ToEnd, bool RightToLeft) {
    StartButton->setVisible(Strip.Scrolls());
    EndButton->setVisible(Strip.Scrolls());
    if (!Strip.Scrolls())
        return;
    StartButton->setGeometry(ToStart);
    EndButton->setGeometry(ToEnd);
    // Each points the way its tabs lie.
    StartButton->setArrowType(RightToLeft ? Qt::RightArrow : Qt::LeftArrow);
    EndButton->setArrowType(RightToLeft ? Qt::LeftArrow : Qt::RightArrow);
    StartButton->setEnabled(Strip.CutAtStart());
    EndButton->setEnabled(Strip.CutAtEnd());
}
