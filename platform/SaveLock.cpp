#include "platform/SaveLock.h"

#include "model/Exception.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>

namespace {

constexpr std::string_view RecordStart = "in-place ";

// FNV-1a: the record only has to tell two contents apart, and stay the same from one build to the next.
// Pieces hash as the bytes they join to.
std::uint64_t Fingerprint(const ContentPieces& Bytes) {
    std::uint64_t Hash = 14695981039346656037ull;
    for (const std::string_view Piece : Bytes.Pieces())
        for (const char C : Piece)
            Hash = (Hash ^ static_cast<unsigned char>(C)) * 1099511628211ull;
    return Hash;
}

std::string Record(const std::string& Old, const ContentPieces& New) {
    char Text[128];
    std::snprintf(Text, sizeof Text, "in-place %zu %016" PRIx64 " %zu %016" PRIx64 "\n", Old.size(),
                  Fingerprint(Old), New.Size(), Fingerprint(New));
    return Text;
}

bool Holds(const std::string& Bytes, std::size_t Size, std::uint64_t Hash) {
    return Bytes.size() == Size && Fingerprint(Bytes) == Hash;
}

} // namespace

SaveLock::SaveLock(const std::string& Path, std::chrono::milliseconds Patience)
    : SaveLock(Path, Patience, Use::Save) {}

SaveLock::SaveLock(const std::string& Path, std::chrono::milliseconds Patience, Use For)
    : FilePath(Path), HeldLockPath(LockPathFor(Path)), LongestWait(Patience), UsedFor(For) {
    // The copies and the lock itself would be made there, and a device may be another file altogether.
    if (For == Use::Save && LeadsIntoSystemFolders(Path))
        throw Exception("The options file \"" + Path + "\" " + SystemPlaceWords +
                        ". Save a copy of the file in a folder of your own and open that");
    Take();
}

std::string SaveLock::LockPathFor(const std::string& Path) {
    return FileBehind(Path) + ".lock";
}

SaveLock::~SaveLock() {
    Let();
}

void SaveLock::Suspend() {
    Let();
}

void SaveLock::Resume() {
    if (!Held())
        Take();
}

bool SaveLock::Ours() const {
    if (!Held() || OnFolder)
        return false;
    const std::optional<std::string> Start = ReadRecord();
    return Start && (Start->empty() || Start->starts_with(RecordStart));
}

bool SaveLock::Begin(const std::string& Old, const ContentPieces& New) {
    if (!Writable || !Ours()) {
        errno = OnFolder ? EROFS : EACCES;
        return false;
    }
    return WriteRecord(Record(Old, New));
}

void SaveLock::End() {
    if (Writable && Ours())
        WriteRecord({});
}

bool SaveLock::HalfWritten() {
    if (!Held() || OnFolder)
        return false;
    const std::optional<std::string> Text = ReadRecord();
    if (!Text)
        return true; // a record that cannot be read may be one
    std::size_t OldSize = 0, NewSize = 0;
    std::uint64_t OldHash = 0, NewHash = 0;
    if (!Text->starts_with(RecordStart) || std::sscanf(Text->c_str(), "in-place %zu %" SCNx64 " %zu %" SCNx64,
                                                       &OldSize, &OldHash, &NewSize, &NewHash) != 4)
        return false;
    switch (RecordWriter()) {
    case Writer::Unknown:
        return true;
    case Writer::Untrusted:
        return false;
    case Writer::Trusted:
        break;
    }
    std::string Now;
    try {
        Now = ReadFileBytes(FilePath);
    } catch (const Exception&) {
        return true; // gone or unreadable after a write cut short: nothing says it is whole
    }
    if (Holds(Now, OldSize, OldHash) || Holds(Now, NewSize, NewHash)) {
        if (Writable)
            WriteRecord({});
        return false;
    }
    return true;
}

bool ReadUnlessHalfWritten(const std::string& Path, const std::function<void()>& Read) {
    SaveLock Lock(Path, SaveLock::DefaultPatience, SaveLock::Use::Read);
    if (Lock.HalfWritten())
        return false;
    Read();
    // Read under the folder's lock where no lock file could be made: a save by someone who may make one
    // can have begun meanwhile; once it has, its lock tells.
    if (Lock.OnFolder && Lock.LockFileAppeared()) {
        SaveLock Again(Path, SaveLock::DefaultPatience, SaveLock::Use::Read);
        if (Again.HalfWritten())
            return false;
        Read();
    }
    return true;
}

bool LeftHalfWritten(const std::string& Path) {
    return !ReadUnlessHalfWritten(Path, [] {});
}
