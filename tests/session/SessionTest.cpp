/*
 * Tests loading, saving and comparing an options file through OptionsSession, on real files in a
 * temporary folder. The fixture writes one sample text and loads it before each test body runs.
 * The table-driven test then disturbs the folder if its row says so, saves, and checks the result,
 * the refused names, the error and the whole folder. The two other tests cover the lock held
 * between a load and its save, and the comparison with the default copy. Expected file contents
 * are derived from the sample by text replacement, so an edit to the sample reaches them too.
 */
#include "TestSupport.h"
#include "model/Exception.h"
#include "model/GroupScan.h"
#include "session/FilePrompts.h"
#include "session/OptionsSession.h"

#include <chrono>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Every test starts from this state: Sorted is on in both groups, Padded, PaddedPattern and
// Counted are off, the dot after the brace marking an option as off. The tab in the Stuck line
// makes it a row the session lists but cannot change, and its name there is the raw text
// "{$define\tStuck".
const std::string Text = "{Options of a pool allocator made up for these tests.}\n"
                         "\n"
                         "{-----Miscellaneous Options-----}\n"
                         "\n"
                         "{Keep the free lists sorted.}\n"
                         "{$define Sorted}\n"
                         "\n"
                         "{Pad each block.}\n"
                         "{.$define Padded}\n"
                         "\n"
                         "  {Pad with a pattern instead of zeros.}\n"
                         "  {.$define PaddedPattern}\n"
                         "\n"
                         "{-----Debugging Options-----}\n"
                         "\n"
                         "{Count every call.}\n"
                         "{.$define Counted}\n"
                         "{$define\tStuck}\n"
                         "{Sorted again, listed here too.}\n"
                         "{$define Sorted}\n";

const GroupSettings Groups{{"Miscellaneous Options", "Debugging Options"}, DefaultGroupDelimiter};

// Replaces the first match only, so an option listed twice needs two calls. The second call finds
// the second Sorted because the first has already become "{.$define Sorted}", which does not
// contain "{$define Sorted}".
std::string With(std::string Bytes, const std::string& From, const std::string& To) {
    const std::size_t At = Bytes.find(From);
    // Throwing keeps a stale search text from quietly returning the input unaltered, which would
    // turn an expected change into an expected non-change.
    if (At == std::string::npos)
        throw std::runtime_error("not found: " + From);
    return Bytes.replace(At, From.size(), To);
}

// Says Yes or No to every question as told, and keeps what it was told.
class ScriptedPrompts : public FilePrompts {
public:
    void Information(const std::string& Said) override { Told.push_back(Said); }
    bool Question(const std::string& Asked, bool) override {
        Told.push_back(Asked);
        return Answer;
    }
    // Starts as No, which is the answer the row about another program's change relies on.
    bool Answer = false;
    std::vector<std::string> Told;
};

// Maps each name directly in the folder to its contents, with a fixed mark for a subfolder, which
// cannot be read as a file. The map sorts by name, so the order of the directory listing does not
// matter, and any extra file left behind by a save makes a comparison fail.
std::map<std::string, std::string> Folder(const TempDir& Dir) {
    std::map<std::string, std::string> Found;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path()))
        Found[Entry.path().filename().string()] = Entry.is_directory() ? "<folder>" : ReadAll(Entry.path());
    return Found;
}

class Session : public testing::Test {
protected:
    void SetUp() override {
        WriteAll(Path, Text);
        Opened.Load(Path, Groups);
    }
    TempDir Dir;
    // Built from Dir, so it has to be declared after it; likewise Opened comes after the Registry
    // it is constructed with.
    const std::string Path = Dir / "pool.inc";
    TOptionsManager Registry;
    OptionsSession Opened{Registry};
    ScriptedPrompts Prompts;
};

struct OutcomeCase {
    const char* Label;
    // The last value is the state wanted for the option, and it counts as a change only if the
    // loaded text differs: true for Counted is a change, true for Sorted is not.
    std::vector<OptionChoice> Choices;
    bool WriteUnchanged;
    std::function<void(const TempDir&)> Before; // after the load
    SaveResult Result;
    std::vector<std::string> Refused;
    // Holds "%dir/" where the temporary folder belongs, as that path is known only at run time.
    std::string Error;
    std::map<std::string, std::string> Files; // "" for the folder as it was before the save
};
CORVALA_PRINT_LABEL(OutcomeCase)

class SaveOutcomes : public Session, public testing::WithParamInterface<OutcomeCase> {};

const std::string Theirs = Text + "{another program was here}\n";
// Must stay below Text, since namespace-scope objects in one source file are initialised in order
// of definition.
const std::string Counted = With(Text, "{.$define Counted}", "{$define Counted}");

TEST_P(SaveOutcomes, EachOutcomeIsToldAndWritesWhatItSays) {
    const OutcomeCase& Case = GetParam();
    if (Case.Before)
        Case.Before(Dir);
    // Taken after the row's own disturbance, so a save that writes nothing must leave that in
    // place too, for example the other program's line in pool.inc.
    const std::map<std::string, std::string> Before = Folder(Dir);
    const SaveOutcome Outcome = Opened.Save(Case.Choices, Prompts, Case.WriteUnchanged);
    EXPECT_EQ(Outcome.Result, Case.Result);
    std::vector<std::string> Refused;
    for (const OptionChoice& Choice : Outcome.Refused)
        Refused.push_back(Choice.Name);
    EXPECT_EQ(Refused, Case.Refused);
    // An empty error skips With, which would throw for want of the placeholder. The slash is part
    // of what is replaced, so the folder text has to bring its own.
    EXPECT_EQ(Outcome.Error, Case.Error.empty() ? "" : With(Case.Error, "%dir/", Dir / ""));
    EXPECT_EQ(Folder(Dir), Case.Files.empty() ? Before : Case.Files);
}

