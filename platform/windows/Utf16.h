#pragma once

#include <string>
#include <string_view>

// Paths and text are UTF-8 inside the program; every Windows call takes and gives UTF-16, never the ANSI
// code page. Bytes that are not UTF-8 become U+FFFD, so no call ever sees a name half decoded.
std::wstring ToUtf16(std::string_view Utf8);
std::string ToUtf8(std::wstring_view Utf16);
