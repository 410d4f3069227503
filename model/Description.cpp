#include "model/Description.h"

#include "model/OptionState.h"
#include "model/RawTextBuffer.h"
#include "model/TextTests.h"

std::string OptionDescriptionText(const RawTextBuffer& Buffer, std::string_view Name, bool Nested) {
    return DescriptionAt(Buffer, FindDefineLine(Buffer, Name, Nested), Nested);
}

std::string DescriptionAt(const RawTextBuffer& Buffer, int Index, bool Nested) {
    const std::size_t DefinePos = Nested ? 3 : 1;
    // Comment lines from the bottom up; each new line goes in front of the text gathered so far,
    // joined by CR LF when it ends with "." and by a space otherwise. Blank lines add nothing.
    std::vector<std::string> Pieces;
    for (int I = Index - 1; Index >= 0 && I >= 0; --I) {
        const std::string_view Original = Buffer.Line(static_cast<std::size_t>(I));
        std::string Line(Original);
        if (!Line.empty()) {
            if (Line.size() >= DefinePos && Line[DefinePos - 1] == '{')
                Line[DefinePos - 1] = ' ';
            else if (Line.back() == '}')
                Line.pop_back();
        }
        if (const std::string_view Trimmed = TrimText(Line); !Trimmed.empty())
            Pieces.emplace_back(Trimmed);
        // The walk ends at the line whose first "{" stands at the define position, or at the top.
        if (FindText(Original, "{") == DefinePos)
            break;
    }
    std::string Description;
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
        Options = Group->Options();
}
