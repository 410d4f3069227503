#pragma once

#include <string>

// How this system splits a path, for the file layer's own sources.
namespace files {

std::string NameOf(const std::string& Path); // the last component
std::string InFolder(const std::string& Folder, const std::string& Name);
// Whether two paths are written alike: letter case does not tell two names apart on Windows.
bool SameName(const std::string& A, const std::string& B);

} // namespace files
