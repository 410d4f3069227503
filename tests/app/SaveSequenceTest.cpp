/*
 * Runs saving, restoring and loading of an options file against real temporary folders, without a
 * window. Scripted prompts stand in for the user, and a hook in the file layer makes a chosen step
 * fail. The main test goes through a table: load a file, disturb the folder, save, then compare
 * the prompts, the exception text and the complete folder content. The expected order of a save is
 * a check for outside changes, the default copy, the backup and last the file itself, so a failure
 * at one stage leaves the results of the earlier ones. Loading must come before saving, since a
 * save of a file that was not loaded is refused.
 */
#include "TestSupport.h"
#include "app/FileActions.h"
#include "model/Exception.h"
#include "model/OptionsDocument.h"
#include "platform/FileIo.h"

#include <QString>
#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <variant>

namespace {

// Records the file actions' prompts and answers their questions from a script (none left: No).
class FakePrompts : public FilePrompts {
public:
    void Information(const QString& Text) override { Log.push_back("Information: " + Text.toStdString()); }
    bool Question(const QString& Text, bool DefaultYes) override {
        // The default button goes into the logged text, so comparing the log also checks which
        // answer was preselected.
        Log.push_back(std::string(DefaultYes ? "Question (Yes): " : "Question (No): ") + Text.toStdString());
        if (Answers.empty())
            return false;
        const bool Answer = Answers.front();
        Answers.pop_front();
        return Answer;
    }
    std::vector<std::string> Log;
    std::deque<bool> Answers;
};

const std::string Updated = "Information: Your Corvala options file has been updated";
const std::string Changed = "Question (Yes): The options file has been changed by another program since it "
                            "was loaded.\r\n\r\nDo you want to overwrite those changes?";
// The message expected when the default copy is first made; DefPath is the full path of that copy.
std::string DefaultCopyMade(const std::string& DefPath) {
    return "Information: A copy of your original options file has been saved as \"" + DefPath +
           "\".\r\nUse the Restore Options setting to revert your Corvala options file back to this version";
}

// What a file in the folder is expected to hold, by the name of a content.
enum Content { Original, Saved, ChangedOnDisk, OldDefault };

class SaveSequence : public testing::Test {
protected:
    // Moves the settings into the temporary folder before a test touches them, so the user's own
    // are neither read nor changed.
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", (Dir / "config").c_str(), 1); }
    // Runs even when an ASSERT ended the test early, so neither the hook, which refers to locals
    // of the test, nor the variable reaches the next test.
    void TearDown() override {
        SetFileFaultHook(nullptr);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    // Turns a name from the table into bytes. Saved is the fixture with the option switched on and
    // its line ends made CRLF; the others are used as they are.
    std::string Bytes(Content C) const {
        switch (C) {
        case Original:
            return Fixture;
        case Saved:
            return Tick(Fixture);
        case ChangedOnDisk:
            return ChangedText;
        case OldDefault:
            return "an older default\n";
        }
        return {};
    }
    // What the write-back of the window would do after a tick of TraceCalls.
    static std::string Tick(std::string Text) {
        const std::string From = "{.$define TraceCalls}";
        Text.replace(Text.find(From), From.size(), "{$define TraceCalls}");
        std::string Crlf;
        // Puts a CR before each LF that lacks one and leaves existing pairs alone: "a\nb\r\n"
        // becomes "a\r\nb\r\n". The test for I == 0 keeps the look back inside the text.
        for (std::size_t I = 0; I < Text.size(); ++I)
            Crlf += Text[I] == '\n' && (I == 0 || Text[I - 1] != '\r') ? std::string("\r\n")
                                                                       : std::string(1, Text[I]);
        return Crlf;
    }
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> Files;
        for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path()))
            if (Entry.path().filename() != "config")
                Files[Entry.path().filename().string()] =
                    Entry.is_directory() ? "<folder>" : ReadAll(Entry.path());
        return Files;
    }

    TempDir Dir;
    // Declared before Document, which is built from it; members are initialised in the order of
    // their declaration.
    TOptionsManager Registry;
    OptionsDocument Document{Registry};
    FakePrompts Prompts;
    const std::string Fixture = ReadAll(FixturePath("SampleOptions.inc"));
    // Built from Fixture, so it must stay below it. The added line makes it differ from what was
    // loaded.
    const std::string ChangedText = Fixture + "{another program was here}\r\n";
};

