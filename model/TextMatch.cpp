#include "model/TextMatch.h"

std::size_t FindText(std::string_view Line, std::string_view Text) {
    if (Text.empty())
        return 0;
    const std::size_t At = Line.find(Text);
    return At == std::string_view::npos ? 0 : At + 1;
}

bool ContainsText(std::string_view Line, std::string_view Text) {
    return FindText(Line, Text) != 0;
}

bool IsBlank(char C) {
    return static_cast<unsigned char>(C) <= 32;
}

std::string_view TrimLeftText(std::string_view Text) {
    std::size_t First = 0;
    while (First < Text.size() && IsBlank(Text[First]))
        ++First;
    return Text.substr(First);
}

std::string_view TrimText(std::string_view Text) {
    Text = TrimLeftText(Text);
    std::size_t End = Text.size();
    while (End > 0 && IsBlank(Text[End - 1]))
        --End;
    return Text.substr(0, End);
}

static char UpperAsciiChar(char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

bool SameTextAscii(std::string_view A, std::string_view B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (UpperAsciiChar(A[I]) != UpperAsciiChar(B[I]))
            return false;
    return true;
}

std::string_view CutBefore(std::string_view Text, char C) {
    const std::size_t At = Text.find(C);
    return At == std::string_view::npos ? std::string_view() : Text.substr(0, At);
}
