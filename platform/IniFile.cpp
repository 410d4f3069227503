/*
 * Reads and edits a text file of [section] headers and key=value lines. Each read or write cuts
 * the file into lines that keep their own breaks, finds the line range of the section and walks
 * its entries with a callback that can end the walk. A write then changes or inserts lines in that
 * list, joins it again and has ReplaceFileContent put the result in place. Only the path is kept
 * between calls.
 */
#include "platform/IniFile.h"

#include "model/Exception.h"
#include "model/TextMatch.h"
#include "platform/FileIo.h"

#include <optional>
#include <string_view>

namespace {

// One line of the file with its own line break, so that untouched lines are written back as they were.
struct IniLine {
    std::string Text;
    std::string Break;
};

// Nothing at FileName, or something other than a regular file, gives no lines; a file that cannot
// be read throws.
std::vector<IniLine> ReadLines(const std::string& FileName) {
    std::vector<IniLine> Lines;
    if (!FileExists(FileName))
        return Lines;
    const std::string Bytes = ReadFileBytes(FileName);
    std::size_t Start = 0;
    for (std::size_t I = 0; I < Bytes.size(); ++I) {
        if (Bytes[I] != '\r' && Bytes[I] != '\n')
            continue;
        // CR LF is one break, a lone CR or LF is one too: "a\r\nb\nc" gives a with CR LF, b with
        // LF and c with none.
        const std::size_t BreakSize =
            (Bytes[I] == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n') ? 2 : 1;
        Lines.push_back({Bytes.substr(Start, I - Start), Bytes.substr(I, BreakSize)});
        I += BreakSize - 1;
        Start = I + 1;
    }
    if (Start < Bytes.size())
        Lines.push_back({Bytes.substr(Start), ""});
    return Lines;
}

// Text after "]" is ignored and a missing "]" is accepted: "[ a ] x" and "[a" both name a.
std::optional<std::string_view> SectionName(std::string_view Line) {
    const std::string_view Text = TrimText(Line);
    if (!Text.starts_with('['))
        return std::nullopt;
    const std::size_t Close = Text.find(']');
    return TrimText(Text.substr(1, Close == std::string_view::npos ? std::string_view::npos : Close - 1));
}

// Both views point into the line parsed, so an Entry must not outlive that text.
struct Entry {
    std::string_view Key;
    std::string_view Value;
};

// A value in double quotes is read without them, so that blanks at its ends survive.
std::string_view Unquoted(std::string_view Value) {
    // The size test keeps a lone quote from counting as both ends.
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"')
        return Value.substr(1, Value.size() - 2);
    return Value;
}

// A value that has quotes of its own gets a second pair, because Unquoted takes one pair off.
std::string Quoted(const std::string& Value) {
    const bool NeedsQuotes = TrimText(Value).size() != Value.size() ||
                             (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"');
    return NeedsQuotes ? '"' + Value + '"' : Value;
}

// Blank lines and ";" comments hold no entry; a line without "=" is a key with an empty value.
std::optional<Entry> EntryOf(std::string_view Line) {
    const std::string_view Text = TrimText(Line);
    if (Text.empty() || Text.starts_with(';'))
        return std::nullopt;
    const std::size_t Equals = Text.find('=');
    if (Equals == std::string_view::npos)
        return Entry{Text, {}};
    // Only the first "=" splits, so "a = b=c" gives key a and value b=c; trimming comes before
    // unquoting, which spares blanks inside the quotes.
    return Entry{TrimText(Text.substr(0, Equals)), Unquoted(TrimText(Text.substr(Equals + 1)))};
}

// Names that the file can hold and give back unchanged.
bool IsWritableName(const std::string& Name, const char* Forbidden) {
    return !Name.empty() && TrimText(Name).size() == Name.size() &&
           Name.find_first_of(Forbidden) == std::string::npos && Name.front() != ';' && Name.front() != '[';
}

// Lines [Header, End) of the first section with this name; Header is npos when there is none.
struct SectionRange {
    std::size_t Header = std::string::npos;
    std::size_t End = 0;
};

// The range ends at the next header or after the last line; of sections with the same name only
// the first is used.
SectionRange FindSection(const std::vector<IniLine>& Lines, const std::string& Section) {
    SectionRange Range;
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        const auto Name = SectionName(Lines[I].Text);
        if (!Name)
            continue;
        if (Range.Header != std::string::npos) {
            Range.End = I;
            return Range;
        }
        if (SameTextAscii(*Name, Section))
            Range.Header = I;
    }
    Range.End = Lines.size();
    return Range;
}

// Hands V the line's index and its entry; V returns false to stop.
template <typename Visit>
void ForEachEntry(const std::vector<IniLine>& Lines, const SectionRange& Range, Visit V) {
    if (Range.Header == std::string::npos)
        return;
    for (std::size_t I = Range.Header + 1; I < Range.End; ++I)
        if (const auto E = EntryOf(Lines[I].Text))
            if (!V(I, *E))
                return;
}

} // namespace

IniFile::IniFile(std::string FileName) : Path(std::move(FileName)) {}

std::string IniFile::ReadString(const std::string& Section, const std::string& Key,
                                const std::string& Default) const {
    const std::vector<IniLine> Lines = ReadLines(Path);
    std::string Result = Default;
    // The first match wins, and a key without "=" gives an empty text, not Default.
    ForEachEntry(Lines, FindSection(Lines, Section), [&](std::size_t, const Entry& E) {
        if (!SameTextAscii(E.Key, Key))
            return true;
        Result = E.Value;
        return false;
    });
    return Result;
}

std::vector<std::string> IniFile::ReadSectionValues(const std::string& Section) const {
    const std::vector<IniLine> Lines = ReadLines(Path);
    std::vector<std::string> Values;
    ForEachEntry(Lines, FindSection(Lines, Section), [&](std::size_t, const Entry& E) {
        Values.push_back(std::string(E.Key) + "=" + std::string(E.Value));
        return true;
    });
    return Values;
}

bool IniFile::CanHold(const std::string& Value) {
    // Tested apart, because EntryOf takes its text as one line and would hand back an inner break
    // unchanged.
    if (Value.find_first_of("\r\n") != std::string::npos)
        return false;
    const std::string Line = "key=" + Quoted(Value);
    const std::optional<Entry> Read = EntryOf(Line);
    return Read && Read->Value == Value;
}

void IniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
    const Exception WriteError("Unable to write to " + Path);
    // Anything that would not read back as written is refused rather than written wrong.
    if (!IsWritableName(Key, "=\r\n") || !IsWritableName(Section, "]\r\n") || !CanHold(Value))
        throw WriteError;
    std::vector<IniLine> Lines;
    // Going on with no lines after a failed read would replace the whole file with one entry.
    try {
        Lines = ReadLines(Path);
    } catch (const Exception&) {
        throw WriteError;
    }
    // New lines take the first line's break, so a CR LF file gets CR LF.
    const std::string NewBreak = Lines.empty() || Lines.front().Break.empty() ? "\n" : Lines.front().Break;
    const IniLine NewLine{Key + "=" + Quoted(Value), NewBreak};
    const SectionRange Range = FindSection(Lines, Section);
    if (Range.Header == std::string::npos) {
        // Without a break the new header would run on from the last line.
        if (!Lines.empty() && Lines.back().Break.empty())
            Lines.back().Break = NewBreak;
        Lines.push_back({"[" + Section + "]", NewBreak});
        Lines.push_back(NewLine);
    } else {
        std::size_t KeyLine = std::string::npos;
        // Starting from the header puts the first key of an empty section right below it.
        std::size_t LastEntry = Range.Header;
        ForEachEntry(Lines, Range, [&](std::size_t I, const Entry& E) {
            LastEntry = I;
            if (!SameTextAscii(E.Key, Key))
                return true;
            KeyLine = I;
            return false;
        });
        if (KeyLine != std::string::npos) {
            Lines[KeyLine].Text = NewLine.Text;
        } else {
            if (Lines[LastEntry].Break.empty())
                Lines[LastEntry].Break = NewBreak;
            Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(LastEntry) + 1, NewLine);
        }
    }
    std::string Bytes;
    for (const IniLine& Line : Lines)
        Bytes += Line.Text + Line.Break;
    if (!ReplaceFileContent(Path, Bytes))
        throw WriteError;
}
