#pragma once

#include <QString>
#include <vector>

// The tabs of a PageTabs, the current one, and the way from one tab to another: the one place the
// painted row and the page stack read them.
class TabList {
public:
    struct Tab {
        QString Text;
        QString ToolTip;
        QString AccessibleName; // what assistive technology reads instead of the caption; empty for it
        bool Visible = true;
        bool Enabled = true;
        bool Marked = false;
    };

    // The marker beside a marked tab's caption.
    static constexpr const char* MarkText = "\u2022";

    int Count() const { return static_cast<int>(Tabs.size()); }
    bool Valid(int Index) const { return Index >= 0 && Index < Count(); }
    // Valid indexes only.
    const Tab& At(int Index) const { return Tabs[static_cast<std::size_t>(Index)]; }
    Tab& At(int Index) { return Tabs[static_cast<std::size_t>(Index)]; }
    void Append(Tab New) { Tabs.push_back(std::move(New)); }
    void Reserve(std::size_t Count) { Tabs.reserve(Count); }
    // Tabs from Index on go; a current one among them passes to the tab before.
    void RemoveFrom(int Index);

    // -1 for none.
    int Current() const { return CurrentIndex; }
    void SetCurrent(int Index) { CurrentIndex = Index; }

    bool Shown(int Index) const { return Valid(Index) && At(Index).Visible; }
    // In sight and enabled: a tab that can be made current.
    bool Selectable(int Index) const { return Shown(Index) && At(Index).Enabled; }
    // The next tab from Index in Step's direction that can be made current, wrapping or not; -1 for none.
    int NextSelectable(int Index, int Step, bool Wrap) const;
    // The next tab in sight, current or not; -1 for none.
    int NextShown(int Index, int Step) const;

private:
    std::vector<Tab> Tabs;
    int CurrentIndex = -1;
};
