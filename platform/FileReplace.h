#pragma once

#include <string>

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

// The name a temporary file for Path starts with, in Path's folder: short enough beside any file name.
std::string TemporaryPrefix(const std::string& Path);
