/*
 * Settles which groups and delimiter a command uses, then loads an options file and flattens its
 * registry into rows the commands can search. The constructor's order matters: load and scan, swap
 * in headings really present when the groups came from the command line, then copy the group names
 * and build the rows. The rows point into that name list and refer to the registry's options, so
 * neither may be rescanned or resized afterwards.
 */
#include "cli/CliFile.h"

#include "cli/CliArguments.h"
#include "model/Exception.h"
#include "model/GroupScan.h"
#include "model/TextMatch.h"
#include "platform/DisplayUtf8.h"
#include "platform/FileIo.h"

#include <ostream>

const char* const CliProgram = "corvala-options-cli";

std::ostream& Say(std::ostream& Err, const std::string& File) {
    return Err << CliProgram << ": " << File << ": ";
}

GroupSettings RequestedGroups(const CliRequest& Request, std::ostream& Err) {
    GroupSettings Groups{DefaultGroupNames(), DefaultGroupDelimiter};
    std::string From;
    // With both values given, the settings file is not consulted at all. With one given, the other
    // still comes from it, or from the defaults under --no-settings.
    if (Request.Groups && Request.Delimiter)
        From = "none needed: --groups and --delimiter given";
    else if (Request.NoSettings)
        From = "ignored (--no-settings)";
    else {
        const std::string Settings = SettingsFilePath();
        Groups = StoredGroupSettings();
        if (Settings.empty())
            From = "none: no configuration folder";
        else if (!FileExists(Settings))
            From = Settings + " (not there)";
        else
            From = Settings;
    }
    if (Request.Groups)
        Groups.GroupList = *Request.Groups;
    if (Request.Delimiter)
        Groups.Delimiter = *Request.Delimiter;
    if (Request.Verbose)
        Say(Err, Request.File) << "settings file: " << From << '\n';
    return Groups;
}

namespace {

std::string Heading(const std::string& Listed) {
    return "---" + Listed + "---";
}

bool HasHeading(const RawTextBuffer& Buffer, const std::string& Listed) {
    return Buffer.FirstLineWith(Heading(Listed), 0) < Buffer.LineCount();
}

} // namespace

LoadedFile::LoadedFile(const std::string& Path, GroupSettings Groups, bool Listed,
                       OptionsSession::LoadFor For)
    : Editing(Registry) {
    Editing.Load(Path, Groups, For);
    if (Listed)
        ResolveListedGroups();
    Registry.GetGroupNames(GroupNames);
    std::size_t Count = 0;
    for (const auto& Group : Registry.Groups())
        Count += Group->Options().size();
    PageRows.reserve(Count);
    // The registry's groups are the pages, in the same order as their names.
    for (std::size_t G = 0; G < GroupNames.size(); ++G)
        for (const RegisteredOption& Option : Registry.Groups()[G]->Options())
            PageRows.push_back({&GroupNames[G], Option});
}

void LoadedFile::ResolveListedGroups() {
    // list shows "Debugging" for the heading "Debugging Options"; either names the group.
    GroupSettings Groups = Editing.Groups();
    std::vector<std::string> Missing;
    bool Renamed = false;
    for (std::string& Listed : Groups.GroupList) {
        // The name as typed wins. "Debugging" turns into "Debugging Options" only when the file
        // has no ---Debugging--- but does have ---Debugging Options---.
        if (HasHeading(Document().Buffer(), Listed))
            continue;
        if (const std::string Long = Listed + " Options"; HasHeading(Document().Buffer(), Long)) {
            Listed = Long;
            Renamed = true;
        } else {
            // Collected instead of thrown at once, so that one error names every heading not
            // found.
            Missing.push_back("\"" + Heading(Listed) + "\"");
        }
    }
    if (!Missing.empty()) {
        std::string Names;
        for (const std::string& Name : Missing)
            Names += (Names.empty() ? "" : ", ") + Name;
        throw Exception("The file has no heading " + Names + " of the groups asked for");
    }
    // The load scanned with the names as typed, so a changed list needs a second scan before the
    // constructor reads the registry.
    if (Renamed)
        Editing.ScanGroups(std::move(Groups));
}

const Row* LoadedFile::Find(const std::string& Name) const {
    // All rows are tried by their bytes before any is tried by its displayed name, so an exact
    // match wins even over an earlier row that merely looks the same.
    for (const Row& R : PageRows)
        if (R.Option.Name == Name)
            return &R;
    // The JSON shows a name that is not UTF-8 decoded as Latin-1; that text names it too.
    for (const Row& R : PageRows)
        if (DisplayUtf8(R.Option.Name) == Name)
            return &R;
    return nullptr;
}

bool LoadedFile::AllKnown(const std::vector<std::string>& Names, std::ostream& Err) const {
    bool Known = true;
    for (const std::string& Name : Names)
        if (!Find(Name)) {
            Say(Err, Path()) << "no option named \"" << Name << "\" in any group\n";
            Known = false;
        }
    return Known;
}

std::vector<const Row*> LoadedFile::Parents() const {
    std::vector<const Row*> Result;
    const Row* Last = nullptr;
    for (const Row& R : PageRows) {
        // Rows of one group share one element of GroupNames, so comparing pointers is enough.
        // Dropping Last here gives a nested row at the head of a group no parent, not an option of
        // the group before.
        if (Last && Last->Group != R.Group)
            Last = nullptr;
        // The result runs parallel to the rows: A, nested b, nested c, D gives nullptr, A, A,
        // nullptr.
        Result.push_back(R.Option.IsNested() ? Last : nullptr);
        if (!R.Option.IsNested())
            Last = &R;
    }
    return Result;
}
