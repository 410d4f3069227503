#pragma once

#include <QString>
#include <string>
#include <string_view>

// Bytes shown to the user: UTF-8 when valid, else Latin-1. Only for display; the bytes stay the truth.
QString DisplayText(std::string_view Bytes);
// The same for at most MaxBytes of them, cut at a character and marked with "…" when cut: text that
// long cannot be read on screen, and laying it out would stall the window.
QString DisplayText(std::string_view Bytes, std::size_t MaxBytes);

// A path as the file system's bytes (UTF-8 on Windows, whose file system names are UTF-16), and back.
std::string PathBytes(const QString& Path);
QString DisplayPath(const std::string& Path);
