/*
 * Writes bytes as a copy at a given path, either over what stands there or as a first copy that
 * leaves an existing one alone. Both ways stage the bytes in a temporary file and then rename it,
 * so the copy's name does not show a half-written file. Until a rename succeeds the temporary is
 * this code's to remove.
 */
#include "platform/CopySteps.h"
#include "platform/FileCopies.h"
#include "platform/FileFaults.h"
#include "platform/PathParts.h"

#include <cerrno>

using namespace files;

namespace {

// A regular file at the copy path is the copy unless it is the options file under a second name; one that
// cannot be the user's is still someone's file, and stays.
std::optional<FirstCopyResult> VerdictOn(const CopyEntry& Entry, bool CopyIsOriginal) {
    // Tested before Regular, or a folder would pass for an entry that may be replaced.
    if (Entry.Folder)
        return FirstCopyResult{FirstCopyStatus::Failed, EISDIR};
    // No verdict means the entry may be replaced. When the copy path is the original itself, being
    // the original does not count against it.
    if (!Entry.Regular || (!CopyIsOriginal && Entry.Original))
        return std::nullopt;
    return FirstCopyResult{CopyIsOriginal || Entry.Own ? FirstCopyStatus::Kept : FirstCopyStatus::Foreign, 0};
}

} // namespace

ReplaceResult WriteCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original) {
    if (CopyPath.empty())
        return {ReplaceStatus::CannotCreate, ENOENT};
    std::string Temp;
    if (const ReplaceResult Staged = StageCopy(CopyPath, Bytes, Original, Temp); !Staged)
        return Staged;
    // A rename replaces the entry itself: a link there is never followed.
    if (FaultAt(FileStep::Rename, CopyPath) || !RenameOver(Temp, CopyPath)) {
        // Kept before the clean-up, whose own calls may change errno.
        const int Error = errno;
        RemoveTemporary(Temp);
        return {ReplaceStatus::CannotReplace, Error};
    }
    return {};
}

FirstCopyResult MakeFirstCopy(const std::string& CopyPath, const std::string& Bytes,
                              const std::string& Original) {
    const auto Failed = [](int Error) { return FirstCopyResult{FirstCopyStatus::Failed, Error}; };
    if (CopyPath.empty())
        return Failed(ENOENT);
    if (SameName(CopyPath, Original))
        return {FirstCopyStatus::Kept, 0};
    CopyLooker Look;
    bool CopyIsOriginal = false;
    if (!LookerForCopies(CopyPath, Original, Look, CopyIsOriginal))
        return Failed(errno);
    const CopyJudge Judge = [&](const std::string& Name, Standing& Found) {
        CopyEntry Entry;
        if (!Look(Name, Entry))
            return false;
        Found = {Entry.Stands, Entry.Stands ? VerdictOn(Entry, CopyIsOriginal) : std::nullopt};
        return true;
    };
    std::string Temp;
    // Failed(errno) as its argument is evaluated before the removal runs, so the first error is
    // the one reported.
    const auto Discard = [&](FirstCopyResult Result) {
        if (!Temp.empty())
            RemoveTemporary(Temp);
        return Result;
    };
    // Another process may change the entry between look and rename, so each round judges it anew;
    // after three rounds the result is EEXIST.
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        Standing Found;
        if (!Judge(CopyPath, Found))
            return Discard(Failed(errno));
        if (Found.Verdict)
            return Discard(*Found.Verdict);
        // Staged only once a copy is known to be needed, and kept for later rounds. A failed
        // staging leaves nothing behind, so it returns without Discard.
        if (Temp.empty()) {
            if (const ReplaceResult Staged = StageCopy(CopyPath, Bytes, Original, Temp); !Staged)
                return Failed(Staged.Error);
        }
        if (FaultAt(FileStep::Rename, CopyPath))
            return Discard(Failed(errno));
        if (!Found.Stands) {
            // A copy that came there meanwhile is never replaced.
            if (RenameToFreeName(Temp, CopyPath))
                return {FirstCopyStatus::Made, 0};
            if (errno != EEXIST)
                return Discard(Failed(errno));
            continue; // look again
        }
        // Made means Temp has become the copy and must not be discarded; an empty result starts
        // another round.
        if (const std::optional<FirstCopyResult> Result = ReplaceNoCopy(Temp, CopyPath, Judge))
            return Result->Status == FirstCopyStatus::Made ? *Result : Discard(*Result);
    }
    return Discard(Failed(EEXIST));
}
