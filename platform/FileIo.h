#pragma once

#include <functional>
#include <string>

bool FileExists(const std::string& Path); // a regular file, or a link to one
bool DirectoryExists(const std::string& Path);

// The whole file as bytes; throws Exception when it cannot be read.
std::string ReadFileBytes(const std::string& Path);

enum class ReplaceStatus { Done, CannotCreate, WriteFailed, CannotReplace };
struct ReplaceResult {
    ReplaceStatus Status = ReplaceStatus::Done;
    int Error = 0; // errno of the failed step
    explicit operator bool() const { return Status == ReplaceStatus::Done; }
};

// Replaces Path with Bytes so that at every instant Path holds either its old or its new content: the
// bytes go to a temporary file in the same folder, every write and the sync are checked, and the
// temporary file is renamed over Path, then the folder is synced. An existing file keeps its permission
// bits (a new one gets NewFileMode less the umask); a symbolic link keeps pointing at its target, whose
// content is replaced. On failure Path is untouched and no temporary file is left.
ReplaceResult ReplaceFileContent(const std::string& Path, const std::string& Bytes,
                                 unsigned NewFileMode = 0666);

// The permission bits of a file, or 0666 when it has none to tell.
unsigned FileMode(const std::string& Path);

// Copies From over To the same way; a new To gets From's permission bits.
bool CopyFileContent(const std::string& From, const std::string& To);

// The steps where a file operation can fail, for tests that make each one fail in turn.
enum class FileStep { Read, CreateTemp, Write, Sync, Rename };
using FileFaultHook = std::function<bool(FileStep Step, const std::string& Path)>; // true: fail this step
void SetFileFaultHook(FileFaultHook Hook);
