/*
 * Walks the document's groups and their options in order and looks each option up in the parsed
 * default copy, whose define lines are indexed once for all lookups.
 */
#include "model/DefaultCopy.h"

#include "model/OptionState.h"
#include "model/OptionsDocument.h"
#include "model/RawTextBuffer.h"

std::vector<DefaultCopyRow> CompareWithDefaultCopy(const OptionsDocument& Document, std::string DefaultCopy) {
    const RawTextBuffer Copy = RawTextBuffer::FromBytes(std::move(DefaultCopy));
    const DefineLineIndex Lines(Copy);
    std::vector<std::string> Groups;
    Document.GetGroupNames(Groups);
    std::vector<DefaultCopyRow> Rows;
    for (std::size_t GroupIndex = 0; GroupIndex < Groups.size(); ++GroupIndex) {
        TOptionList Options;
        Document.GetGroupOptions(Groups[GroupIndex], Options);
        for (std::size_t Row = 0; Row < Options.size(); ++Row) {
            OptionEntry& Option = Options[Row];
            const bool Nested = Option.IsNested();
            int Line = Lines.Find(Option.Name, Nested);
            if (Line < 0)
                Line = Lines.Find(Option.Name, !Nested);
            // Stays empty when neither nesting has a define line, which Differs takes as no
            // difference.
            std::optional<bool> Default;
            if (Line >= 0)
                Default = IsOptionEnabledAt(Copy, Line);
            // Asked at the row's own nesting even if the default was found at the other, and
            // before Option is moved away, since it needs the name.
            const bool Current = Document.IsOptionEnabled(Option.Name, Nested);
            Rows.push_back({GroupIndex, Groups[GroupIndex], Row, std::move(Option), Current, Default});
        }
    }
    return Rows;
}
