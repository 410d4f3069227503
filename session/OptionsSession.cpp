/*
 * Keeps one options file's document, path, groups and optional save lock in step through loading,
 * saving and restoring. Both loads read the bytes first and hand them to Take, which fills the
 * document and then records groups and path. Save first asks ReasonNotToSave and then passes
 * document and lock to WriteDocument, which calls back into Choose. A lock taken by a load for
 * saving stays in the session, so the later save reuses it.
 */
#include "session/OptionsSession.h"

#include "model/CaughtError.h"
#include "model/Exception.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "session/FileSteps.h"

#include <cerrno>
#include <cstring>

// Setting the same path again keeps the lock, so a save can still rely on the text loaded under
// it.
void OptionsSession::SetPath(std::string Path) {
    if (Path != FilePath)
        Lock.reset();
    FilePath = std::move(Path);
}

void OptionsSession::Load(const std::string& Path) {
    Lock.reset();
    std::string Bytes = ReadFileToLoad(Path);
    // Read before the document changes: the settings folder may fail too.
    GroupSettings Groups = ReadGroupSettings(Path);
    Take(Path, std::move(Bytes), std::move(Groups));
}

void OptionsSession::Load(const std::string& Path, const GroupSettings& Groups, LoadFor For) {
    Lock.reset(); // before a new one: a second lock of the same file would wait for this one
    std::string Bytes;
    try {
        if (For == LoadFor::Saving)
            Lock.emplace(Path);
        Bytes = ReadFileToLoad(Path, Lock ? &*Lock : nullptr);
    } catch (...) {
        // A failed load must not leave the file locked against other writers.
        Lock.reset();
        throw;
    }
    Take(Path, std::move(Bytes), Groups);
}

// The document is filled first: if that throws, the recorded groups and path still stand. Groups
// is moved from only after the scan has used it.
void OptionsSession::Take(const std::string& Path, std::string Bytes, GroupSettings Groups) {
    FillDocument(Loaded, Path, std::move(Bytes), Groups);
    ScannedGroups = std::move(Groups);
    FilePath = Path;
}

void OptionsSession::ScanGroups(GroupSettings Groups) {
    Loaded.ScanGroups(Groups.GroupList, Groups.Delimiter);
    ScannedGroups = std::move(Groups);
}

// Compares each choice with the loaded state. With one choice unchanged, one settable and one not,
// the result is Refused listing just the last, and the settable one is not written either. Without
// any change, WriteUnchanged decides between NothingToSave and going on.
std::optional<SaveOutcome> OptionsSession::ReasonNotToSave(const std::vector<OptionChoice>& Choices,
                                                           bool WriteUnchanged) const {
    SaveOutcome Refusal{SaveResult::Refused, {}, {}};
    bool Changes = false;
    for (const OptionChoice& Choice : Choices) {
        if (Choice.Enabled == Loaded.IsOptionEnabled(Choice.Name, Choice.Nested))
            continue;
        Changes = true;
        // A change the file cannot take would be lost while Save reports success.
        if (!Loaded.CanSetOptionState(Choice.Name, Choice.Nested))
            Refusal.Refused.push_back(Choice);
    }
    if (!Refusal.Refused.empty())
        return Refusal;
    if (!Changes && !WriteUnchanged)
        return SaveOutcome{SaveResult::NothingToSave, {}, {}};
    return std::nullopt;
}

SaveOutcome OptionsSession::Save(const std::vector<OptionChoice>& Choices, FilePrompts& Prompts,
                                 bool WriteUnchanged) {
    if (std::optional<SaveOutcome> Not = ReasonNotToSave(Choices, WriteUnchanged))
        return *Not;
    bool Written = false;
    // Exceptions from the write are caught here and become the Failed outcome's message.
    const std::optional<std::string> Error = CaughtError([&] {
        // The choices go in through the callback, not before the call, so a save that ends at the
        // overwrite question leaves the document without them.
        Written = WriteDocument(
            Loaded, FilePath, Prompts, [&](OptionsDocument&) { Choose(Choices); }, Lock ? &*Lock : nullptr);
    });
    if (Error)
        return {SaveResult::Failed, {}, *Error};
    return {Written ? SaveResult::Saved : SaveResult::KeptOtherChange, {}, {}};
}

std::string OptionsSession::BytesWith(const std::vector<OptionChoice>& Choices) {
    Choose(Choices);
    return Loaded.BytesToWrite();
}

void OptionsSession::Choose(const std::vector<OptionChoice>& Choices) {
    for (const OptionChoice& Choice : Choices)
        Loaded.SetOptionState(Choice.Name, Choice.Enabled, Choice.Nested);
}

bool OptionsSession::Restore(FilePrompts& Prompts) {
    return PutBackDefaultCopy(FilePath, Prompts);
}

std::vector<DefaultCopyRow> OptionsSession::DifferencesFromDefaultCopy() const {
    // Built from the document's own path and not FilePath, which SetPath may have changed since
    // the load.
    const std::string CopyPath = ChangeFileExt(Loaded.SourcePath(), ".def");
    std::string Bytes;
    unsigned Mode = 0;
    // A copy that is not the user's is not compared with.
    if (ReadOwnCopy(CopyPath, Loaded.SourcePath(), Bytes, Mode))
        return CompareWithDefaultCopy(Loaded, std::move(Bytes));
    const std::string Quoted = "\"" + CopyPath + "\"";
    // ReadOwnCopy tells its reason through errno: ENOENT for no copy, EPERM for one that is not
    // the user's.
    if (errno == ENOENT)
        throw Exception("There is no default copy " + Quoted + " to compare with: the first save makes it");
    if (errno == EPERM)
        throw Exception("The default copy " + Quoted +
                        " is no copy of yours, so nothing is compared with it");
    throw Exception("Cannot read the default copy " + Quoted + ": " + std::strerror(errno));
}
