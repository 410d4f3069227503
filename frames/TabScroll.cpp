#include "frames/TabScroll.h"

#include <QToolButton>
#include <algorithm>

void TabStrip::Place(std::vector<int> Widths, bool Scrolls, int Trail, int Lead) {
    FWidths = std::move(Widths);
    FScrolls = Scrolls;
    FTrail = Trail;
    FLead = Lead;
    if (FScrolls) {
        // A tab wider than all the room there is gets that room, and its caption shortens to fit.
        const int Widest = std::max(1, FTrail - FLead);
        for (int& Width : FWidths)
            Width = std::min(Width, Widest);
    }
    FLefts.resize(FWidths.size());
    long long Left = 0;
    for (std::size_t I = 0; I < FWidths.size(); ++I) {
        FLefts[I] = Left;
        Left += FWidths[I];
    }
    FTotalWidth = Left;
}

int TabStrip::At(int X) const {
    if (X >= FTrail)
        return -1;
    const long long Along = X + FScroll;
    // Hidden tabs have no width, so the last tab starting at or before it is the one under it.
    const auto After = std::upper_bound(FLefts.begin(), FLefts.end(), Along);
    if (After == FLefts.begin())
        return -1;
    const auto Index = static_cast<std::size_t>(After - FLefts.begin()) - 1;
    return Along < FLefts[Index] + FWidths[Index] ? static_cast<int>(Index) : -1;
}

std::pair<int, int> TabStrip::Within(int Left, int Right) const {
    const auto First = std::upper_bound(FLefts.begin(), FLefts.end(), Left + FScroll);
    const auto Last = std::upper_bound(FLefts.begin(), FLefts.end(), static_cast<long long>(Right) + FScroll);
    const int From = First == FLefts.begin() ? 0 : static_cast<int>(First - FLefts.begin()) - 1;
    return {From, static_cast<int>(Last - FLefts.begin())};
}

bool TabStrip::Reveal(const TabList& Tabs, int Index) {
    const long long Before = FScroll;
    if (!FScrolls) {
        FScroll = 0;
    } else {
        if (Tabs.Shown(Index)) {
            const long long Left = FLefts[Slot(Index)];
            const long long Right = Left + FWidths[Slot(Index)];
            // A tab after the first leaves the tear before it in sight, so that it is not taken as cut.
            const int Lead = Tabs.NextShown(Index, -1) < 0 ? 0 : FLead;
            if (Left < FScroll + Lead)
                FScroll = Left - Lead;
            else if (Right > FScroll + FTrail)
                FScroll = Right - FTrail;
        }
        FScroll = std::clamp<long long>(FScroll, 0, std::max(0LL, FTotalWidth - FTrail));
    }
    return FScroll != Before;
}

int TabStrip::StepTarget(const TabList& Tabs, bool Forward) const {
    const auto Count = static_cast<int>(FLefts.size());
    const auto Left = [&](int I) { return FLefts[Slot(I)]; };
    if (Forward) {
        // The first tab that reaches past the arrows, unless it also starts before the row does: the tab
        // under the arrows' edge, or the one after it.
        const long long Edge = FScroll + FTrail;
        int I = static_cast<int>(std::upper_bound(FLefts.begin(), FLefts.end(), Edge) - FLefts.begin()) - 1;
        for (I = std::max(I, 0); I < Count; ++I)
            if (Tabs.Shown(I) && Left(I) + FWidths[Slot(I)] > Edge && Left(I) > FScroll)
                return I;
        return -1;
    }
    // The last tab that starts before the room after the tear.
    int I =
        static_cast<int>(std::lower_bound(FLefts.begin(), FLefts.end(), FScroll + FLead) - FLefts.begin());
    for (--I; I >= 0; --I)
        if (Tabs.Shown(I))
            return I;
    return -1;
}

ScrollArrows::ScrollArrows(QWidget* Row, const std::function<void(bool Forward)>& Step)
    : FToStart(new QToolButton(Row)), FToEnd(new QToolButton(Row)) {
    // As a tab bar's, but never a stop for Tab: the arrow keys already move along the tabs.
    for (QToolButton* Arrow : {FToStart, FToEnd}) {
        Arrow->setAutoRepeat(true);
        Arrow->setFocusPolicy(Qt::NoFocus);
        Arrow->hide();
        const bool Forward = Arrow == FToEnd;
        QObject::connect(Arrow, &QToolButton::clicked, Row, [Step, Forward] { Step(Forward); });
    }
    FToStart->setObjectName("ScrollLeftButton");
    FToEnd->setObjectName("ScrollRightButton");
    FToStart->setAccessibleName("Scroll tabs back");
    FToEnd->setAccessibleName("Scroll tabs on");
}

void ScrollArrows::Update(const TabStrip& Strip, QRect ToStart, QRect ToEnd, bool RightToLeft) {
    FToStart->setVisible(Strip.Scrolls());
    FToEnd->setVisible(Strip.Scrolls());
    if (!Strip.Scrolls())
        return;
    FToStart->setGeometry(ToStart);
    FToEnd->setGeometry(ToEnd);
    // Each points the way its tabs lie.
    FToStart->setArrowType(RightToLeft ? Qt::RightArrow : Qt::LeftArrow);
    FToEnd->setArrowType(RightToLeft ? Qt::LeftArrow : Qt::RightArrow);
    FToStart->setEnabled(Strip.CutAtStart());
    FToEnd->setEnabled(Strip.CutAtEnd());
}
