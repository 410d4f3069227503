#include "app/FileActions.h"

#include "model/Exception.h"
#include "model/OptionsDocument.h"
#include "platform/DisplayText.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SaveLock.h"
#include "platform/Settings.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

const char* const ChangedByAnother = "The options file has been changed by another program since it was "
                                     "loaded.\r\n\r\nDo you want to overwrite those changes?";
const char* const NoDefaultCopy = "Unable to create default options file";
const char* const NoBackup = "Unable to create backup file";
const char* const NoRestore = "Failed to restore the default options file";
const char* const WriteError = "Stream write error";

std::string Quoted(const std::string& Path) {
    return "\"" + Path + "\"";
}

// A fixed message keeps its own line; what caused it follows on the next.
Exception Because(const char* Message, const std::string& Cause) {
    return Exception(std::string(Message) + ".\r\n" + Cause);
}

// Why the regular file at CopyPath is no copy of the user's own, and what to do; empty when it may be one.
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

// Why a copy at CopyPath could not be made or read: a file of someone else's standing there, or the
// system's reason.
std::string CauseAt(const std::string& CopyPath, const std::string& Original, int Error) {
    const std::string Foreign = ForeignCopyReason(CopyPath, Original);
    return Foreign.empty() ? Quoted(CopyPath) + ": " + std::strerror(Error) : Foreign;
}

// Why nothing could be read at Path, in the system's words.
std::string WhyMissing(const std::string& Path) {
    const int Error = LookupError(Path);
    return Quoted(Path) + ": " + std::strerror(Error ? Error : ENOENT);
}

std::string HalfWrittenText(const std::string& Path) {
    return "The options file " + Quoted(Path) +
           " was left half written by a save that was cut short, so it is neither read nor saved.\r\nIts "
           "content from before that save is in " +
           Quoted(ChangeFileExt(Path, ".bak")) +
           ": copy that over it, or, once you have checked the file and want it as it is, remove " +
           Quoted(SaveLock::LockPathFor(Path));
}

void RefuseHalfWritten(SaveLock& Lock, const std::string& Path) {
    if (Lock.HalfWritten())
        throw Exception(HalfWrittenText(Path));
}

// Whether a regular file stands at Path, to be compared or read for the save. None when no file was chosen
// or loaded from there; the default copy that cannot be made then says so.
bool FileToSave(const OptionsDocument& Document, const std::string& Path) {
    const FileKind Kind = KindOfFile(Path);
    if (Kind == FileKind::Regular) {
        // A Load that failed before the document was filled leaves another file's text in it.
        if (Document.SourcePath() != Path)
            throw Exception("The options file was not loaded, so it cannot be saved. Load it again first");
        return true;
    }
    if (Kind != FileKind::None)
        throw Exception("The options file " + Quoted(Path) + " is not a regular file");
    if (Document.SourcePath() == Path)
        throw Exception("The options file " + Quoted(Path) + " no longer exists");
    return false;
}

// What the file is taken to hold: the text the document last read or wrote, which is not copied, until
// the user chose to overwrite another content; nothing where no file stood.
class ExpectedContent {
public:
    explicit ExpectedContent(const std::string& Known) : FText(&Known) {}
    const std::string* Text() const { return FText; }
    void Become(std::optional<std::string> Now) {
        FOwn = std::move(Now);
        FText = FOwn ? &*FOwn : nullptr;
    }

private:
    std::optional<std::string> FOwn;
    const std::string* FText;
};

// What the user is told during a Save waits until the files are in place and the lock is let go, so
// that nobody else's save waits on an unanswered message; a question lets go of the lock while it is
// open, since its answer may take any time.
class HeldPrompts {
public:
    HeldPrompts(FilePrompts& Prompts, SaveLock& Lock) : FPrompts(Prompts), FLock(Lock) {}
    void Information(const QString& Text) {
        FHeld.push_back([this, Text] { FPrompts.Information(Text); });
    }
    void DefaultCopyMade(const QString& Made) {
        FHeld.push_back([this, Made] { FPrompts.DefaultCopyMade(Made); });
    }
    SaveLock& Lock() { return FLock; }
    bool Question(const char* Text) {
        FLock.Suspend();
        Show();
        const bool Yes = FPrompts.Question(Text, false);
        FLock.Resume();
        return Yes;
    }
    void Show() {
        for (const std::function<void()>& Tell : FHeld)
            Tell();
        FHeld.clear();
    }

private:
    FilePrompts& FPrompts;
    SaveLock& FLock;
    std::vector<std::function<void()>> FHeld;
};

