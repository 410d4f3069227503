#include "model/OptionState.h"

#include "model/GroupScan.h"
#include "model/RawTextBuffer.h"
#include "model/TextMatch.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr std::string_view EnabledPrefix = "{$define";
constexpr std::string_view DisabledPrefix = "{.$define";

std::string_view DefineText(std::string_view Line) {
    return TrimLeftText(Line);
}

// The name a line is the own define line of, or nothing: the one place where that rule is applied, so
// that the search from the top and the index cannot disagree. The define must name what the scan takes
// from the line: the text after a space, or, after another blank and with no space at all, the whole define.
std::optional<std::string_view> OwnLineName(std::string_view Line) {
    const std::string_view Text = DefineText(Line);
    std::string_view After;
    if (Text.starts_with(EnabledPrefix))
        After = Text.substr(EnabledPrefix.size());
    else if (Text.starts_with(DisabledPrefix))
        After = Text.substr(DisabledPrefix.size());
    else
        return std::nullopt;
    if (After.empty() || !IsBlank(After.front()))
        return std::nullopt; // another directive ("{$defineA B}") or none ("{$define}")
    if (After.front() != ' ' && ContainsText(TrimText(Text), " "))
        return std::nullopt;
    const std::string_view Name = DefineLineOptionName(Line);
    return Name.empty() ? std::nullopt : std::optional(Name);
}

} // namespace

bool IsOwnDefineLine(std::string_view Line) {
    return OwnLineName(Line).has_value();
}

bool StartsWithDefine(std::string_view Line) {
    const std::string_view Text = DefineText(Line);
    return Text.starts_with(EnabledPrefix) || Text.starts_with(DisabledPrefix);
}

// An option's own define line is the first line from the top that the scan would register as
// exactly this name and nesting, whose text after its leading blanks (codes 0 to 32) begins with
// "{$define" or "{.$define", and whose directive ends there: a blank follows it. So a longer name that
// contains this one, a comment that quotes the define, another directive that merely mentions the name
// ("{$ifdef Name}", "{$defineX Name}") or a define line without its brace never decides, and a define
// indented by one space, a tab or three spaces is still found. That line alone gives the state (which
// of the two it begins with), the description and the line to rewrite; a rewrite sets the indentation
// from Nested and the dot from Enabled and keeps every other byte of the line. A line whose directive is
// followed by a tab ("{$define<tab>Name}") counts only while it holds no space, as the own line of the
// name the scan gives it, directive included; it is read but never rewritten, since a rewrite would
// change which option the line belongs to. With a space further on ("{$define<tab>A B}") the scan names
// B, which the define does not, so the line is nobody's.
int FindDefineLine(const RawTextBuffer& Buffer, std::string_view Name, bool Nested) {
    for (std::size_t I = 0; I < Buffer.LineCount(); ++I) {
        const std::string_view Line = Buffer.Line(I);
        if (OwnLineName(Line) == Name && IsNestedLine(Line) == Nested)
            return static_cast<int>(I);
    }
    return -1;
}

namespace {

std::size_t HashOf(std::string_view Name, bool Nested) {
    return std::hash<std::string_view>()(Name) ^ (Nested ? 0x9e3779b97f4a7c15u : 0u);
}

} // namespace

int DefineLineIndex::Lookup(std::string_view Name, bool Nested, std::size_t Hash) const {
    if (Slots.empty())
        return -1;
    const std::size_t Mask = Slots.size() - 1;
    for (std::size_t At = Hash & Mask;; At = (At + 1) & Mask) {
        const Slot& S = Slots[At];
        if (S.Line < 0)
            return -1;
        if (S.Hash != static_cast<std::uint32_t>(Hash))
            continue;
        const std::string_view Line = Buffer->Line(static_cast<std::size_t>(S.Line));
        if (IsNestedLine(Line) == Nested && OwnLineName(Line) == Name)
            return S.Line;
    }
}

int DefineLineIndex::Insert(std::string_view Name, bool Nested, std::size_t Hash, int Line) const {
    // The first line of a name and nesting is its own; a later one is nobody's.
    if (const int Earlier = Lookup(Name, Nested, Hash); Earlier >= 0)
        return Earlier;
    if ((Used + 1) * 2 > Slots.size()) {
        std::vector<Slot> Old(std::max<std::size_t>(64, Slots.size() * 2));
        Old.swap(Slots);
        for (const Slot& S : Old)
            if (S.Line >= 0)
                for (std::size_t At = S.Hash & (Slots.size() - 1);; At = (At + 1) & (Slots.size() - 1))
                    if (Slots[At].Line < 0) {
                        Slots[At] = S;
                        break;
                    }
    }
    for (std::size_t At = Hash & (Slots.size() - 1);; At = (At + 1) & (Slots.size() - 1))
        if (Slots[At].Line < 0) {
            Slots[At] = {static_cast<std::uint32_t>(Hash), Line};
            ++Used;
            return Line;
        }
}