// One save, from the disturbed folder to the expected end state. Files lists the complete folder
// afterwards, so a file not named there must not exist.
struct SaveCase {
    const char* Label;
    const char* Name;                                  // of the options file in the folder
    std::function<void(const std::string& Dir)> Setup; // after the Load
    std::optional<FileStep> Fault;
    int FaultAt; // the n-th use of that step fails
    std::deque<bool> Answers;
    std::vector<std::string> Prompts; // "<def>" stands for the default copy message
    std::string Error;                // the exception's message, or "" for none
    // A Content names known bytes; a literal is either the folder mark or "", which the test turns
    // into ChangedText.
    std::map<std::string, std::variant<Content, const char*>> Files;
};

// Used for both the expected and the found side, so a folder compares equal to a folder and not to
// a file's content.
const char* const IsFolder = "<folder>";

TEST_F(SaveSequence, OutcomesOfOneSave) {
    // The returned function captures by value, because it runs long after the temporary text
    // passed as Bytes is gone.
    const auto Write = [](const char* Name, const std::string& Bytes) {
        return [=](const std::string& Folder) { WriteAll(Folder + "/" + Name, Bytes); };
    };
    const auto MakeFolder = [](const char* Name) {
        return [=](const std::string& Folder) { std::filesystem::create_directory(Folder + "/" + Name); };
    };
    // The temporary folder's name is not known here, so "%path" is filled in for each case.
    const std::string IoError = "Cannot create file \"%path\". Input/output error";
    // With no copy present, the default copy is written first, the backup second and the new
    // content third. FaultAt picks among them: Sync 2 hits the backup, while Write 3 and Rename 3
    // hit the options file itself. In those last two rows both copies already exist and the
    // options file still has its original bytes.
    const std::vector<SaveCase> Cases = {
        {"first save makes the default copy, then the backup",
         "o.inc",
         nullptr,
         {},
         0,
         {},
         {"<def>", Updated},
         "",
         {{"o.inc", Saved}, {"o.def", Original}, {"o.bak", Original}}},
        {"a default copy is made only once",
         "o.inc",
         Write("o.def", "an older default\n"),
         {},
         0,
         {},
         {Updated},
         "",
         {{"o.inc", Saved}, {"o.def", OldDefault}, {"o.bak", Original}}},
        {"a .def file is its own default copy",
         "o.def",
         nullptr,
         {},
         0,
         {},
         {Updated},
         "",
         {{"o.def", Saved}, {"o.bak", Original}}},
        {"a .bak file cannot be its own backup",
         "o.bak",
         nullptr,
         {},
         0,
         {},
         {},
         "Unable to create backup file",
         {{"o.bak", Original}}},
        {"a file deleted after Load is not made again",
         "o.inc",
         [](const std::string& Folder) { std::filesystem::remove(Folder + "/o.inc"); },
         {},
         0,
         {},
         {},
         "Unable to create default options file",
         {}},
        {"a change on disk is kept when the answer is No",
         "o.inc",
         Write("o.inc", ""),
         {},
         0,
         {false},
         {Changed},
         "",
         {{"o.inc", ""}}},
        {"a change on disk is overwritten when the answer is Yes",
         "o.inc",
         Write("o.inc", ""),
         {},
         0,
         {true},
         {Changed, "<def>", Updated},
         "",
         {{"o.inc", Saved}, {"o.def", ""}, {"o.bak", ""}}},
        {"a folder where the default copy goes",
         "o.inc",
         MakeFolder("o.def"),
         {},
         0,
         {},
         {},
         "Unable to create default options file",
         {{"o.inc", Original}, {"o.def", IsFolder}}},
        {"a folder where the backup goes",
         "o.inc",
         [&](const std::string& Folder) {
             // With a default copy already there, the save gets past that stage and meets the
             // folder at the backup.
             WriteAll(Folder + "/o.def", "an older default\n");
             std::filesystem::create_directory(Folder + "/o.bak");
         },
         {},
         0,
         {},
         {},
         "Unable to create backup file",
         {{"o.inc", Original}, {"o.def", OldDefault}, {"o.bak", IsFolder}}},
        {"the file cannot be read for the copies",
         "o.inc",
         nullptr,
         FileStep::Read,
         1,
         {},
         {},
         "Unable to create default options file",
         {{"o.inc", Original}}},
        {"the default copy cannot be made",
         "o.inc",
         nullptr,
         FileStep::CreateTemp,
         1,
         {},
         {},
         "Unable to create default options file",
         {{"o.inc", Original}}},
        {"the backup cannot be made",
         "o.inc",
         nullptr,
         FileStep::Sync,
         2,
         {},
         {"<def>"},
         "Unable to create backup file",
         {{"o.inc", Original}, {"o.def", Original}}},
        {"the new content cannot be written",
         "o.inc",
         nullptr,
         FileStep::Write,
         3,
         {},
         {"<def>"},
         "Stream write error",
         {{"o.inc", Original}, {"o.def", Original}, {"o.bak", Original}}},
        {"the new content cannot be put in place",
         "o.inc",
         nullptr,
         FileStep::Rename,
         3,
         {},
         {"<def>"},
         IoError,
         {{"o.inc", Original}, {"o.def", Original}, {"o.bak", Original}}},
    };
    for (const SaveCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        // A new folder for each case, so leftovers cannot affect the next one. Document is shared,
        // but the load below replaces its content.
        TempDir Here;
        const std::string Folder = Here.Path().string();
        const std::string Path = Here / Case.Name;
        WriteAll(Path, Fixture);
        // Loaded before Setup runs, so whatever Setup does counts as a change made since the load.
        ASSERT_TRUE(LoadOptionsFile(Document, Path));
        if (Case.Setup)
            Case.Setup(Folder);
        // An empty text in the table stands for the change another program made.
        if (std::filesystem::is_regular_file(Path) && ReadAll(Path).empty())
            WriteAll(Path, ChangedText);
        int Seen = 0;
        if (Case.Fault)
            SetFileFaultHook([&](FileStep Step, const std::string&) {
                // The counter moves just for the chosen step, because && stops at the first false
                // part. With Sync and 2, the first sync passes and the second fails. The hook is
                // set after the load, so the load's own steps are not counted.
                return Step == *Case.Fault && ++Seen == Case.FaultAt;
            });
        Prompts.Log.clear();
        Prompts.Answers = Case.Answers;
        std::string Error;
        try {
            // The callback stands for the window's write-back and switches on the option that Tick
            // switches on in the expected text.
            SaveOptionsFile(Document, Path, Prompts,
                            [](OptionsDocument& Doc) { Doc.SetOptionState("TraceCalls", true, false); });
        } catch (const Exception& E) {
            Error = E.what();
        }
        // The hook refers to Seen and Case, which end with this round.
        SetFileFaultHook(nullptr);
        if (Case.Fault) {
            // Fewer uses mean that the fault never struck and the case proved nothing; more mean
            // that the save went on after the failure.
            EXPECT_EQ(Seen, Case.FaultAt) << "the fault was not reached";
        }

        std::vector<std::string> Expected = Case.Prompts;
        // The copy's name is the first letter of the file's name with ".def", so "o.inc" gives
        // "o.def". This needs one-letter base names in the table.
        for (std::string& P : Expected)
            if (P == "<def>")
                P = DefaultCopyMade(Here / (std::string(Case.Name).substr(0, 1) + ".def"));
        EXPECT_EQ(Prompts.Log, Expected);
        std::string ExpectedError = Case.Error;
        if (const std::size_t At = ExpectedError.find("%path"); At != std::string::npos)
            ExpectedError.replace(At, 5, Path);
        EXPECT_EQ(Error, ExpectedError);

        std::map<std::string, std::string> Files;
        for (const auto& [Name, What] : Case.Files)
            Files[Name] = std::holds_alternative<Content>(What) ? Bytes(std::get<Content>(What))
                                                                : std::string(std::get<const char*>(What));
        // The same convention as in the setup: an empty text stands for the changed content, here
        // also in the copies made from it.
        for (auto& [Name, Text] : Files)
            if (Text.empty())
                Text = ChangedText;
        std::map<std::string, std::string> Found;
        for (const auto& Entry : std::filesystem::directory_iterator(Here.Path()))
            Found[Entry.path().filename().string()] = Entry.is_directory() ? IsFolder : ReadAll(Entry.path());
        EXPECT_EQ(Found, Files); // no temporary file is left either
    }
}

