#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

class IOptionsHost;

// Where a row stands: its page index and its row on that page.
struct FoundRow {
    int Page;
    int Row;
    auto operator<=>(const FoundRow&) const = default;
};

// Find over the rows of every group, by the name and the description as the pages show them, without
// building a page. The rows are gathered at the first search and kept until Forget.
class RowFinder {
public:
    // The rows whose name or description holds Text, whatever its case, in page and row order. Groups
    // are the groups of pages 1 on.
    std::vector<FoundRow> Matches(const QString& Text, const IOptionsHost& Host,
                                  const std::vector<std::string>& Groups);
    void Forget() { FEntries.clear(); }

    // The match to go to from Here: the next one after it, or the one before it, round at the ends.
    static std::size_t Step(const std::vector<FoundRow>& Found, FoundRow Here, bool Forward);

private:
    struct Entry {
        FoundRow At;
        QString Name;
        QString Description;
    };
    std::vector<Entry> FEntries;
};
