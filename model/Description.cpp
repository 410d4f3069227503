#include "model/Description.h"

#include "model/OptionState.h"
#include "model/RawTextBuffer.h"
#include "model/TextMatch.h"

#include <deque>

std::string OptionDescriptionText(const RawTextBuffer& Buffer, std::string_view Name, bool Nested) {
    return DescriptionAt(Buffer, FindDefineLine(Buffer, Name, Nested), Nested);
}

std::string DescriptionAt(const RawTextBuffer& Buffer, int DefineLine, bool Nested) {
    const std::size_t DefinePos = Nested ? 3 : 1;
    // Comment lines from the bottom up; each new line goes in front of the text gathered so far,
    // joined by CR LF when it ends with "." and by a space otherwise. Blank lines add nothing. The pieces
    // are views of the lines, or of Blanked where a line had to be changed first.
    std::vector<std::string_view> Pieces;
    std::deque<std::string> Blanked;
    for (int I = DefineLine - 1; DefineLine >= 0 && I >= 0; --I) {
        const std::string_view Line = Buffer.Line(static_cast<std::size_t>(I));
        // A define line above belongs to another option, or to none when it is broken ("{$define B"
        // without its brace), so neither it nor the comment above it is ours.
        if (StartsWithDefine(Line))
            break;
        // The braces are markup: the comment's opening one, at the define position or where the text
        // begins, and a closing one at the end of a line.
        const bool AtDefinePos = Line.size() >= DefinePos && Line[DefinePos - 1] == '{';
        std::string_view Text;
        if (!AtDefinePos)
            Text = TrimText(Line);
        else if (TrimLeftText(Line.substr(0, DefinePos - 1)).empty())
            Text = TrimText(Line.substr(DefinePos)); // only blanks before it: the brace goes with them
        else
            Text = TrimText(Blanked.emplace_back(Line).replace(DefinePos - 1, 1, " "));
        if (!AtDefinePos && Text.starts_with('{'))
            Text.remove_prefix(1);
        if (Text.ends_with('}'))
            Text.remove_suffix(1);
        if (Text = TrimText(Text); !Text.empty())
            Pieces.push_back(Text);
        // The comment starts where its first "{" stands at the define position; a nested option's
        // comment may also start flush left.
        const std::size_t Open = FindText(Line, "{");
        if (Open == DefinePos || (Nested && Open == 1))
            break;
    }
    std::size_t Size = 0;
    for (const std::string_view Piece : Pieces)
        Size += Piece.size() + 2;
    std::string Description;
    Description.reserve(Size);
    for (std::size_t P = Pieces.size(); P-- > 0;) {
        Description += Pieces[P];
        if (P > 0)
            Description += Pieces[P].back() == '.' ? "\r\n" : " ";
    }
    return Description;
}

void GetOptionDescription(const RawTextBuffer& Buffer, std::string_view Name, std::vector<std::string>& Lines,
                          bool Nested) {
    SplitDescription(OptionDescriptionText(Buffer, Name, Nested), Lines);
}

void SplitDescription(const std::string& Text, std::vector<std::string>& Lines) {
    Lines.clear();
    if (Text.empty())
        return;
    std::size_t Start = 0;
    while (true) {
        const std::size_t Break = Text.find("\r\n", Start);
        Lines.push_back(Text.substr(Start, Break - Start));
        if (Break == std::string::npos)
            break;
        Start = Break + 2;
    }
}

void GetGroupOptions(const TOptionsManager& Manager, std::string_view GroupName, TOptionList& Options) {
    Options.clear();
    if (const TOptionsManagerItem* Group = Manager.FindGroup(GroupName))
        Options = Group->CopyOptions();
}