// Looks at the file again and, while it holds something other than Expected, asks whether to overwrite
// that; Yes makes it the content expected. Any dialog gives another program time to write, so this
// runs after each one. False when the user keeps the other program's content. The file is only read
// whole when it differs or nothing was expected.
bool Settle(const OptionsDocument& Document, const std::string& Path, ExpectedContent& Expected,
            HeldPrompts& Prompts) {
    while (true) {
        // A question lets go of the lock: a save that wrote in place meanwhile may have been cut short.
        RefuseHalfWritten(Prompts.Lock(), Path);
        if (!FileToSave(Document, Path)) {
            Expected.Become(std::nullopt);
            return true;
        }
        if (!Expected.Text()) {
            Expected.Become(ReadFileBytes(Path));
            return true;
        }
        if (FileHolds(Path, *Expected.Text()))
            return true;
        std::string Now = ReadFileBytes(Path);
        const bool Same = Now == *Expected.Text(); // it may have changed back meanwhile
        if (!Same && !Prompts.Question(ChangedByAnother))
            return false;
        Expected.Become(std::move(Now));
        if (Same)
            return true;
    }
}

struct CopyPaths {
    std::string Original;
    std::string DefaultCopy;
    std::string Backup;
};

// A backup that is the file itself, by its name or by any link, would be no backup.
bool BackupIsTheFile(const std::string& Backup, const std::string& Path) {
    return Backup == Path || SameFile(Backup, Path);
}

CopyPaths CopyPathsOf(const std::string& Path) {
    CopyPaths Copies{Path, ChangeFileExt(Path, ".def"), ChangeFileExt(Path, ".bak")};
    if (BackupIsTheFile(Copies.Backup, Path))
        throw Because(NoBackup, Quoted(Copies.Backup) + " is the options file itself");
    return Copies;
}

void MakeDefaultCopy(const CopyPaths& Copies, const std::string* OnDisk, HeldPrompts& Prompts) {
    const FirstCopyResult First = OnDisk ? MakeFirstCopy(Copies.DefaultCopy, *OnDisk, Copies.Original)
                                         : FirstCopyResult{FirstCopyStatus::Failed, ENOENT};
    switch (First.Status) {
    case FirstCopyStatus::Failed:
        throw Because(NoDefaultCopy, OnDisk ? CauseAt(Copies.DefaultCopy, Copies.Original, First.Error)
                                            : WhyMissing(Copies.Original));
    case FirstCopyStatus::Kept:
        return;
    case FirstCopyStatus::Foreign:
        // Someone's file, perhaps another user's original: the save goes on and leaves it be.
        Prompts.Information(QString::fromStdString("No default copy was made.\r\n" +
                                                   ForeignCopyReason(Copies.DefaultCopy, Copies.Original)));
        return;
    case FirstCopyStatus::Made:
        break;
    }
    Prompts.DefaultCopyMade("A copy of your original options file has been saved as \"" +
                            DisplayPath(Copies.DefaultCopy) + "\".");
}

void MakeBackupCopy(const CopyPaths& Copies, const std::string* OnDisk) {
    if (!OnDisk)
        throw Because(NoBackup, WhyMissing(Copies.Original));
    if (const ReplaceResult Made = WriteCopy(Copies.Backup, *OnDisk, Copies.Original); !Made)
        throw Because(NoBackup, CauseAt(Copies.Backup, Copies.Original, Made.Error));
}

