#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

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

// The bytes to write as pieces, in order, that go to the file one after the other: a text made of runs of
// another need not be joined into one buffer first. It only points at the pieces, which must outlive it,
// and is never copied: made of one whole string, it holds that piece itself, and a copy would point at
// the original's.
class ContentPieces {
public:
    ContentPieces(std::string_view Whole) : One(Whole), List(&One, 1), Total(Whole.size()) {}
    ContentPieces(const std::string& Whole) : ContentPieces(std::string_view(Whole)) {}
    ContentPieces(const char* Whole) : ContentPieces(std::string_view(Whole)) {}
    explicit ContentPieces(std::span<const std::string_view> Pieces) : List(Pieces) {
        for (const std::string_view Piece : Pieces)
            Total += Piece.size();
    }
    ContentPieces(const ContentPieces&) = delete;
    ContentPieces& operator=(const ContentPieces&) = delete;

    std::span<const std::string_view> Pieces() const { return List; }
    std::size_t Size() const { return Total; }

private:
    std::string_view One;
    std::span<const std::string_view> List;
    std::size_t Total = 0;
};

// Where an in-place write is recorded while it runs, so that one cut short can be found afterwards.
class InPlaceJournal {
public:
    // False, with errno, when the write cannot be recorded; it is then not made.
    virtual bool Begin(const std::string& Old, const ContentPieces& New) = 0;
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
ReplaceResult ReplaceFileContent(const std::string& Path, const ContentPieces& Bytes,
                                 unsigned NewFileMode = 0666, InPlaceJournal* Journal = nullptr);
// The same, but only while Path still holds Expected, tested again just before its content is replaced;
// otherwise nothing changes and the status is Changed.
ReplaceResult ReplaceFileContentIf(const std::string& Path, const ContentPieces& Bytes,
                                   const std::string& Expected, InPlaceJournal* Journal = nullptr);

// The name a temporary file for Path starts with, in Path's folder: short enough beside any file name.
std::string TemporaryPrefix(const std::string& Path);
