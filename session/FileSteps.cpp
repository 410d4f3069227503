/*
 * Carries out the steps of loading and restoring an options file, and words the errors that these
 * steps and a save show. A load checks what stands at the path, then reads its bytes under the
 * caller's lock or through ReadUnlessHalfWritten, and FillDocument turns them into a document. A
 * restore works under a SaveLock and backs up the current content before replacing it. Failures
 * leave as Exception, with a fixed first line or sentence followed by the cause.
 */
#include "session/FileSteps.h"

#include "model/OptionsDocument.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SaveLock.h"
#include "platform/Settings.h"
#include "session/FilePrompts.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace steps {

std::string Quoted(const std::string& Path) {
    return "\"" + Path + "\"";
}

Exception Because(const char* Message, const std::string& Cause) {
    return Exception(std::string(Message) + ".\r\n" + Cause);
}

// Empty both for the user's own copy and for no copy at all, which lets CauseAt fall back to the
// system's reason.
std::string ForeignCopyReason(const std::string& CopyPath, const std::string& Original) {
    switch (StandingOfCopy(CopyPath, Original)) {
    case CopyStanding::AnotherUsers:
        return Quoted(CopyPath) + " belongs to another user, so it is no copy of yours: ask its owner or an "
                                  "administrator to remove it";
    case CopyStanding::SecondName:
        return Quoted(CopyPath) + " is a second name of another file, so it is no copy of yours: remove that "
                                  "name (the other keeps the file)";
    case CopyStanding::NoCopy:
    case CopyStanding::Own:
        break;
    }
    return {};
}

// Callers pass errno by value, so the look at the copy's standing made here cannot change the
// error that gets reported.
std::string CauseAt(const std::string& CopyPath, const std::string& Original, int Error) {
    const std::string Foreign = ForeignCopyReason(CopyPath, Original);
    return Foreign.empty() ? Quoted(CopyPath) + ": " + std::strerror(Error) : Foreign;
}

std::string HalfWrittenText(const std::string& Path) {
    return "The options file " + Quoted(Path) +
           " was left half written by a save that was cut short, so it is neither read nor saved.\r\nIts "
           "content from before that save is in " +
           Quoted(ChangeFileExt(Path, ".bak")) +
           ": copy that over it, or, once you have checked the file and want it as it is, remove " +
           Quoted(SaveLock::LockPathFor(Path));
}

// Call this with the lock held and before the file is read or replaced: half-written content must
// neither be loaded nor overwrite the good content in the backup.
void RefuseHalfWritten(SaveLock& Lock, const std::string& Path) {
    if (Lock.HalfWritten())
        throw Exception(HalfWrittenText(Path));
}

// The names alone can match: for a Path of options.bak, changing the extension to .bak gives the
// same path again. SameFile is asked only when the names differ.
bool BackupIsTheFile(const std::string& Backup, const std::string& Path) {
    return Backup == Path || SameFile(Backup, Path);
}

// Call it for a failed write only, since a status without a case of its own is worded as a file
// that could not be created. PutBackFailed is the case that warns of damage and points to the
// backup.
Exception WriteFailure(const ReplaceResult& Written, const std::string& Path) {
    const std::string Reason = std::strerror(Written.Error);
    switch (Written.Status) {
    case ReplaceStatus::WriteFailed:
        return Because("Stream write error", Quoted(Path) + ": " + Reason);
    case ReplaceStatus::PutBackFailed:
        return Because("Stream write error", Quoted(Path) + ": " + Reason +
                                                 ", and its old content could not be put back, so " +
                                                 "it may be damaged. " + Quoted(ChangeFileExt(Path, ".bak")) +
                                                 " holds its content from before this save");
    case ReplaceStatus::NotRecorded:
        return Exception("Cannot create file " + Quoted(Path) +
                         ". A new file could not be given its owner, so it " +
                         "can only be written in place, and that write could not be recorded in " +
                         Quoted(SaveLock::LockPathFor(Path)) + ": " + Reason);
    case ReplaceStatus::SharedInPlace:
        return Exception(
            "Cannot create file " + Quoted(Path) + ". A new file could not be given its owner, so it " +
            "can only be written in place, but it has other names (hard links) that would change with " +
            "it. Ask its owner to save it, or remove its other names");
    default:
        return Exception("Cannot create file " + Quoted(Path) + ". " + Reason);
    }
}

} // namespace steps

using namespace steps;

