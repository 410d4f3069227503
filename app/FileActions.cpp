#include "app/FileActions.h"

#include "model/Exception.h"
#include "model/OptionsDocument.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

const char* const ChangedByAnother = "The options file has been changed by another program since it was "
                                     "loaded.\r\n\r\nDo you want to overwrite those changes?";

// The file as it stands now. Nothing when no file was chosen or loaded from there; the default copy
// that cannot be made then says so.
std::optional<std::string> ReadForSave(const OptionsDocument& Document, const std::string& Path) {
    const FileKind Kind = KindOfFile(Path);
    if (Kind == FileKind::Regular) {
        // A Load that failed before the document was filled leaves another file's text in it.
        if (Document.SourcePath() != Path)
            throw Exception("The options file was not loaded, so it cannot be saved. Load it again first");
        return ReadFileBytes(Path);
    }
    if (Kind != FileKind::None)
        throw Exception("The options file \"" + Path + "\" is not a regular file");
    if (!Path.empty() && Document.SourcePath() == Path)
        throw Exception("The options file \"" + Path + "\" no longer exists");
    return std::nullopt;
}

// Reads the file again and, while it holds something other than Expected, asks whether to overwrite
// that; Yes makes it the content expected. Any dialog gives another program time to write, so this
// runs after each one. False when the user keeps the other program's content.
bool Settle(const OptionsDocument& Document, const std::string& Path, std::optional<std::string>& Expected,
            FilePrompts& Prompts) {
    while (true) {
        std::optional<std::string> Now = ReadForSave(Document, Path);
        const bool Same = !Now || !Expected || *Now == *Expected;
        if (!Same && !Prompts.Question(ChangedByAnother, false))
            return false;
        Expected = std::move(Now);
        if (Same)
            return true;
    }
}

struct CopyPaths {
    std::string Original;
    std::string DefaultCopy;
    std::string Backup;
};

CopyPaths CopyPathsOf(const std::string& Path) {
    CopyPaths Copies{Path, ChangeFileExt(Path, ".def"), ChangeFileExt(Path, ".bak")};
    // A backup that is the file itself, by its name or by any link, would be no backup.
    if (Copies.Backup == Path || SameFile(Copies.Backup, Path))
        throw Exception("Unable to create backup file");
    return Copies;
}

// The fixed message, and why, when a file of someone else's stands where a copy belongs.
std::string WithReason(const char* Message, const std::string& CopyPath, const std::string& Original) {
    const std::string Reason = ForeignCopyReason(CopyPath, Original);
    return Reason.empty() ? std::string(Message) : std::string(Message) + ". " + Reason;
}

void MakeDefaultCopy(const CopyPaths& Copies, const std::optional<std::string>& OnDisk,
                     FilePrompts& Prompts) {
    const FirstCopyResult First = OnDisk ? MakeFirstCopy(Copies.DefaultCopy, *OnDisk, Copies.Original)
                                         : FirstCopyResult{FirstCopyStatus::Failed, ENOENT};
    if (!First)
        throw Exception(
            WithReason("Unable to create default options file", Copies.DefaultCopy, Copies.Original));
    if (First.Status == FirstCopyStatus::Kept)
        return;
    Prompts.Information("A copy of your original options file has been saved as \"" +
                        DisplayPath(Copies.DefaultCopy) +
                        "\".\r\nUse the Restore Options setting to revert your Corvala "
                        "options file back to this version");
}

void MakeBackupCopy(const CopyPaths& Copies, const std::optional<std::string>& OnDisk) {
    if (!OnDisk || !WriteCopy(Copies.Backup, *OnDisk, Copies.Original))
        throw Exception(WithReason("Unable to create backup file", Copies.Backup, Copies.Original));
}

// False, with nothing written, when the file no longer holds Expected, which the backup holds.
bool WriteFile(OptionsDocument& Document, const std::string& Path, const std::string& Expected) {
    std::string Bytes = Document.BytesToWrite();
    const ReplaceResult Written = ReplaceFileContentIf(Path, Bytes, Expected);
    if (Written.Status == ReplaceStatus::Changed)
        return false;
    if (Written.Status == ReplaceStatus::WriteFailed)
        throw Exception("Stream write error");
    if (!Written)
        throw Exception("Cannot create file \"" + Path + "\". " + std::strerror(Written.Error));
    Document.Written(std::move(Bytes));
    return true;
}

void TellSaved(FilePrompts& Prompts) {
    Prompts.Information("Your Corvala options file has been updated");
}

// Why nothing can be loaded from Path, when it is nothing or a folder. A pipe or device is left to the
// read, which refuses it without waiting on it.
std::optional<std::string> NoFileToLoad(const std::string& Path) {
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

// The file's bytes, read once; throws before anything is read when Path names no file to load.
std::string ReadFileToLoad(const std::string& Path) {
    if (const std::optional<std::string> Why = NoFileToLoad(Path))
        throw Exception("Cannot open file \"" + Path + "\". " + *Why);
    return ReadFileBytes(Path);
}

void Fill(OptionsDocument& Document, const std::string& Path, std::string Bytes,
          const TGroupSettings& Groups) {
    Document.Load(Path, std::move(Bytes));
    Document.ScanGroups(Groups.GroupList, Groups.Delimiter);
}

} // namespace

bool NamesAFileToLoad(const std::string& Path) {
    return !NoFileToLoad(Path);
}

std::string ReadLastPath() {
    const std::string Settings = GetSettingsFileName();
    return FileExists(Settings) ? IniFile(Settings).ReadString("General", "path", "") : std::string();
}

void RememberLastPath(const std::string& Path) {
    IniFile(GetSettingsFileName()).WriteString("General", "path", Path);
}

void LoadOptionsFile(OptionsDocument& Document, const std::string& Path) {
    std::string Bytes = ReadFileToLoad(Path);
    // Read before the document changes: the settings folder may fail too.
    Fill(Document, Path, std::move(Bytes), ReadGroupSettings(Path));
}

void LoadOptionsFile(OptionsDocument& Document, const std::string& Path, const TGroupSettings& Groups) {
    Fill(Document, Path, ReadFileToLoad(Path), Groups);
}

void SaveOptionsFile(OptionsDocument& Document, const std::string& Path, FilePrompts& Prompts,
                     const WriteBack& Apply) {
    std::optional<std::string> Expected = Document.LastKnownText();
    if (!Settle(Document, Path, Expected, Prompts))
        return;
    Apply(Document);
    const CopyPaths Copies = CopyPathsOf(Path);
    MakeDefaultCopy(Copies, Expected, Prompts);
    // The backup must hold exactly what the new content replaces.
    do {
        if (!Settle(Document, Path, Expected, Prompts))
            return;
        MakeBackupCopy(Copies, Expected);
    } while (!WriteFile(Document, Path, *Expected));
    TellSaved(Prompts);
}

bool RestoreOptionsFile(const std::string& Path, FilePrompts& Prompts) {
    if (!Prompts.Question("Are you sure you want to restore your default options file?\r\n\r\n"
                          "The application will automatically shutdown if you do",
                          true))
        return false;
    const std::string DefaultCopy = ChangeFileExt(Path, ".def");
    if (!CopyFileContent(DefaultCopy, Path))
        throw Exception(WithReason("Failed to restore the default options file", DefaultCopy, Path));
    return true;
}
