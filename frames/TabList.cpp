/*
 * Cuts the tab list short and finds neighbouring tabs by walking in strides of Step, past those
 * that cannot be chosen or seen.
 */
#include "frames/TabList.h"

void TabList::RemoveFrom(int Index) {
    if (!Valid(Index))
        return;
    Tabs.erase(Tabs.begin() + Index, Tabs.end());
    if (CurrentIndex >= Index)
        CurrentIndex = Index - 1;
}

int TabList::NextSelectable(int Index, int Step, bool Wrap) const {
    const int Total = Count();
    for (int Pass = 0, Next = Index; Pass < Total; ++Pass) {
        Next += Step;
        if (Next < 0 || Next >= Total) {
            if (!Wrap)
                return -1;
            // Adding Total first keeps the remainder from going negative: of 5 tabs, -1 becomes 4
            // and 5 becomes 0.
            Next = (Next + Total) % Total;
        }
        if (Selectable(Next))
            return Next;
    }
    return -1;
}

int TabList::NextShown(int Index, int Step) const {
    for (int Next = Index + Step; Valid(Next); Next += Step)
        if (At(Next).Visible)
            return Next;
    return -1;
}
