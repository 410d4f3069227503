/*
 * Ties the text, the index of its define lines and the group registry together. Load replaces the
 * text and empties the registry, which ScanGroups then fills. A query or change by name goes
 * through the index to a line number, on which the functions for a known line work.
 */
#include "model/OptionsDocument.h"

#include "model/Description.h"
#include "model/GroupScan.h"

OptionsDocument::OptionsDocument(TOptionsManager& Manager) : Registry(Manager) {}

void OptionsDocument::Load(std::string Path, std::string Bytes) {
    // Built aside first: a text that cannot be taken leaves the document as it was.
    RawTextBuffer Buffer = RawTextBuffer::FromBytes(std::move(Bytes));
    Text = std::move(Buffer);
    // The index keeps line numbers and its last answer, so a new text needs a new one.
    Defines = DefineLineIndex(Text);
    LoadedPath = std::move(Path);
    // The groups found in the old text no longer describe this one.
    Registry.Clear();
}

void OptionsDocument::ScanGroups(const std::vector<std::string>& GroupList, std::string_view Delimiter) {
    // The walk only adds, so a second scan would otherwise list every option twice.
    Registry.Clear();
    WalkedLines Walked;
    WalkOptionGroups(Text, GroupList, Delimiter, Registry, &Walked);
    Defines.Narrow(Walked.From, Walked.To, std::move(Walked.Defines));
}

bool OptionsDocument::IsOptionEnabled(std::string_view Name, bool Nested) const {
    return IsOptionEnabledAt(Text, Defines.Find(Name, Nested));
}

void OptionsDocument::GetOptionDescription(std::string_view Name, std::vector<std::string>& Lines,
                                           bool Nested) const {
    SplitDescription(DescriptionAt(Text, Defines.Find(Name, Nested), Nested), Lines);
}

void OptionsDocument::GetGroupOptions(std::string_view GroupName, TOptionList& Options) const {
    ::GetGroupOptions(Registry, GroupName, Options);
}

void OptionsDocument::SetOptionState(std::string_view Name, bool Enabled, bool Nested) {
    // Without a define line Find gives -1, and nothing is changed.
    SetOptionStateAt(Text, Defines.Find(Name, Nested), Enabled, Nested);
}

bool OptionsDocument::CanSetOptionState(std::string_view Name, bool Nested) const {
    return CanSetOptionStateAt(Text, Defines.Find(Name, Nested));
}

std::string OptionsDocument::BytesToWrite() const {
    return Text.ToBytes();
}

void OptionsDocument::Written() {
    // Only sets a flag: the next line replacement joins the text first.
    Text.TakeWritten();
}
