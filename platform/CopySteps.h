#pragma once

#include "platform/FileCopies.h"

#include <functional>
#include <optional>
#include <string>

// What making a copy needs of the system, for the file layer's own sources: the steps are the same
// everywhere, the calls are each system's.
namespace files {

// Bytes as a complete temporary file beside CopyPath, carrying what it can of the file Original, its name in
// Temp; nothing is left behind when it fails.
ReplaceResult StageCopy(const std::string& CopyPath, const std::string& Bytes, const std::string& Original,
                        std::string& Temp);
// Renames Temp over whatever entry stands at CopyPath, never following it, to stay; false with errno.
bool RenameOver(const std::string& Temp, const std::string& CopyPath);
// The same only while nothing stands at CopyPath; false with errno, EEXIST when something does.
bool RenameToFreeName(const std::string& Temp, const std::string& CopyPath);
void RemoveTemporary(const std::string& Temp);

// What the system tells of the entry at a name (the name itself looked at, a link not followed).
struct CopyEntry {
    bool Stands = false;
    bool Folder = false;
    bool Regular = false;
    bool Original = false; // the options file itself under that name
    bool Own = false;      // the user's own, as StandingOfCopy tells it
};
// False with errno when it cannot be told; nothing standing there is no failure.
using CopyLooker = std::function<bool(const std::string& Name, CopyEntry& Found)>;
// The looker for copies of Original, and whether CopyPath is Original itself (the options file may be a link
// to it); false with errno when Original cannot be looked at.
bool LookerForCopies(const std::string& CopyPath, const std::string& Original, CopyLooker& Look,
                     bool& CopyIsOriginal);

// What stands at a name, as the first copy: nothing, an entry that is no copy (no Verdict), or one that
// settles it (a copy Kept or Foreign, a folder Failed).
struct Standing {
    bool Stands = false;
    std::optional<FirstCopyResult> Verdict;
};
// False with errno when it cannot be told.
using CopyJudge = std::function<bool(const std::string& Name, Standing& Found)>;
// Puts Temp at CopyPath in place of an entry that is no copy; a copy that came there meanwhile (told by
// Judge) is put back. Made once Temp stands there; otherwise Temp is still the caller's: a verdict or a
// failure to return, or nothing when the entry went meanwhile and the name is to be looked at again.
std::optional<FirstCopyResult> ReplaceNoCopy(const std::string& Temp, const std::string& CopyPath,
                                             const CopyJudge& Judge);

} // namespace files