TEST_F(SaveSequence, SecondSaveBacksUpTheFirstWithoutAskingAgain) {
    const std::string Path = Dir / "o.inc";
    WriteAll(Path, Fixture);
    ASSERT_TRUE(LoadOptionsFile(Document, Path));
    SaveOptionsFile(Document, Path, Prompts,
                    [](OptionsDocument& Doc) { Doc.SetOptionState("TraceCalls", true, false); });
    Prompts.Log.clear();
    SaveOptionsFile(Document, Path, Prompts,
                    [](OptionsDocument& Doc) { Doc.SetOptionState("TraceCalls", false, false); });
    // No question about changes on disk, since the document now knows the content it saved itself,
    // and no message about a default copy, since that exists already.
    EXPECT_EQ(Prompts.Log, (std::vector<std::string>{Updated}));
    // The backup moves on to the result of the first save, while the default copy stays at the
    // original.
    EXPECT_EQ(ReadAll(Dir / "o.bak"), Tick(Fixture));
    EXPECT_EQ(ReadAll(Dir / "o.def"), Fixture);
    // The expected text is the first save's with the dot put back. Its line ends stay CRLF, so it
    // need not equal the fixture byte for byte.
    EXPECT_EQ(ReadAll(Path),
              Tick(Fixture).replace(Tick(Fixture).find("{$define TraceCalls}"), 20, "{.$define TraceCalls}"));
}

