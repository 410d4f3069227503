#pragma once

#include <cstddef>
#include <string_view>

// Byte-wise text helpers shared by the scan, the state query and the description.

// Here rather than out of line: the scans call them for every line of the file.

// 1-based position of the leftmost occurrence of Text in Line, 0 when absent or when Text is empty.
inline std::size_t FindText(std::string_view Line, std::string_view Text) {
    if (Text.empty())
        return 0;
    const std::size_t At = Line.find(Text);
    return At == std::string_view::npos ? 0 : At + 1;
}

inline bool ContainsText(std::string_view Line, std::string_view Text) {
    return FindText(Line, Text) != 0;
}

inline bool IsBlank(char C) { // codes 0 to 32
    return static_cast<unsigned char>(C) <= 32;
}

inline std::string_view TrimLeftText(std::string_view Text) {
    std::size_t First = 0;
    while (First < Text.size() && IsBlank(Text[First]))
        ++First;
    return Text.substr(First);
}

inline std::string_view TrimText(std::string_view Text) {
    Text = TrimLeftText(Text);
    std::size_t End = Text.size();
    while (End > 0 && IsBlank(Text[End - 1]))
        --End;
    return Text.substr(0, End);
}

// Position of the leftmost Part in Text at or after From, as Text.find gives it, found sixteen positions
// at a time by Part's first and last bytes: the scans look through the whole file with it.
std::size_t FindFrom(std::string_view Text, std::string_view Part, std::size_t From);

// Equal when only the case of ASCII letters a to z differs.
bool SameTextAscii(std::string_view A, std::string_view B);

// The part of Text before the first C; empty when C is absent.
std::string_view CutBefore(std::string_view Text, char C);
