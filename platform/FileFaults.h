#pragma once

#include <functional>
#include <string>

// The steps where a file operation can fail, for tests that make each one fail in turn.
// Owner: the new file cannot be given the old one's owner, so the file is written in place.
enum class FileStep { Read, CreateTemp, Write, Sync, Rename, Stat, PutBack, Owner };
using FileFaultHook = std::function<bool(FileStep Step, const std::string& Path)>; // true: fail this step
void SetFileFaultHook(FileFaultHook Hook);

// For the file layer itself: true, with errno EIO, when the hook fails Step at Path.
bool FaultAt(FileStep Step, const std::string& Path);
