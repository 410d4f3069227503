#pragma once

#include <functional>
#include <string>
#include <string_view>

// Every path here is bytes, handed to the system as it is.

bool FileExists(const std::string& Path); // a regular file, or a link to one
bool DirectoryExists(const std::string& Path);

enum class FileKind { None, Regular, Directory, Other };
// What Path leads to, its links followed. "Does not exist" is None; any other failure to tell throws
// Exception ("Cannot open file "<path>". <reason>").
FileKind KindOfFile(const std::string& Path);

// Why Path cannot be looked up (errno), its links followed; 0 when it can.
int LookupError(const std::string& Path);

// The folder a path names its file in ("." for a bare name).
std::string FolderOf(const std::string& Path);

// An append-only or immutable folder lets a file be made but never renamed or removed again.
bool FolderKeepsItsNames(const std::string& Folder);

// True when both paths lead to the same file, and also when that cannot be told (an error other than a
// lookup that ends nowhere: missing, a link loop, a name too long, no search right), so that a caller
// refusing the same file refuses then too.
bool SameFile(const std::string& A, const std::string& B);

// The whole regular file as bytes; throws Exception saying why when it cannot be read. A pipe or
// device is refused without reading it.
std::string ReadFileBytes(const std::string& Path);
// The same, but a symbolic link at Path is refused rather than followed.
std::string ReadFileBytesNoFollow(const std::string& Path);
// Whether the regular file at Path holds exactly Bytes, compared as it is read, so that no copy of it is
// made; throws as ReadFileBytes does.
bool FileHolds(const std::string& Path, std::string_view Bytes);

// The file whose content a save of Path replaces: a symbolic link's target, under its folder's real name;
// Path itself when that cannot be told.
std::string FileBehind(const std::string& Path);

// True when Path, or any link on the way to its file, lies in /proc or /dev: names there are the system's
// (/dev/stdin leads to whatever the standard input is), and copies made beside them would be too.
bool LeadsIntoSystemFolders(const std::string& Path);

// PutBackFailed: an in-place write failed and so did putting the old bytes back; the file may be damaged.
// Only written in place, the file could not be: NotRecorded, its journal refused; SharedInPlace, it has other
// names, which would change with it.
enum class ReplaceStatus {
    Done,
    CannotCreate,
    WriteFailed,
    CannotReplace,
    Changed,
    PutBackFailed,
    NotRecorded,
    SharedInPlace
};
struct ReplaceResult {
    ReplaceStatus Status = ReplaceStatus::Done;
    int Error = 0;      // errno of the failed step
    int OtherNames = 0; // hard links of the replaced file, which keep its old content
    explicit operator bool() const { return Status == ReplaceStatus::Done; }
};

// Where an in-place write is recorded while it runs, so that one cut short can be found afterwards.
class InPlaceJournal {
public:
    // False, with errno, when the write cannot be recorded; it is then not made.
    virtual bool Begin(const std::string& Old, const std::string& New) = 0;
    virtual void End() = 0; // the file holds either content whole again
protected:
    ~InPlaceJournal() = default;
};

// Replaces Path with Bytes so that at every instant Path holds either its old or its new content: the
// bytes go to a temporary file in the same folder, every write and the sync are checked, and the
// temporary file is renamed over Path, then the folder is synced. A symbolic link keeps pointing at its
// target, whose content is replaced. An existing file keeps its owner and group, permission bits, ACLs and
// extended attributes; a new one gets NewFileMode less the umask. A file with other hard links is replaced
// all the same: those names keep the old content (OtherNames counts them). Only a file whose owner or
// attributes a new file could not get is written in place, recorded in Journal while the bytes change (no
// Journal: unrecorded), never one with other names, and a failed in-place write puts the old bytes back. On
// failure Path holds its old content, unless the status is PutBackFailed, and no temporary file is left.
ReplaceResult ReplaceFileContent(const std::string& Path, const std::string& Bytes,
                                 unsigned NewFileMode = 0666, InPlaceJournal* Journal = nullptr);
// The same, but only while Path still holds Expected, tested again just before its content is replaced;
// otherwise nothing changes and the status is Changed.
ReplaceResult ReplaceFileContentIf(const std::string& Path, const std::string& Bytes,
                                   const std::string& Expected, InPlaceJournal* Journal = nullptr);

// A copy of Bytes as a new regular file at CopyPath, with the owner, group, mode, ACLs and extended
// attributes of the file Original where they can be given (a copy whose ACLs cannot be given is readable
// by its owner only). Whatever entry stands at CopyPath (a file, a symbolic link, a dangling one) is
// replaced by rename, never followed; a folder there fails.
ReplaceResult WriteCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original);

enum class FirstCopyStatus { Made, Kept, Foreign, Failed };
struct FirstCopyResult {
    FirstCopyStatus Status = FirstCopyStatus::Failed;
    int Error = 0;
    explicit operator bool() const { return Status != FirstCopyStatus::Failed; }
};
// Makes the one-time copy: like WriteCopy, except that a regular file at CopyPath is never replaced: one
// of the user's own is Kept, one that cannot be (see IsOwnCopy) is left alone as Foreign, however either
// came there. A link, anything but a regular file or folder, or Original itself under another name is no
// copy and is replaced. CopyPath naming Original itself is Kept.
FirstCopyResult MakeFirstCopy(const std::string& CopyPath, const std::string& Bytes,
                              const std::string& Original);

// The content and permission bits of the copy at CopyPath, read only when it is a regular file itself, never
// through a symbolic link, and counts as the user's own: of the user, Original's owner or root, with no
// second name unless the system lets nobody link to a file they could not write. False with errno
// otherwise (EPERM: a file that is no copy of the user's).
bool ReadOwnCopy(const std::string& CopyPath, const std::string& Original, std::string& Bytes,
                 unsigned& Mode);

// Why the regular file at CopyPath is no copy of the user's own, and what to do, as a sentence naming
// it; empty when it may be one, or when no regular file stands there.
std::string ForeignCopyReason(const std::string& CopyPath, const std::string& Original);

// The steps where a file operation can fail, for tests that make each one fail in turn.
// Owner: the new file cannot be given the old one's owner, so the file is written in place.
enum class FileStep { Read, CreateTemp, Write, Sync, Rename, Stat, PutBack, Owner };
using FileFaultHook = std::function<bool(FileStep Step, const std::string& Path)>; // true: fail this step
void SetFileFaultHook(FileFaultHook Hook);

// The name a temporary file for Path starts with, in Path's folder: short enough beside any file name.
std::string TemporaryPrefix(const std::string& Path);
