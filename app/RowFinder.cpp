/*
 * Searches a flat list of entries, one per option row, gathered through the host on the first
 * non-empty search. Later searches use that list and ignore Host and Groups, so Forget must be
 * called when either would give different rows.
 */
#include "app/RowFinder.h"

#include "frames/GuiTypes.h"
#include "platform/DisplayText.h"

#include <algorithm>

std::vector<FoundRow> RowFinder::Matches(const QString& Text, const IOptionsHost& Host,
                                         const std::vector<std::string>& Groups) {
    if (Text.isEmpty())
        return {};
    // The same texts the list and the description box show, so that what is found is what is seen.
    if (FEntries.empty())
        for (std::size_t Group = 0; Group < Groups.size(); ++Group) {
            TOptionList Options;
            Host.GetGroupOptions(Groups[Group], Options);
            for (std::size_t Row = 0; Row < Options.size(); ++Row) {
                std::vector<std::string> Lines;
                Host.GetOptionDescription(Options[Row].Name, Lines, Options[Row].IsNested());
                FEntries.push_back({{static_cast<int>(Group) + 1, static_cast<int>(Row)},
                                    ShownOptionName(Options[Row].Name),
                                    ShownDescription(Lines)});
            }
        }
    std::vector<FoundRow> Found;
    // Entries were gathered by page and then row, so the matches come out sorted, as the binary
    // searches in Step require.
    for (const Entry& E : FEntries)
        if (E.Name.contains(Text, Qt::CaseInsensitive) || E.Description.contains(Text, Qt::CaseInsensitive))
            Found.push_back(E.At);
    return Found;
}

// Found must not be empty; Here need not be a match itself. With matches (1,4), (2,0) and (2,7),
// going forward from (2,0) gives index 2 and back gives 0, while forward from (2,7) wraps to 0.
std::size_t RowFinder::Step(const std::vector<FoundRow>& Found, FoundRow Here, bool Forward) {
    if (Forward) {
        const auto Next = std::upper_bound(Found.begin(), Found.end(), Here);
        return Next == Found.end() ? 0 : static_cast<std::size_t>(Next - Found.begin());
    }
    const auto Before = std::lower_bound(Found.begin(), Found.end(), Here);
    return Before == Found.begin() ? Found.size() - 1 : static_cast<std::size_t>(Before - Found.begin()) - 1;
}
