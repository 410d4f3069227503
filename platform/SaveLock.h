#pragma once

#include "platform/FileIo.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Keeps every other save of one options file out, by this program or another, from the first read to the
// last rename: a lock on "<file>.lock" beside the file a save replaces (a link's target, so that every path
// to it shares the lock), which outlives the renames that replace the file, and which is removed again at
// the end. While a file is written in place, the lock file records the content before and after, so that
// a write cut short is found by whoever comes next. A file of other content at that name is locked but
// never written or removed.
class SaveLock final : public InPlaceJournal {
public:
    static constexpr std::chrono::milliseconds DefaultPatience{5000};

    // Waits up to Patience for another holder; throws Exception naming the lock file when it does not let
    // go or when something other than a file stands at its name, or when Path leads into the system's own
    // folders.
    explicit SaveLock(const std::string& Path, std::chrono::milliseconds Patience = DefaultPatience);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Lets go while the user is asked something, and takes it again afterwards, waiting as above.
    void Suspend();
    void Resume();

    // True when an in-place write was cut short and the file now holds neither its content from before
    // nor the one being written, or when its record cannot be read. A record the file agrees with is
    // dropped; one that someone who could not write the file put there is not obeyed.
    bool HalfWritten();

    const std::string& LockPath() const { return HeldLockPath; }
    static std::string LockPathFor(const std::string& Path);

    bool Begin(const std::string& Old, const ContentPieces& New) override;
    void End() override;

private:
    enum class Use { Save, Read };
    SaveLock(const std::string& Path, std::chrono::milliseconds Patience, Use For);
    friend bool ReadUnlessHalfWritten(const std::string& Path, const std::function<void()>& Read);

    // The system's side: taking and letting go of the lock, and the record in the lock file.
    void Take();
    void Let();
    std::optional<std::string> ReadRecord() const; // the lock file's first bytes; nothing when unreadable
    bool WriteRecord(const std::string& Text);     // synced; an empty Text clears the record
    enum class Writer { Unknown, Trusted, Untrusted };
    Writer RecordWriter() const; // whether whoever wrote the lock file could have written the file in place
    bool LockFileAppeared() const;

    bool Held() const { return LockHandle != NoHandle; }
    bool Ours() const; // a lock file that holds nothing but what this class writes

    static constexpr std::intptr_t NoHandle = -1;
    std::string FilePath;
    std::string HeldLockPath;
    std::chrono::milliseconds LongestWait;
    Use UsedFor;
    std::intptr_t LockHandle = NoHandle; // the lock file's, or the folder's
    bool OnFolder = false;               // no lock file can be made there: the folder itself is locked
    bool Writable = false;
};

// Runs Read while no save of Path writes it, and returns true; false, without running it, when an in-place
// write of Path was cut short (see HalfWritten). Something in the way of the lock file does not stop a
// read: no save can then write the file in place either.
bool ReadUnlessHalfWritten(const std::string& Path, const std::function<void()>& Read);
// The same question without reading.
bool LeftHalfWritten(const std::string& Path);
