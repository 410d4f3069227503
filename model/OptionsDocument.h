#pragma once

#include "model/OptionState.h"
#include "model/OptionsManager.h"
#include "model/RawTextBuffer.h"

#include <string>
#include <string_view>
#include <vector>

// The loaded options file: where it came from, its text and the index of its define lines, which only
// change together. The bytes last read or written are the buffer's own loaded text, so the file is held
// once.
class OptionsDocument {
public:
    explicit OptionsDocument(TOptionsManager& Manager);
    // The index points into the buffer.
    OptionsDocument(const OptionsDocument&) = delete;
    OptionsDocument& operator=(const OptionsDocument&) = delete;

    // Replaces the text with Bytes, read from Path, and forgets the groups of the old text.
    void Load(std::string Path, std::string Bytes);
    // Registers the groups of the text anew (the registry is cleared first), from the settings' group list.
    void ScanGroups(const std::vector<std::string>& GroupList, std::string_view Delimiter);

    // The file the text was last read from; empty before the first Load.
    const std::string& SourcePath() const { return LoadedPath; }
    const RawTextBuffer& Buffer() const { return Text; }

    bool IsOptionEnabled(std::string_view Name, bool Nested) const;
    // The option's own define line, -1 when it has none.
    int DefineLine(std::string_view Name, bool Nested) const { return Defines.Find(Name, Nested); }
    void GetOptionDescription(std::string_view Name, std::vector<std::string>& Lines, bool Nested) const;
    void GetGroupOptions(std::string_view GroupName, TOptionList& Options) const;
    // The registered groups in registration order, one per page.
    void GetGroupNames(std::vector<std::string>& Names) const { Registry.GetGroupNames(Names); }
    void SetOptionState(std::string_view Name, bool Enabled, bool Nested);
    // False when SetOptionState would find no define line of this option that it can rewrite.
    bool CanSetOptionState(std::string_view Name, bool Nested) const;

    // What the file held when it was last read or written.
    const std::string& LastKnownText() const { return Text.LoadedText(); }
    std::string BytesToWrite() const;
    // The same bytes as the pieces they are joined from, which point into the document until it changes.
    std::vector<std::string_view> PiecesToWrite() const { return Text.Pieces(); }
    // What PiecesToWrite gave is now the file's content; its lines, define lines and groups are the same as
    // before, so the index stays as it is.
    void Written();

private:
    TOptionsManager& Registry;
    std::string LoadedPath;
    RawTextBuffer Text;
    DefineLineIndex Defines; // of Text, so that no row reads the whole buffer, and no first page either
};
