#include "session/FileSteps.h"

#include "model/Exception.h"
#include "model/OptionsDocument.h"
#include "platform/DisplayUtf8.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/SaveLock.h"
#include "session/FilePrompts.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

using namespace steps;

namespace {

const char* const ChangedByAnother = "The options file has been changed by another program since it was "
                                     "loaded.\r\n\r\nDo you want to overwrite those changes?";
const char* const NoDefaultCopy = "Unable to create default options file";
const char* const NoBackup = "Unable to create backup file";

// Why nothing could be read at Path, in the system's words.
std::string WhyMissing(const std::string& Path) {
    const int Error = LookupError(Path);
    return Quoted(Path) + ": " + std::strerror(Error ? Error : ENOENT);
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
    explicit ExpectedContent(const std::string& Known) : Content(&Known) {}
    const std::string* Text() const { return Content; }
    void Become(std::optional<std::string> Now) {
        Own = std::move(Now);
        Content = Own ? &*Own : nullptr;
    }

private:
    std::optional<std::string> Own;
    const std::string* Content;
};

// What the user is told during a Save waits until the files are in place and the lock is let go, so
// that nobody else's save waits on an unanswered message; a question lets go of the lock while it is
// open, since its answer may take any time.
class HeldPrompts {
public:
    HeldPrompts(FilePrompts& Prompts, SaveLock& Lock) : User(Prompts), FileLock(Lock) {}
    void Information(const std::string& Text) {
        Held.push_back([this, Text] { User.Information(Text); });
    }
    void DefaultCopyMade(const std::string& Made) {
        Held.push_back([this, Made] { User.DefaultCopyMade(Made); });
    }
    SaveLock& Lock() { return FileLock; }
    bool Question(const char* Text) {
        FileLock.Suspend();
        Show();
        const bool Yes = User.Question(Text, false);
        FileLock.Resume();
        return Yes;
    }
    void Show() {
        for (const std::function<void()>& Tell : Held)
            Tell();
        Held.clear();
    }

private:
    FilePrompts& User;
    SaveLock& FileLock;
    std::vector<std::function<void()>> Held;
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
        Prompts.Information(ValidUtf8("No default copy was made.\r\n" +
                                      ForeignCopyReason(Copies.DefaultCopy, Copies.Original)));
        return;
    case FirstCopyStatus::Made:
        break;
    }
    Prompts.DefaultCopyMade("A copy of your original options file has been saved as \"" +
                            ValidUtf8(Copies.DefaultCopy) + "\".");
}

void MakeBackupCopy(const CopyPaths& Copies, const std::string* OnDisk) {
    if (!OnDisk)
        throw Because(NoBackup, WhyMissing(Copies.Original));
    if (const ReplaceResult Made = WriteCopy(Copies.Backup, *OnDisk, Copies.Original); !Made)
        throw Because(NoBackup, CauseAt(Copies.Backup, Copies.Original, Made.Error));
}

// False, with nothing written, when the file no longer holds Expected, which the backup holds.
bool WriteFile(OptionsDocument& Document, const std::string& Path, const std::string& Expected,
               SaveLock& Lock, int& OtherNames) {
    // Written from the document's own text, so that the file is never held twice; it is joined again only
    // if someone reads it afterwards.
    const std::vector<std::string_view> Pieces = Document.PiecesToWrite();
    const ReplaceResult Written = ReplaceFileContentIf(Path, ContentPieces(Pieces), Expected, &Lock);
    if (Written.Status == ReplaceStatus::Changed)
        return false;
    if (!Written)
        throw WriteFailure(Written, Path);
    OtherNames = Written.OtherNames;
    Document.Written();
    return true;
}

void TellSaved(FilePrompts& Prompts, int OtherNames) {
    std::string Text = "Your Corvala options file has been updated";
    // They were the same file until now; a reader of one of them would not know it is no longer so.
    if (OtherNames == 1)
        Text += ".\r\nIts other name (a hard link) keeps the old content";
    else if (OtherNames > 1)
        Text += ".\r\nIts " + std::to_string(OtherNames) + " other names (hard links) keep the old content";
    Prompts.Information(Text);
}

// ReadUnderLock: the document was loaded under Lock, so its text is what the file held then and needs no
// second look before the user's choices go in.
bool SaveUnderLock(OptionsDocument& Document, const std::string& Path, HeldPrompts& Prompts, SaveLock& Lock,
                   const std::function<void(OptionsDocument&)>& Apply, int& OtherNames, bool ReadUnderLock) {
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

} // namespace

bool WriteDocument(OptionsDocument& Document, const std::string& Path, FilePrompts& Prompts,
                   const std::function<void(OptionsDocument&)>& Apply, SaveLock* HeldLock) {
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