// In the refused row Counted could be saved by itself, yet the wanted change to Stuck stops both
// and only Stuck is named. In the last row a folder named pool.def blocks the default copy, so
// neither pool.bak nor a changed pool.inc may appear.
INSTANTIATE_TEST_SUITE_P(
    Session, SaveOutcomes,
    testing::Values(OutcomeCase{"a change is saved with its copies",
                                {{"Counted", false, true}},
                                false,
                                nullptr,
                                SaveResult::Saved,
                                {},
                                "",
                                {{"pool.inc", Counted}, {"pool.def", Text}, {"pool.bak", Text}}},
                    OutcomeCase{"no change, and an unchanged file is not to be written",
                                {{"Counted", false, false}, {"Sorted", false, true}},
                                false,
                                nullptr,
                                SaveResult::NothingToSave,
                                {},
                                "",
                                {}},
                    OutcomeCase{"no change, written all the same",
                                {{"Counted", false, false}},
                                true,
                                nullptr,
                                SaveResult::Saved,
                                {},
                                "",
                                {{"pool.inc", Text}, {"pool.def", Text}, {"pool.bak", Text}}},
                    OutcomeCase{"another program's change is kept on No",
                                {{"Counted", false, true}},
                                false,
                                [](const TempDir& Dir) { WriteAll(Dir / "pool.inc", Theirs); },
                                SaveResult::KeptOtherChange,
                                {},
                                "",
                                {}},
                    OutcomeCase{"a change the file cannot take refuses the whole save",
                                {{"Counted", false, true}, {"{$define\tStuck", false, false}},
                                false,
                                nullptr,
                                SaveResult::Refused,
                                {"{$define\tStuck"},
                                "",
                                {}},
                    OutcomeCase{"a row the file cannot take stops nothing while it is unchanged",
                                {{"Counted", false, true}, {"{$define\tStuck", false, true}},
                                false,
                                nullptr,
                                SaveResult::Saved,
                                {},
                                "",
                                {{"pool.inc", Counted}, {"pool.def", Text}, {"pool.bak", Text}}},
                    OutcomeCase{
                        "a failed step gives its message and leaves the file",
                        {{"Counted", false, true}},
                        false,
                        [](const TempDir& Dir) { std::filesystem::create_directory(Dir / "pool.def"); },
                        SaveResult::Failed,
                        {},
                        "Unable to create default options file.\r\n\"%dir/pool.def\": Is a directory",
                        {}}));

// A session that loads in order to save holds the lock from before its read: another save waits for it,
// and its own save takes the text it read as the file's.
TEST_F(Session, ALoadToSaveHoldsTheLockUntilTheNextLoad) {
    Opened.Load(Path, Groups, OptionsSession::LoadFor::Saving);
    // The short wait bounds the test: the second lock has to give up with an Exception while the
    // session holds the first.
    EXPECT_THROW(SaveLock Other(Path, std::chrono::milliseconds(50)), Exception);
    EXPECT_EQ(Opened.Save({{"Counted", false, true}}, Prompts).Result, SaveResult::Saved);
    EXPECT_EQ(ReadAll(Path), Counted);
    Opened.Load(Path, Groups);
    // The lock lives only within this statement, so nothing is held when the test ends.
    EXPECT_NO_THROW(SaveLock Other(Path, std::chrono::milliseconds(50)));
}

TEST_F(Session, TheDefaultCopyIsComparedRowByRow) {
    try {
        // No save has run yet, so there is no pool.def and the call has to throw.
        Opened.DifferencesFromDefaultCopy();
        ADD_FAILURE() << "compared with nothing";
    } catch (const Exception& E) {
        EXPECT_EQ(E.what(), "There is no default copy \"" + Dir / "pool.def" +
                                "\" to compare with: the first "
                                "save makes it");
    }
    // The copy has Padded on and Sorted off, and no Counted.
    WriteAll(Dir / "pool.def", With(With(With(With(Text, "{.$define Padded}", "{$define Padded}"),
                                              "{$define Sorted}", "{.$define Sorted}"),
                                         "{$define Sorted}", "{.$define Sorted}"),
                                    "{.$define Counted}\n", ""));
    std::vector<std::string> Rows;
    // Default is tested for a value before it is dereferenced. Counted has none, being cut from
    // the copy, and gets no suffix; Padded is off here and on in the copy, giving "off -> on".
    for (const DefaultCopyRow& R : Opened.DifferencesFromDefaultCopy())
        Rows.push_back(R.Group + "/" + R.Option.Name + (R.Current ? " on" : " off") +
                       (!R.Default     ? ""
                        : !R.Differs() ? " same"
                        : *R.Default   ? " -> on"
                                       : " -> off"));
    // Rows come in file order, equal ones included, and Sorted has one in each group. The group
    // names appear without the word "Options" that the headings carry.
    EXPECT_EQ(Rows,
              (std::vector<std::string>{"Miscellaneous/Sorted on -> off", "Miscellaneous/Padded off -> on",
                                        "Miscellaneous/PaddedPattern off same", "Debugging/Counted off",
                                        "Debugging/{$define\tStuck on same", "Debugging/Sorted on -> off"}));
}

} // namespace
