#pragma once

#include <string>

// How this system splits a path, for the file layer's own sources.
namespace files {

std::string NameOf(const std::string& Path); // the last component
std::string InFolder(const std::string& Folder, const std::string& Name);

} // namespace files