namespace {

const char* const NoRestore = "Failed to restore the default options file";

// Why nothing can be loaded from Path, when it is nothing or a folder. A pipe or device is left to the
// read, which refuses it without waiting on it.
std::optional<std::string> NoFileToLoad(const std::string& Path) {
    // The switch has no default, and the kinds that may be read leave it by break, so nullopt
    // means go ahead and try.
    switch (KindOfFile(Path)) {
    case FileKind::None:
        return "No such file";
    case FileKind::Directory:
        return "It is a folder, not a file";
    case FileKind::Regular:
    case FileKind::Other:
        break;
    }
    return std::nullopt;
}

} // namespace

bool NamesAFileToLoad(const std::string& Path) {
    return !NoFileToLoad(Path);
}

std::string StoredLastPath() {
    const std::string Settings = GetSettingsFileName();
    return FileExists(Settings) ? PathFromSettings(IniFile(Settings).ReadString("General", "path", ""))
                                : std::string();
}

bool RememberLastPath(const std::string& Path) {
    if (!IniFile::CanHold(Path))
        return false;
    IniFile(GetSettingsFileName()).WriteString("General", "path", Path);
    return true;
}

// A caller that holds the lock passes it in, and the half-written check is then made on that very
// lock. Without one, ReadUnlessHalfWritten decides whether the reading lambda runs, and its false
// becomes the half-written message.
std::string ReadFileToLoad(const std::string& Path, SaveLock* Held) {
    if (const std::optional<std::string> Why = NoFileToLoad(Path))
        throw Exception("Cannot open file \"" + Path + "\". " + *Why);
    std::string Bytes;
    if (Held) {
        RefuseHalfWritten(*Held, Path);
        return ReadFileBytes(Path);
    }
    if (!ReadUnlessHalfWritten(Path, [&] { Bytes = ReadFileBytes(Path); }))
        throw Exception(HalfWrittenText(Path));
    return Bytes;
}

void FillDocument(OptionsDocument& Document, const std::string& Path, std::string Bytes,
                  const GroupSettings& Groups) {
    // The text has to be loaded before the scan, which finds the groups in it.
    Document.Load(Path, std::move(Bytes));
    Document.ScanGroups(Groups.GroupList, Groups.Delimiter);
}

// The default copy is read once, before anything is written, so a missing or foreign copy stops
// the restore with file and backup untouched. Each attempt then reads the current content, backs
// it up and replaces the file only if it still holds that content. If another program writes in
// between, the first attempt ends as Changed and the second backs up the newer text; a third
// Changed gives up.
bool PutBackDefaultCopy(const std::string& Path, FilePrompts& Prompts) {
    if (!Prompts.Question("Are you sure you want to restore your default options file?\r\n\r\n"
                          "The application will automatically shutdown if you do",
                          true))
        return false;
    if (Path.empty())
        throw Because(NoRestore, "No options file has been chosen");
    const std::string DefaultCopy = ChangeFileExt(Path, ".def");
    const std::string Backup = ChangeFileExt(Path, ".bak");
    // Taken after the question, so other saves are not kept waiting while the user thinks, and
    // held until the function returns or throws.
    SaveLock Lock(Path);
    RefuseHalfWritten(Lock, Path);
    std::string Bytes;
    unsigned Mode = 0;
    if (!ReadOwnCopy(DefaultCopy, Path, Bytes, Mode))
        throw Because(NoRestore, CauseAt(DefaultCopy, Path, errno));
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        // What Restore replaces, lines added by hand among it, goes to the backup first.
        std::optional<std::string> Current;
        // With nothing at Path there is nothing to back up; Current stays empty and the file is
        // made anew with the default copy's Mode.
        if (KindOfFile(Path) != FileKind::None) {
            if (BackupIsTheFile(Backup, Path))
                throw Because(NoRestore,
                              Quoted(Backup) +
                                  " is the options file itself, so what Restore replaces could not be kept");
            // Rethrown so that the message starts with the restore's own line, as the other
            // failures here do.
            try {
                Current = ReadFileBytes(Path);
            } catch (const Exception& E) {
                throw Because(NoRestore, E.what());
            }
            // The backup must succeed before the file is touched; otherwise the replaced text
            // would exist nowhere.
            if (const ReplaceResult Kept = WriteCopy(Backup, *Current, Path); !Kept)
                throw Because(NoRestore, CauseAt(Backup, Path, Kept.Error));
        }
        // Comparing with Current ties the replacement to the text just backed up, so a change made
        // since then is not overwritten unseen.
        const ReplaceResult Put = Current ? ReplaceFileContentIf(Path, Bytes, *Current, &Lock)
                                          : ReplaceFileContent(Path, Bytes, Mode, &Lock);
        if (Put)
            return true;
        // Only Changed is worth another attempt; other failures end the restore with their own
        // message.
        if (Put.Status != ReplaceStatus::Changed)
            throw Because(NoRestore, WriteFailure(Put, Path).what());
    }
    throw Because(NoRestore, Quoted(Path) + " kept being changed by another program");
}
