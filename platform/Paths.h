#pragma once

#include <string>

// Path helpers with the platform's delimiters ("/" here).

// Path with its extension (from the last "." after the last delimiter) replaced, or Ext appended.
std::string ChangeFileExt(const std::string& Path, const std::string& Ext);
// The path up to and including its last delimiter; empty when it has none.
std::string ExtractFilePath(const std::string& Path);
// Path made absolute against the working folder, so that it can be remembered; "." parts dropped.
std::string AbsolutePath(const std::string& Path);
