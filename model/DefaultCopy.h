#pragma once

#include "model/OptionsManager.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class OptionsDocument;

// One row of the document, as a page lists it, beside the state the default copy holds for its option.
struct DefaultCopyRow {
    std::size_t GroupIndex; // among the document's group names, in their order
    std::string Group;      // registered group name
    std::size_t Row;        // in its group's option list
    OptionEntry Option;
    bool Current;                // as the document's text holds it
    std::optional<bool> Default; // none: the default copy has no define line of this option

    bool Differs() const { return Default && *Default != Current; }
};

// Every row of Document, group by group in page and row order, with the state of its option in
// DefaultCopy, the default copy's bytes. An option is looked up by its own define line there, at its
// nesting or, failing that, at the other one: a line indented anew is still the same option.
std::vector<DefaultCopyRow> CompareWithDefaultCopy(const OptionsDocument& Document, std::string DefaultCopy);
