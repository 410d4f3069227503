#pragma once

#include <string>

bool FileExists(const std::string& Path); // a regular file, or a link to one
bool DirectoryExists(const std::string& Path);

// The whole file as bytes; throws Exception when it cannot be read.
std::string ReadFileBytes(const std::string& Path);

// Replaces Path with Bytes so that at every instant Path holds either its old or its new content:
// the bytes go to a temporary file in the same folder, are synced, and are renamed over Path.
// Keeps an existing file's permission bits and writes through a symbolic link to its target.
// Returns false, leaving Path and its folder as they were, when any step fails.
bool ReplaceFileContent(const std::string& Path, const std::string& Bytes);
