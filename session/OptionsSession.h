#pragma once

#include "model/DefaultCopy.h"
#include "model/OptionsDocument.h"
#include "platform/SaveLock.h"
#include "platform/Settings.h"

#include <optional>
#include <string>
#include <vector>

class FilePrompts;

// The options file named last, from the settings file; empty when there is none.
std::string StoredLastPath();
// False, with nothing written, when the settings file cannot hold Path: it would read back as another.
bool RememberLastPath(const std::string& Path);

// True unless nothing or a folder stands at Path; a pipe or device is then refused by the load with a
// message.
bool NamesAFileToLoad(const std::string& Path);

// The state a row of a page asks its option to be saved with.
struct OptionChoice {
    std::string Name; // the file's bytes
    bool Nested;
    bool Enabled;
};

enum class SaveResult {
    Saved,
    NothingToSave,   // no choice changes the file, and an unchanged file was not to be written
    KeptOtherChange, // the user kept another program's change: nothing was written
    Refused,         // some choices cannot be written: nothing was
    Failed,          // a step failed; the file is as it was
};

struct SaveOutcome {
    SaveResult Result;
    std::vector<OptionChoice> Refused; // Refused: the choices whose define line cannot be rewritten
    std::string Error;                 // Failed: the message to show
};

// One editing session over an options file, for the window and the tool alike: the document, the path
// bytes, the file's Load, Save and Restore with their questions, and the save lock a tool holds from its
// load to its save. Errors of Load, Restore and the comparison are thrown as Exception; Save tells its
// outcome instead.
class OptionsSession {
public:
    // Registry gets the groups of each file loaded.
    explicit OptionsSession(TOptionsManager& Registry) : Loaded(Registry) {}

    // The file the actions act on; a Load that succeeds sets it too. Another path lets go of a held lock.
    const std::string& Path() const { return FilePath; }
    void SetPath(std::string Path);
    const OptionsDocument& Document() const { return Loaded; }
    OptionsDocument& Document() { return Loaded; }
    // The groups the file was last scanned with.
    const GroupSettings& Groups() const { return ScannedGroups; }
    // Registers the loaded text's groups anew.
    void ScanGroups(GroupSettings Groups);

    // Loads Path with the settings file's group list. When it cannot be read the session is as it was.
    void Load(const std::string& Path);
    enum class LoadFor { Reading, Saving };
    // The same with the groups given, so that the settings file is left alone. Saving takes the save lock
    // before the file is read and holds it until the next load or the session's end, so that another
    // writer's change is part of what the save starts from, and the save needs no second look.
    void Load(const std::string& Path, const GroupSettings& Groups, LoadFor For = LoadFor::Reading);

    // Refused or NothingToSave when Save would write nothing for that reason, else nothing: what Save
    // decides before it asks or writes anything. WriteUnchanged: a save that changes no row still writes
    // (and makes the copies).
    std::optional<SaveOutcome> ReasonNotToSave(const std::vector<OptionChoice>& Choices,
                                               bool WriteUnchanged) const;
    // Puts Choices into the document and writes it with its copies, the user asked through Prompts.
    SaveOutcome Save(const std::vector<OptionChoice>& Choices, FilePrompts& Prompts,
                     bool WriteUnchanged = true);
    // The text Save would write with Choices in, which stay in the document; nothing is written.
    std::string BytesWith(const std::vector<OptionChoice>& Choices);

    // Puts the default copy back over the file once the user agrees; true when it was put back.
    bool Restore(FilePrompts& Prompts);

    // Every row of the loaded file beside the state the user's own default copy holds for it; Differs()
    // tells the rows that differ. Throws when there is no such copy or it cannot be read.
    std::vector<DefaultCopyRow> DifferencesFromDefaultCopy() const;

private:
    void Take(const std::string& Path, std::string Bytes, GroupSettings Groups);
    void Choose(const std::vector<OptionChoice>& Choices);

    OptionsDocument Loaded;
    std::string FilePath;
    GroupSettings ScannedGroups;
    std::optional<SaveLock> Lock;
};
