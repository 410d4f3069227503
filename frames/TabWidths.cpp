/*
 * Fits tabs into a row by sharing out the pixels that are missing, and gives the shortest form of
 * a caption.
 */
#include "frames/TabWidths.h"

#include <algorithm>
#include <numeric>

std::vector<int> ShareTabWidths(const std::vector<int>& Hint, const std::vector<int>& Min, int Space) {
    const long long Wanted = std::accumulate(Hint.begin(), Hint.end(), 0LL);
    if (Wanted <= Space)
        return Hint;
    // The minimums may add up to more than Space, and the result is then wider than the row.
    if (std::accumulate(Min.begin(), Min.end(), 0LL) >= Space)
        return Min;
    // The tabs that can give least are settled first at their minimum; the rest share what is left
    // to give equally.
    std::vector<std::size_t> ByRoom;
    for (std::size_t I = 0; I < Hint.size(); ++I)
        if (Hint[I] > 0)
            ByRoom.push_back(I);
    std::stable_sort(ByRoom.begin(), ByRoom.end(),
                     [&](std::size_t A, std::size_t B) { return Hint[A] - Min[A] < Hint[B] - Min[B]; });
    std::vector<int> Width = Hint;
    std::vector<bool> AtMin(Hint.size(), false);
    long long Over = Wanted - Space;
    std::size_t Settled = 0;
    // A tab is settled while an equal share of Over would take all it can give. With Hint 100, 60,
    // 50, Min 40, 50, 20 and Space 150, Over is 60: the second tab gives its 10, the third has 30
    // to give against a share of 25, so the widths become 75, 50, 25.
    for (; Settled < ByRoom.size(); ++Settled) {
        const std::size_t I = ByRoom[Settled];
        const long long Left = static_cast<long long>(ByRoom.size() - Settled);
        if (static_cast<long long>(Hint[I] - Min[I]) * Left > Over)
            break;
        Width[I] = Min[I];
        AtMin[I] = true;
        Over -= Hint[I] - Min[I];
    }
    // Whole pixels, each tab's share rounded so that the shares add up to what must be given.
    const long long Sharing = static_cast<long long>(ByRoom.size() - Settled);
    long long Given = 0;
    long long Sharer = 0;
    for (std::size_t I = 0; I < Hint.size() && Sharing > 0; ++I) {
        if (Hint[I] <= 0 || AtMin[I])
            continue;
        ++Sharer;
        // Rounding the running total, not each share, loses no pixel: 5 among 3 tabs goes as 2, 1,
        // 2.
        const long long Upto = (Over * Sharer + Sharing / 2) / Sharing;
        Width[I] = Hint[I] - static_cast<int>(Upto - Given);
        Given = Upto;
    }
    return Width;
}

QString ShortestCaption(const QString& Text, Qt::TextElideMode Mode) {
    const QChar Ellipsis(0x2026);
    // The shortened form is three characters long itself, so nothing would be gained here.
    if (Text.size() <= 3)
        return Text;
    switch (Mode) {
    case Qt::ElideRight:
        return Text.left(2) + Ellipsis;
    case Qt::ElideLeft:
        return Ellipsis + Text.right(2);
    case Qt::ElideMiddle:
        return Text.left(1) + Ellipsis + Text.right(1);
    case Qt::ElideNone:
        break;
    }
    return Text;
}
