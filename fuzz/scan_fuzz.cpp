#include "model/Description.h"
#include "model/GroupScan.h"
#include "model/OptionState.h"
#include "model/OptionsManager.h"
#include "model/RawTextBuffer.h"
#include "model/TextMatch.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool Holds) {
    if (!Holds)
        std::abort();
}

// The lines that differ between two buffers of the same length.
std::size_t ChangedLines(const RawTextBuffer& A, const RawTextBuffer& B) {
    std::size_t Changed = 0;
    for (std::size_t I = 0; I < A.LineCount(); ++I)
        Changed += A.Line(I) != B.Line(I);
    return Changed;
}

} // namespace

// The input is a group list, a NUL, then an options file. A group line that starts with "=" sets the
// delimiter. Every registered option is read, described and rewritten both ways.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Input(reinterpret_cast<const char*>(Data), Size);
    const std::size_t Split = Input.find('\0');
    std::vector<std::string> Groups;
    std::string Delimiter = DefaultGroupDelimiter;
    std::string File = Input;
    if (Split != std::string::npos) {
        File = Input.substr(Split + 1);
        const RawTextBuffer Header = RawTextBuffer::FromBytes(Input.substr(0, Split));
        for (std::size_t I = 0; I < Header.LineCount(); ++I) {
            const std::string Line(Header.Line(I));
            if (Line.starts_with('='))
                Delimiter = Line.substr(1);
            else
                Groups.push_back(Line);
        }
    }
    if (Groups.empty())
        Groups = DefaultGroupNames();

    RawTextBuffer Buffer = RawTextBuffer::FromBytes(File);
    const std::size_t Lines = Buffer.LineCount();
    TOptionsManager Manager;
    WalkOptionGroups(Buffer, Groups, Delimiter, Manager);
    const DefineLineIndex Index(Buffer);
    std::vector<std::string> Description;
    for (const auto& Group : Manager.Groups())
        for (const RegisteredOption& Entry : Group->Options()) {
            const bool Nested = Entry.IsNested();
            const int Line = FindDefineLine(Buffer, Entry.Name, Nested);
            Check(Index.Find(Entry.Name, Nested) == Line);
            const bool Enabled = IsOptionEnabled(Buffer, Entry.Name, Nested);
            GetOptionDescription(Buffer, Entry.Name, Description, Nested);
            Check(Line >= 0 || (!Enabled && Description.empty()));
            // No define line's text, no blank ends, no empty line.
            for (const std::string& Text : Description)
                Check(!IsOwnDefineLine(Text) && !Text.empty() && TrimText(Text) == Text);

            const RawTextBuffer Before = Buffer;
            SetOptionState(Buffer, Entry.Name, !Enabled, Nested);
            Check(Buffer.LineCount() == Lines && ChangedLines(Before, Buffer) <= 1);
            Check(FindDefineLine(Buffer, Entry.Name, Nested) == Line);
            // Back to the state read: only the indentation of that line may differ from before.
            SetOptionState(Buffer, Entry.Name, Enabled, Nested);
            Check(ChangedLines(Before, Buffer) <= 1);
            if (Line >= 0) {
                const auto Now = Buffer.Line(static_cast<std::size_t>(Line));
                const auto Was = Before.Line(static_cast<std::size_t>(Line));
                Check(Now == Was || (TrimLeftText(Now) == TrimLeftText(Was) &&
                                     Now.size() - TrimLeftText(Now).size() == (Nested ? 2u : 0u)));
                Check(IsOptionEnabled(Buffer, Entry.Name, Nested) == Enabled);
            }
        }
    return 0;
}
