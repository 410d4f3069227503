#pragma once

#include <string>
#include <string_view>
#include <vector>

// Bytes shown to the user: UTF-8 when valid, else Latin-1. Only for display; the bytes stay the truth. The
// tool prints the UTF-8 made here; the window's QString forms (platform/DisplayText.h) decode the same part
// the same way, so the two never show a name differently.

// What of Bytes is shown and how it reads. Past MaxBytes it is cut at a character and marked with "…":
// text that long cannot be read on screen, and laying it out would stall the window.
struct ShownBytes {
    std::string_view Bytes;
    bool Latin1 = false; // not valid UTF-8: every byte is a character of its own
    bool Cut = false;    // "…" follows
};
ShownBytes ShownPart(std::string_view Bytes, std::size_t MaxBytes = std::string_view::npos);

// The shown text as UTF-8. A byte order mark at the start of UTF-8 text is not shown, as Qt's decoder
// drops it too.
std::string DisplayUtf8(std::string_view Bytes, std::size_t MaxBytes = std::string_view::npos);

// The comment's lines as one text, joined by line breaks: still the file's bytes.
std::string DescriptionBytes(const std::vector<std::string>& Lines);

// Text meant as UTF-8 (a path, a message that names one) made valid the way Qt reads it: each byte that
// begins no valid sequence becomes U+FFFD, and a byte order mark at the start is dropped.
std::string ValidUtf8(std::string_view Text);
