#pragma once

#include <cstddef>
#include <string_view>

// Byte-wise text helpers shared by the scan, the state query and the description.

// 1-based position of the leftmost occurrence of Text in Line, 0 when absent or when Text is empty.
std::size_t FindText(std::string_view Line, std::string_view Text);
bool ContainsText(std::string_view Line, std::string_view Text);

bool IsBlank(char C); // codes 0 to 32
std::string_view TrimText(std::string_view Text);
std::string_view TrimLeftText(std::string_view Text);

// Equal when only the case of ASCII letters a to z differs.
bool SameTextAscii(std::string_view A, std::string_view B);

// The part of Text before the first C; empty when C is absent.
std::string_view CutBefore(std::string_view Text, char C);
