#include "model/OptionState.h"

#include "model/GroupScan.h"
#include "model/RawTextBuffer.h"
#include "model/TextTests.h"

#include <string>

namespace {

constexpr std::string_view EnabledPrefix = "{$define";
constexpr std::string_view DisabledPrefix = "{.$define";

std::string_view DefineText(std::string_view Line) {
    return TrimLeftText(Line);
}

bool StartsWithDefine(std::string_view Line) {
    const std::string_view Text = DefineText(Line);
    return Text.starts_with(EnabledPrefix) || Text.starts_with(DisabledPrefix);
}

} // namespace

// An option's own define line is the first line from the top that the scan would register as
// exactly this name and nesting, and whose text after its leading blanks (codes 0 to 32) begins
// with "{$define" or "{.$define". So a longer name that contains this one, a comment that quotes
// the define, or another directive that merely mentions the name never decides, and a define
// indented by one space, a tab or three spaces is still found. That line alone gives the state
// (which of the two it begins with), the description and the line to rewrite; a rewrite sets the
// indentation from Nested and the dot from Enabled and keeps every other byte of the line.
int FindDefineLine(const RawTextBuffer& Buffer, std::string_view Name, bool Nested) {
    if (Name.empty())
        return -1;
    const auto& Lines = Buffer.Lines;
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        const std::string& Line = Lines[I];
        if (StartsWithDefine(Line) && IsNestedLine(Line) == Nested && DefineLineOptionName(Line) == Name)
            return static_cast<int>(I);
    }
    return -1;
}

bool IsOptionEnabled(const RawTextBuffer& Buffer, std::string_view Name, bool Nested) {
    const int Index = FindDefineLine(Buffer, Name, Nested);
    return Index >= 0 && DefineText(Buffer.Lines[static_cast<std::size_t>(Index)]).starts_with(EnabledPrefix);
}

void SetOptionState(RawTextBuffer& Buffer, std::string_view Name, bool Enabled, bool Nested) {
    const int Index = FindDefineLine(Buffer, Name, Nested);
    if (Index < 0)
        return;
    std::string& Line = Buffer.Lines[static_cast<std::size_t>(Index)];
    const std::string_view Text = DefineText(Line);
    const std::string_view Rest = Text.substr(Text.starts_with(DisabledPrefix) ? 2 : 1); // from "$define"
    std::string NewLine = Nested ? "  {" : "{";
    if (!Enabled)
        NewLine += '.';
    NewLine += Rest;
    Line = std::move(NewLine);
}
