#pragma once

#include "platform/FileIo.h"

#include <chrono>
#include <string>

// Keeps every other save of one options file out, by this program or another, from the first read to the
// last rename: a lock on "<file>.lock" beside the file a save replaces (a link's target, so that every path
// to it shares the lock), which outlives the renames that replace the file, and
// which is removed again at the end. While a file is written in place, the lock file records the content
// before and after, so that a write cut short is found by whoever comes next.
class SaveLock : public InPlaceJournal {
public:
    static constexpr std::chrono::milliseconds DefaultPatience{5000};

    // Waits up to Patience for another holder; throws Exception naming the lock file when it does not let
    // go, or when Path leads into the system's own folders.
    explicit SaveLock(const std::string& Path, std::chrono::milliseconds Patience = DefaultPatience);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Lets go while the user is asked something, and takes it again afterwards, waiting as above.
    void Suspend();
    void Resume();

    // True when an in-place write was cut short and the file now holds neither its content from before
    // nor the one being written. A record the file agrees with is dropped.
    bool HalfWritten();

    const std::string& LockPath() const { return FLockPath; }
    static std::string LockPathFor(const std::string& Path);

    bool Begin(const std::string& Old, const std::string& New) override;
    void End() override;

private:
    void Take();
    void Let();

    std::string FPath;
    std::string FLockPath;
    std::chrono::milliseconds FPatience;
    int FFd = -1;
    bool FOnFolder = false; // no lock file could be made: the folder itself is locked
};

// True when an in-place write of Path was cut short (see HalfWritten), looked at under the lock.
bool LeftHalfWritten(const std::string& Path);
