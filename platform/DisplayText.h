#pragma once

#include <QString>
#include <QUrl>
#include <string>
#include <string_view>
#include <vector>

// Bytes shown to the user: UTF-8 when valid, else Latin-1. Only for display; the bytes stay the truth.
QString DisplayText(std::string_view Bytes);
// The same for at most MaxBytes of them, cut at a character and marked with "…" when cut: text that
// long cannot be read on screen, and laying it out would stall the window.
QString DisplayText(std::string_view Bytes, std::size_t MaxBytes);

// An option as the window and the tool show it. Names and descriptions are cut for the window, where
// laying out that much would stall it; the tool asks for the whole description.
constexpr std::size_t ShownNameBytes = 1024;
constexpr std::size_t ShownDescriptionBytes = 64 * 1024;
QString ShownOptionName(std::string_view Name);
// The comment's lines as one text, joined by line breaks: still the file's bytes.
std::string DescriptionBytes(const std::vector<std::string>& Lines);
QString ShownDescription(const std::vector<std::string>& Lines, std::size_t MaxBytes = ShownDescriptionBytes);

// A path as the file system's bytes (UTF-8 on Windows, whose file system names are UTF-16), and back.
std::string PathBytes(const QString& Path);
QString DisplayPath(const std::string& Path);
// The file a local file URL names, as the file system's bytes.
std::string LocalFileBytes(const QUrl& Url);
