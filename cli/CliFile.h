#pragma once

#include "platform/Settings.h"
#include "session/OptionsSession.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct CliRequest;

extern const char* const CliProgram;

// Starts a message about File in the tool's one form: "corvala-options-cli: FILE: ".
std::ostream& Say(std::ostream& Err, const std::string& File);

// The group list and delimiter the command line asks for: its own, else the settings file's (unless it is
// to be ignored), else the defaults. Verbose tells on Err which settings file that was.
GroupSettings RequestedGroups(const CliRequest& Request, std::ostream& Err);

// One row of an option page: what the window would show for it.
struct Row {
    const std::string* Group;
    const RegisteredOption& Option; // the registry's
};

// The file loaded and scanned the way the window does it, with its rows in page and row order.
class LoadedFile {
public:
    // Listed: the groups came from the command line, where a name may also be the one list shows, and a
    // listed group that has no heading in the file is an error. Saving: the save lock is held from before
    // the file is read until the file goes.
    LoadedFile(const std::string& Path, GroupSettings Groups, bool Listed,
               OptionsSession::LoadFor For = OptionsSession::LoadFor::Reading);
    // The rows point into the registry and its group names.
    LoadedFile(const LoadedFile&) = delete;
    LoadedFile& operator=(const LoadedFile&) = delete;

    OptionsSession& Session() { return Editing; }
    const OptionsSession& Session() const { return Editing; }
    const OptionsDocument& Document() const { return Editing.Document(); }
    const std::vector<Row>& Rows() const { return PageRows; }
    // The row's state as the file's text holds it: looked up only for the rows asked about.
    bool Enabled(const Row& R) const {
        return Document().IsOptionEnabled(R.Option.Name, R.Option.IsNested());
    }
    const GroupSettings& Groups() const { return Editing.Groups(); }
    const std::string& Path() const { return Editing.Path(); }

    // The first row of the option, by its bytes, or else by its name as list --json writes it; nullptr
    // when none.
    const Row* Find(const std::string& Name) const;
    // Every name that no row has, reported; true when there was none.
    bool AllKnown(const std::vector<std::string>& Names, std::ostream& Err) const;
    // For each row, the row of the option a nested one belongs to: the last one before it in its group
    // that is not nested; nullptr for the others.
    std::vector<const Row*> Parents() const;

private:
    void ResolveListedGroups();

    TOptionsManager Registry;
    OptionsSession Editing;
    std::vector<std::string> GroupNames;
    std::vector<Row> PageRows;
};
