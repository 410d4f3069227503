#include "model/GroupScan.h"

#include "model/OptionsManager.h"
#include "model/RawTextBuffer.h"
#include "model/TextMatch.h"

#include <algorithm>

const char* const DefaultGroupDelimiter = "---Option Grouping---";

const std::vector<std::string>& DefaultGroupNames() {
    static const std::vector<std::string> Names = {"Miscellaneous Options", "Debugging Options",
                                                   "Memory Leak Reporting", "Instruction Set Options",
                                                   "Memory Manager Sharing Options"};
    return Names;
}

std::string RegisteredGroupName(std::string_view ListedName) {
    std::string Name(ListedName);
    if (const std::size_t At = FindText(Name, " Options"))
        Name.erase(At - 1, 8);
    return Name;
}

bool IsDefineLine(std::string_view Line) {
    // "{$define" or "{.$define" anywhere, looked for from the "$", which few lines hold, rather than from
    // the "{" that begins every comment line. Most define lines begin with one, after their indentation.
    constexpr std::string_view Directive = "$define";
    const std::string_view Indented = Line.substr(IsNestedLine(Line) ? 2 : 0);
    if (Indented.starts_with("{$define") || Indented.starts_with("{.$define"))
        return true;
    for (std::size_t At = Line.find(Directive); At != std::string_view::npos;
         At = Line.find(Directive, At + 1))
        if ((At >= 1 && Line[At - 1] == '{') || (At >= 2 && Line[At - 1] == '.' && Line[At - 2] == '{'))
            return true;
    return false;
}

std::string_view DefineLineOptionName(std::string_view Line) {
    std::string_view Text = TrimText(Line);
    // Most define lines hold their first space right after the directive; the prefix holds none.
    if (Text.starts_with("{$define "))
        Text.remove_prefix(9);
    else if (Text.starts_with("{.$define "))
        Text.remove_prefix(10);
    else if (const std::size_t Space = Text.find(' '); Space != std::string_view::npos)
        Text = Text.substr(Space + 1);
    return CutBefore(Text, '}');
}

bool IsNestedLine(std::string_view Line) {
    return Line.starts_with("  ");
}

static std::string Heading(std::string_view ListedName) {
    return "---" + std::string(ListedName) + "---";
}

namespace {

// The first line from some line on that holds Text, remembered: the walk asks again from each line it
// stops at, and the answer stands until it passes that line.
class NextLineWith {
public:
    NextLineWith(const RawTextBuffer& Buffer, std::string_view Text)
        : Lines(Buffer), Part(Text),
          Noted(Text == RawTextBuffer::Directive ? Buffer.DirectiveLines() : nullptr) {}
    std::size_t From(std::size_t Line) {
        if (Line < Asked || Line > Found) {
            Asked = Line;
            Found = Noted ? NextNoted(Line) : Lines.FirstLineWith(Part, Line);
        }
        return Found;
    }

private:
    // The walk asks from later and later lines, so the noted lines are stepped through rather than searched.
    std::size_t NextNoted(std::size_t Line) {
        if (Pos > 0 && (*Noted)[Pos - 1] >= Line)
            Pos = static_cast<std::size_t>(std::lower_bound(Noted->begin(), Noted->end(), Line) -
                                           Noted->begin());
        while (Pos < Noted->size() && (*Noted)[Pos] < Line)
            ++Pos;
        return Pos < Noted->size() ? (*Noted)[Pos] : Lines.LineCount();
    }

    const RawTextBuffer& Lines;
    std::string_view Part;
    const std::vector<std::uint32_t>* Noted; // the lines that hold Part, when the buffer knows them
    std::size_t Pos = 0;                     // the first of them not before the line last asked
    std::size_t Asked = 1, Found = 0;        // nothing asked yet
};

} // namespace

void WalkOptionGroups(const RawTextBuffer& Buffer, const std::vector<std::string>& GroupList,
                      std::string_view Delimiter, TOptionsManager& Manager, WalkedLines* Walked) {
    // The walk's state carries over from one group to the next: a group begins where the previous one
    // ended, and once inside, the scan never looks for a group's own heading again. Only the lines that
    // hold a heading, the delimiter or a define directive can change anything, so the walk goes from one
    // such line to the next.
    const std::size_t Count = Buffer.LineCount();
    NextLineWith NextDefine(Buffer, "$define");
    std::size_t Current = 0;
    std::size_t Resume = 0;
    bool Inside = false;
    WalkedLines Lines; // From stays past the end until the walk is inside
    Lines.From = Count;
    if (const std::vector<std::uint32_t>* Noted = Buffer.DirectiveLines())
        Lines.Defines.reserve(Noted->size());
    for (std::size_t G = 0; G < GroupList.size(); ++G) {
        const std::string GroupName = RegisteredGroupName(GroupList[G]);
        const bool Last = G + 1 == GroupList.size();
        const std::string OwnHeading = Heading(GroupList[G]);
        const std::string NextHeading = Last ? std::string() : Heading(GroupList[G + 1]);
        NextLineWith NextOwn(Buffer, OwnHeading);
        NextLineWith NextEnd(Buffer, Last ? Delimiter : std::string_view(NextHeading));
        TOptionsManagerItem* Group = nullptr; // looked up at the group's first option
        bool Ended = false;
        for (std::size_t I = Current; I < Count; ++I) {
            I = std::min(Inside ? NextDefine.From(I) : NextOwn.From(I), NextEnd.From(I));
            if (I == Count)
                break;
            // A line holds a text exactly when the search for it from that line stops there.
            if (!Inside) {
                // The own heading's line is not read for defines; the next heading's is, by the next group.
                if ((Inside = NextOwn.From(I) == I))
                    Lines.From = I + 1;
            } else if (const std::string_view Line = Buffer.Line(I); IsDefineLine(Line)) {
                if (!Group) {
                    if (!(Group = Manager.FindGroup(GroupName))) {
                        Group = Manager.AddGroup();
                        Group->GroupName = GroupName;
                    }
                    // The group's options are at most the directive lines from here to its end, when
                    // those are known: its list is made room for once.
                    if (const std::vector<std::uint32_t>* Noted = Buffer.DirectiveLines()) {
                        const std::size_t End = NextEnd.From(I);
                        Group->ReserveOptions(
                            static_cast<std::size_t>(std::upper_bound(Noted->begin(), Noted->end(), End) -
                                                     std::lower_bound(Noted->begin(), Noted->end(), I)));
                    }
                }
                Group->AddOption(DefineLineOptionName(Line), IsNestedLine(Line));
                if (Lines.Defines.empty() || Lines.Defines.back() < I)
                    Lines.Defines.push_back(I);
            }
            if (NextEnd.From(I) == I) {
                if (!Last) {
                    Resume = I;
                    if (!Inside)
                        Lines.From = I;
                    Inside = true;
                }
                Ended = true;
                Lines.To = I + 1;
                break;
            }
        }
        // A group that runs to the end of the text leaves the next one to begin at its last line.
        if (!Ended && Current < Count)
            Resume = Count - 1;
        if (!Ended)
            Lines.To = Count;
        Current = Resume;
    }
    if (Walked) {
        Lines.From = std::min(Lines.From, Lines.To);
        *Walked = std::move(Lines);
    }
}
