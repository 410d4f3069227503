#pragma once

#include "frames/TabList.h"

#include <QRect>
#include <functional>
#include <utility>
#include <vector>

class QToolButton;
class QWidget;

// The tabs' places along a row, from its start as if it ran left to right, and how far the row is
// scrolled when they do not all fit: a tab bar's scrolling rule, without the widget.
class TabStrip {
public:
    // The tabs side by side at these widths. Scrolls: they do not fit, and then Trail is where the arrows
    // begin and Lead the room a tear takes before a tab that is not the first. The scroll is kept.
    void Place(std::vector<int> Widths, bool Scrolls, int Trail, int Lead);

    bool Scrolls() const { return Overflows; }
    // Where the room for the tabs ends: the row's end, or where the arrows begin.
    int Trail() const { return TabsEnd; }
    long long Scroll() const { return Offset; }
    // Part of the row is out of sight before the first tab in sight, or after the last.
    bool CutAtStart() const { return Offset > 0; }
    bool CutAtEnd() const { return Offset + TabsEnd < TotalWidth; }

    // A tab's place in sight (before the scroll, it is below 0) and its width; valid indexes only.
    long long LeftInSight(int Index) const { return TabLefts[Slot(Index)] - Offset; }
    int Width(int Index) const { return TabWidths[Slot(Index)]; }
    // The tab at X in sight, -1 for none: under the arrows there is none.
    int At(int X) const;
    // The tabs that can reach into [Left, Right] in sight, as a first index and one past the last.
    std::pair<int, int> Within(int Left, int Right) const;

    // Scrolls the least that brings the tab whole into sight; true when the scroll changed.
    bool Reveal(const TabList& Tabs, int Index);
    // What an arrow's step brings in: the next tab cut off or out of sight that way; -1 for none.
    int StepTarget(const TabList& Tabs, bool Forward) const;

private:
    static std::size_t Slot(int Index) { return static_cast<std::size_t>(Index); }

    std::vector<long long> TabLefts;
    std::vector<int> TabWidths;
    // Sums in 64 bits: with enough tabs of long captions they pass what an int holds.
    long long TotalWidth = 0;
    bool Overflows = false;
    int TabsEnd = 0;
    int TearRoom = 0;
    long long Offset = 0; // pixels of the row before sight
};

// The two arrow buttons at a scrolling row's end, as a tab bar has them; each asks for a step its way.
class ScrollArrows {
public:
    ScrollArrows(QWidget* Row, const std::function<void(bool Forward)>& Step);

    // Hidden when the tabs fit; else at the style's places for them, each enabled while there is more to
    // see its way.
    void Update(const TabStrip& Strip, QRect ToStart, QRect ToEnd, bool RightToLeft);

private:
    QToolButton* StartButton; // toward the first tab
    QToolButton* EndButton;
};