int DefineLineIndex::Find(std::string_view Name, bool Nested) const {
    if (LastLine != -2 && Nested == LastNested && Name == LastName)
        return LastLine;
    LastLine = Search(Name, Nested);
    LastName.assign(Name);
    LastNested = Nested;
    return LastLine;
}

void DefineLineIndex::Narrow(std::size_t From, std::size_t To, std::vector<std::size_t> Lines) {
    KnownFrom = From;
    KnownTo = To;
    Known = std::move(Lines);
    NextKnown = 0;
}

std::size_t DefineLineIndex::NextDirectiveLine(std::size_t From) const {
    if (From >= KnownFrom && From < KnownTo) {
        while (NextKnown < Known.size() && Known[NextKnown] < From)
            ++NextKnown;
        if (NextKnown < Known.size() && Known[NextKnown] < KnownTo)
            return Known[NextKnown];
        From = KnownTo;
    }
    return Buffer->FirstLineWith("$define", From);
}

int DefineLineIndex::Search(std::string_view Name, bool Nested) const {
    if (!Buffer)
        return -1;
    const std::size_t Hash = HashOf(Name, Nested);
    if (const int Line = Lookup(Name, Nested, Hash); Line >= 0)
        return Line;
    if (Read >= Buffer->LineCount())
        return -1;
    const auto IsOwn = [&](std::size_t I) {
        if (I >= Buffer->LineCount())
            return false;
        const std::string_view Line = Buffer->Line(I);
        return IsNestedLine(Line) == Nested && OwnLineName(Line) == Name;
    };
    // The first few names are looked for by their own text, which few lines hold. No line above Read is
    // theirs, so the first one below is; it stands in the table for when the reading comes to it. Rows ask
    // in the order of their define lines, though, so the next line to read is most often the asked
    // option's own, which the reading below then takes at once.
    if (Searched < 16 && !IsOwn(NextDirectiveLine(Read))) {
        ++Searched;
        for (std::size_t I = Buffer->FirstLineWith(Name, Read); I < Buffer->LineCount();
             I = Buffer->FirstLineWith(Name, I + 1))
            if (IsOwn(I))
                return Insert(Name, Nested, Hash, static_cast<int>(I));
        return -1;
    }
    // Only lines that hold the directive can be anyone's own.
    while (Read < Buffer->LineCount()) {
        const std::size_t I = NextDirectiveLine(Read);
        if (I == Buffer->LineCount())
            break;
        Read = I + 1;
        const std::string_view Line = Buffer->Line(I);
        if (const auto Own = OwnLineName(Line)) {
            const bool OwnNested = IsNestedLine(Line);
            const bool Asked = OwnNested == Nested && *Own == Name;
            const int Answer =
                Insert(*Own, OwnNested, Asked ? Hash : HashOf(*Own, OwnNested), static_cast<int>(I));
            if (Asked)
                return Answer;
        }
    }
    Read = Buffer->LineCount();
    return -1;
}

bool IsOptionEnabledAt(const RawTextBuffer& Buffer, int Line) {
    return Line >= 0 && DefineText(Buffer.Line(static_cast<std::size_t>(Line))).starts_with(EnabledPrefix);
}

bool CanSetOptionStateAt(const RawTextBuffer& Buffer, int Line) {
    if (Line < 0)
        return false;
    const std::string_view Define = DefineText(Buffer.Line(static_cast<std::size_t>(Line)));
    return Define.starts_with("{$define ") || Define.starts_with("{.$define ");
}

void SetOptionStateAt(RawTextBuffer& Buffer, int Line, bool Enabled, bool Nested) {
    if (!CanSetOptionStateAt(Buffer, Line))
        return;
    const std::string_view Old = Buffer.Line(static_cast<std::size_t>(Line));
    const std::string_view Define = DefineText(Old);
    const std::string_view Rest = Define.substr(Define.starts_with(DisabledPrefix) ? 2 : 1); // from "$define"
    const std::string_view Head = Nested ? (Enabled ? "  {" : "  {.") : (Enabled ? "{" : "{.");
    // A save writes every row back, most of them as they stand: those lines keep their bytes in place.
    if (Old.size() == Head.size() + Rest.size() && Old.starts_with(Head))
        return;
    std::string NewLine(Head);
    NewLine += Rest;
    Buffer.SetLine(static_cast<std::size_t>(Line), std::move(NewLine));
}

bool IsOptionEnabled(const RawTextBuffer& Buffer, std::string_view Name, bool Nested) {
    return IsOptionEnabledAt(Buffer, FindDefineLine(Buffer, Name, Nested));
}

void SetOptionState(RawTextBuffer& Buffer, std::string_view Name, bool Enabled, bool Nested) {
    SetOptionStateAt(Buffer, FindDefineLine(Buffer, Name, Nested), Enabled, Nested);
}
