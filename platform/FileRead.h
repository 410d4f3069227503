#pragma once

#include <string>
#include <string_view>

// The whole regular file as bytes; throws Exception saying why when it cannot be read. A pipe or
// device is refused without reading it.
std::string ReadFileBytes(const std::string& Path);
// The same, but a symbolic link at Path is refused rather than followed.
std::string ReadFileBytesNoFollow(const std::string& Path);
// Whether the regular file at Path holds exactly Bytes, compared as it is read, so that no copy of it is
// made; throws as ReadFileBytes does.
bool FileHolds(const std::string& Path, std::string_view Bytes);
