#include "model/GroupScan.h"

#include "model/OptionsManager.h"
#include "model/RawTextBuffer.h"
#include "model/TextMatch.h"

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
    // the "{" that begins every comment line.
    constexpr std::string_view Directive = "$define";
    for (std::size_t At = Line.find(Directive); At != std::string_view::npos;
         At = Line.find(Directive, At + 1))
        if ((At >= 1 && Line[At - 1] == '{') || (At >= 2 && Line[At - 1] == '.' && Line[At - 2] == '{'))
            return true;
    return false;
}

std::string_view DefineLineOptionName(std::string_view Line) {
    std::string_view Text = TrimText(Line);
    if (const std::size_t Space = Text.find(' '); Space != std::string_view::npos)
        Text = Text.substr(Space + 1);
    return CutBefore(Text, '}');
}

bool IsNestedLine(std::string_view Line) {
    return FindText(Line, "  ") == 1;
}

static std::string Heading(std::string_view ListedName) {
    return "---" + std::string(ListedName) + "---";
}

void WalkOptionGroups(const RawTextBuffer& Buffer, const std::vector<std::string>& GroupList,
                      std::string_view Delimiter, TOptionsManager& Manager) {
    // The walk's state carries over from one group to the next: a group begins where the previous one
    // ended, and once inside, the scan never looks for a group's own heading again.
    std::size_t Current = 0;
    std::size_t Resume = 0;
    bool Inside = false;
    for (std::size_t G = 0; G < GroupList.size(); ++G) {
        const std::string GroupName = RegisteredGroupName(GroupList[G]);
        const bool Last = G + 1 == GroupList.size();
        const std::string OwnHeading = Heading(GroupList[G]);
        const std::string NextHeading = Last ? std::string() : Heading(GroupList[G + 1]);
        TOptionsManagerItem* Group = nullptr; // looked up at the group's first option
        for (std::size_t I = Current; I < Buffer.LineCount(); ++I) {
            const std::string_view Line = Buffer.Line(I);
            if (!Inside)
                Inside = ContainsText(Line, OwnHeading);
            else if (IsDefineLine(Line)) {
                if (!Group && !(Group = Manager.FindGroup(GroupName))) {
                    Group = Manager.AddGroup();
                    Group->GroupName = GroupName;
                }
                Group->AddOption(DefineLineOptionName(Line), IsNestedLine(Line));
            }
            if (Last) {
                if (ContainsText(Line, Delimiter))
                    break;
            } else if (ContainsText(Line, NextHeading)) {
                Resume = I;
                Inside = true;
                break;
            }
            Resume = I;
        }
        Current = Resume;
    }
}