TEST_F(SaveSequence, SaveOfAFileThatWasNotLoadedIsRefusedBeforeAnythingChanges) {
    const std::string Loaded = Dir / "a.inc";
    const std::string Other = Dir / "b.inc";
    WriteAll(Loaded, Fixture);
    WriteAll(Other, "other\n");
    ASSERT_TRUE(LoadOptionsFile(Document, Loaded));
    bool WroteBack = false;
    // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
    // exception.
    EXPECT_THROW(
        {
            try {
                SaveOptionsFile(Document, Other, Prompts, [&](OptionsDocument&) { WroteBack = true; });
            } catch (const Exception& E) {
                EXPECT_STREQ(E.what(),
                             "The options file was not loaded, so it cannot be saved. Load it again first");
                throw;
            }
        },
        Exception);
    // The refusal comes before the write-back and before the copies, so neither the document nor
    // the folder is touched.
    EXPECT_FALSE(WroteBack);
    EXPECT_EQ(ReadAll(Other), "other\n");
    EXPECT_FALSE(std::filesystem::exists(Dir / "b.def"));
}

TEST_F(SaveSequence, RestoreAsksFirstAndPutsTheDefaultCopyBack) {
    const std::string Path = Dir / "o.inc";
    const std::string Question = "Question (Yes): Are you sure you want to restore your default options "
                                 "file?\r\n\r\nThe application will automatically shutdown if you do";
    WriteAll(Path, "now\n");
    // There is no o.def yet, so the restore fails even though the answer is Yes.
    EXPECT_THROW(
        {
            Prompts.Answers = {true};
            RestoreOptionsFile(Path, Prompts);
        },
        Exception);
    WriteAll(Dir / "o.def", "default\n");
    Prompts.Answers = {false};
    EXPECT_FALSE(RestoreOptionsFile(Path, Prompts));
    EXPECT_EQ(ReadAll(Path), "now\n");
    Prompts.Answers = {true};
    EXPECT_TRUE(RestoreOptionsFile(Path, Prompts));
    EXPECT_EQ(ReadAll(Path), "default\n");
    // Three questions for three calls: the failing one asked as well, so the question comes before
    // the missing copy is noticed.
    EXPECT_EQ(Prompts.Log, (std::vector<std::string>(3, Question)));
}

TEST_F(SaveSequence, LoadOfNoFileChangesNothingAndTheLastPathIsRemembered) {
    // A missing file gives false rather than an exception, and the document keeps its empty source
    // path.
    EXPECT_FALSE(LoadOptionsFile(Document, Dir / "missing.inc"));
    EXPECT_EQ(Document.SourcePath(), "");
    EXPECT_EQ(ReadLastPath(), "");
    // The space checks that the path comes back whole from the settings.
    RememberLastPath(Dir / "a b.inc");
    EXPECT_EQ(ReadLastPath(), Dir / "a b.inc");
}

} // namespace
