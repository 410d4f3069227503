#pragma once

#include "platform/DisplayUtf8.h"

#include <QString>
#include <QUrl>
#include <string>
#include <string_view>
#include <vector>

// The window's forms of the text shown for bytes (platform/DisplayUtf8.h): UTF-8 when valid, else Latin-1,
// cut at a character with "…" past MaxBytes.
QString DisplayText(std::string_view Bytes, std::size_t MaxBytes = std::string_view::npos);

// An option as the window shows it: names and descriptions are cut, since laying out that much would stall
// it. The tool shows the whole description.
constexpr std::size_t ShownNameBytes = 1024;
constexpr std::size_t ShownDescriptionBytes = 64 * 1024;
QString ShownOptionName(std::string_view Name);
QString ShownDescription(const std::vector<std::string>& Lines, std::size_t MaxBytes = ShownDescriptionBytes);

// A path as the file system's bytes (UTF-8 on Windows, whose file system names are UTF-16), and back.
std::string PathBytes(const QString& Path);
QString DisplayPath(const std::string& Path);
// The file a local file URL names, as the file system's bytes.
std::string LocalFileBytes(const QUrl& Url);