// The message for a write that did not put the new content in place; the file then holds its old one,
// unless putting that back failed too.
Exception WriteFailure(const ReplaceResult& Written, const std::string& Path) {
    const std::string Reason = std::strerror(Written.Error);
    switch (Written.Status) {
    case ReplaceStatus::WriteFailed:
        return Because(WriteError, Quoted(Path) + ": " + Reason);
    case ReplaceStatus::PutBackFailed:
        return Because(WriteError, Quoted(Path) + ": " + Reason +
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

// False, with nothing written, when the file no longer holds Expected, which the backup holds.
bool WriteFile(OptionsDocument& Document, const std::string& Path, const std::string& Expected,
               SaveLock& Lock, int& OtherNames) {
    std::string Bytes = Document.BytesToWrite();
    const ReplaceResult Written = ReplaceFileContentIf(Path, Bytes, Expected, &Lock);
    if (Written.Status == ReplaceStatus::Changed)
        return false;
    if (!Written)
        throw WriteFailure(Written, Path);
    OtherNames = Written.OtherNames;
    Document.Written(std::move(Bytes));
    return true;
}

void TellSaved(FilePrompts& Prompts, int OtherNames) {
    std::string Text = "Your Corvala options file has been updated";
    // They were the same file until now; a reader of one of them would not know it is no longer so.
    if (OtherNames == 1)
        Text += ".\r\nIts other name (a hard link) keeps the old content";
    else if (OtherNames > 1)
        Text += ".\r\nIts " + std::to_string(OtherNames) + " other names (hard links) keep the old content";
    Prompts.Information(QString::fromStdString(Text));
}

// ReadUnderLock: the document was loaded under Lock, so its text is what the file held then and needs no
// second look before the user's choices go in.
bool SaveUnderLock(OptionsDocument& Document, const std::string& Path, HeldPrompts& Prompts, SaveLock& Lock,
                   const WriteBack& Apply, int& OtherNames, bool ReadUnderLock) {
    ExpectedContent Expected(Document.LastKnownText());
    if (!ReadUnderLock && !Settle(Document, Path, Expected, Prompts))
        return false;
    Apply(Document);
    const CopyPaths Copies = CopyPathsOf(Path);
    MakeDefaultCopy(Copies, Expected.Text(), Prompts);
    // The backup must hold exactly what the new content replaces.
    do {
        if (!Settle(Document, Path, Expected, Prompts))
            return false;
        MakeBackupCopy(Copies, Expected.Text());
    } while (!WriteFile(Document, Path, *Expected.Text(), Lock, OtherNames));
    return true;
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

// The file's bytes, read once, while no save writes them (Held: the caller's own lock); throws before
// anything is read when Path names no file to load or was left half written.
std::string ReadFileToLoad(const std::string& Path, SaveLock* Held = nullptr) {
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

void Fill(OptionsDocument& Document, const std::string& Path, std::string Bytes,
          const TGroupSettings& Groups) {
    Document.Load(Path, std::move(Bytes));
    Document.ScanGroups(Groups.GroupList, Groups.Delimiter);
}

} // namespace

void FilePrompts::DefaultCopyMade(const QString& Made) {
    Information(
        Made +
        "\r\nUse the Restore Options setting to revert your Corvala options file back to this version");
}

bool NamesAFileToLoad(const std::string& Path) {
    return !NoFileToLoad(Path);
}

std::string ReadLastPath() {
    const std::string Settings = GetSettingsFileName();
    return FileExists(Settings) ? IniFile(Settings).ReadString("General", "path", "") : std::string();
}

bool RememberLastPath(const std::string& Path) {
    if (!IniFile::CanHold(Path))
        return false;
    IniFile(GetSettingsFileName()).WriteString("General", "path", Path);
    return true;
}

void LoadOptionsFile(OptionsDocument& Document, const std::string& Path) {
    std::string Bytes = ReadFileToLoad(Path);
    // Read before the document changes: the settings folder may fail too.
    Fill(Document, Path, std::move(Bytes), ReadGroupSettings(Path));
}

void LoadOptionsFile(OptionsDocument& Document, const std::string& Path, const TGroupSettings& Groups,
                     SaveLock* Held) {
    Fill(Document, Path, ReadFileToLoad(Path, Held), Groups);
}

bool SaveOptionsFile(OptionsDocument& Document, const std::string& Path, FilePrompts& Prompts,
                     const WriteBack& Apply, SaveLock* HeldLock) {
    if (Path.empty())
        throw Because(NoDefaultCopy, "No options file has been chosen, so there is nothing to save");
    std::optional<SaveLock> Own;
    if (!HeldLock)
        Own.emplace(Path);
    SaveLock& Lock = HeldLock ? *HeldLock : *Own;
    HeldPrompts Waiting(Prompts, Lock);
    int OtherNames = 0;
    bool Written = false;
    try {
        Written = SaveUnderLock(Document, Path, Waiting, Lock, Apply, OtherNames, HeldLock != nullptr);
    } catch (...) {
        Own.reset();
        Waiting.Show();
        throw;
    }
    Own.reset();
    Waiting.Show();
    if (Written)
        TellSaved(Prompts, OtherNames);
    return Written;
}

bool RestoreOptionsFile(const std::string& Path, FilePrompts& Prompts) {
    if (!Prompts.Question("Are you sure you want to restore your default options file?\r\n\r\n"
                          "The application will automatically shutdown if you do",
                          true))
        return false;
    if (Path.empty())
        throw Because(NoRestore, "No options file has been chosen");
    const std::string DefaultCopy = ChangeFileExt(Path, ".def");
    const std::string Backup = ChangeFileExt(Path, ".bak");
    SaveLock Lock(Path);
    RefuseHalfWritten(Lock, Path);
    std::string Bytes;
    unsigned Mode = 0;
    if (!ReadOwnCopy(DefaultCopy, Path, Bytes, Mode))
        throw Because(NoRestore, CauseAt(DefaultCopy, Path, errno));
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        // What Restore replaces, lines added by hand among it, goes to the backup first.
        std::optional<std::string> Current;
        if (KindOfFile(Path) != FileKind::None) {
            if (BackupIsTheFile(Backup, Path))
                throw Because(NoRestore,
                              Quoted(Backup) +
                                  " is the options file itself, so what Restore replaces could not be kept");
            try {
                Current = ReadFileBytes(Path);
            } catch (const Exception& E) {
                throw Because(NoRestore, E.what());
            }
            if (const ReplaceResult Kept = WriteCopy(Backup, *Current, Path); !Kept)
                throw Because(NoRestore, CauseAt(Backup, Path, Kept.Error));
        }
        const ReplaceResult Put = Current ? ReplaceFileContentIf(Path, Bytes, *Current, &Lock)
                                          : ReplaceFileContent(Path, Bytes, Mode, &Lock);
        if (Put)
            return true;
        if (Put.Status != ReplaceStatus::Changed)
            throw Because(NoRestore, WriteFailure(Put, Path).what());
    }
    throw Because(NoRestore, Quoted(Path) + " kept being changed by another program");
}
