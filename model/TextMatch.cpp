#include "model/TextMatch.h"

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
