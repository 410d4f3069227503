#pragma once

#include <functional>
#include <string>

// Every path here is bytes, handed to the system as it is.

bool FileExists(const std::string& Path); // a regular file, or a link to one
bool DirectoryExists(const std::string& Path);

enum class FileKind { None, Regular, Directory, Other };
// What Path leads to, its links followed. "Does not exist" is None; any other failure to tell throws
// Exception ("Cannot open file "<path>". <reason>").
FileKind KindOfFile(const std::string& Path);

// True when both paths lead to the same file, and also when that cannot be told (an error other than a
// lookup that ends nowhere: missing, a link loop, a name too long, no search right), so that a caller
// refusing the same file refuses then too.
bool SameFile(const std::string& A, const std::string& B);

// The whole regular file as bytes; throws Exception saying why when it cannot be read. A pipe or
// device is refused without reading it.
std::string ReadFileBytes(const std::string& Path);
// The same, but a symbolic link at Path is refused rather than followed.
std::string ReadFileBytesNoFollow(const std::string& Path);

enum class ReplaceStatus { Done, CannotCreate, WriteFailed, CannotReplace, Changed };
struct ReplaceResult {
    ReplaceStatus Status = ReplaceStatus::Done;
    int Error = 0; // errno of the failed step
    explicit operator bool() const { return Status == ReplaceStatus::Done; }
};

// Replaces Path with Bytes so that at every instant Path holds either its old or its new content: the
// bytes go to a temporary file in the same folder, every write and the sync are checked, and the
// temporary file is renamed over Path, then the folder is synced. A symbolic link keeps pointing at its
// target, whose content is replaced. An existing file keeps its owner and group, permission bits, ACLs and
// extended attributes; a new one gets NewFileMode less the umask. A file with a second hard link, or whose
// owner or attributes a new file could not get, is written in place instead, and a failed in-place write
// puts the old bytes back. On failure Path holds its old content and no temporary file is left.
ReplaceResult ReplaceFileContent(const std::string& Path, const std::string& Bytes,
                                 unsigned NewFileMode = 0666);
// The same, but only while Path still holds Expected, tested again just before its content is replaced;
// otherwise nothing changes and the status is Changed.
ReplaceResult ReplaceFileContentIf(const std::string& Path, const std::string& Bytes,
                                   const std::string& Expected);

// A copy of Bytes as a new regular file at CopyPath, with the owner, group, mode, ACLs and extended
// attributes of the file Original where they can be given (a copy whose ACLs cannot be given is readable
// by its owner only). Whatever entry stands at CopyPath (a file, a symbolic link, a dangling one) is
// replaced by rename, never followed; a folder there fails.
ReplaceResult WriteCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original);

enum class FirstCopyStatus { Made, Kept, Failed };
struct FirstCopyResult {
    FirstCopyStatus Status = FirstCopyStatus::Failed;
    int Error = 0;
    explicit operator bool() const { return Status != FirstCopyStatus::Failed; }
};
// Makes the one-time copy: like WriteCopy, except that a regular file of its own at CopyPath is never
// replaced (Kept), however it came there. A link, anything but a regular file or folder, Original itself
// under another name, a file of someone other than the user, Original's owner or root, or a file with a
// second name is not a copy and is replaced. CopyPath naming Original itself is Kept.
FirstCopyResult MakeFirstCopy(const std::string& CopyPath, const std::string& Bytes,
                              const std::string& Original);

// Copies From over To the same way as ReplaceFileContent; From is read only when it is a regular file
// itself, never through a symbolic link, of the user, To's owner or root, with no second name. A new To
// gets From's permission bits.
bool CopyFileContent(const std::string& From, const std::string& To);

// Why the regular file at CopyPath is no copy of the user's own, and what to do, as a sentence naming
// it; empty when it may be one, or when no regular file stands there.
std::string ForeignCopyReason(const std::string& CopyPath, const std::string& Original);

// The steps where a file operation can fail, for tests that make each one fail in turn.
enum class FileStep { Read, CreateTemp, Write, Sync, Rename, Stat };
using FileFaultHook = std::function<bool(FileStep Step, const std::string& Path)>; // true: fail this step
void SetFileFaultHook(FileFaultHook Hook);

// The name a temporary file for Path starts with, in Path's folder: short enough beside any file name.
std::string TemporaryPrefix(const std::string& Path);
