/*
 * Tests Save, Restore and Load of an options file on real files in temporary folders. A typical
 * test writes the original text, loads it through one OptionsSession, arranges some trouble, saves
 * with a single option ticked, and compares the returned message, the prompt log and the folder
 * with what is expected. Scripted prompts stand in for the user. A hook called at the file steps
 * can make a step fail, or can act as another program at exactly that moment, so races are
 * reproduced without relying on timing. The hook and the prompt callback often capture a test's
 * locals, so they are cleared before those locals are used up or at the latest in the teardown.
 */
#include "TestSupport.h"
#include "model/Exception.h"
#include "platform/FileIo.h"
#include "platform/SaveLock.h"
#include "platform/Settings.h"
#include "session/FilePrompts.h"
#include "session/OptionsSession.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#ifndef _WIN32
#include <sys/wait.h>
#endif
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Records the file actions' prompts and answers their questions from a script (none left: No). OnShow
// runs while a prompt is open, with the prompt's position in the log.
class FakePrompts : public FilePrompts {
public:
    // The text goes into the log before Shown runs, so the position given to OnShow already counts
    // this prompt.
    void Information(const std::string& Text) override {
        Log.push_back("Information: " + Text);
        Shown();
    }
    // The default button is logged as part of the text, so a comparison of the log checks it too.
    // It has no influence on the answer given, which comes from the script.
    bool Question(const std::string& Text, bool DefaultYes) override {
        Log.push_back(std::string(DefaultYes ? "Question (Yes): " : "Question (No): ") + Text);
        // OnShow runs before the answer is taken, which models a file that changes while the user
        // is still thinking.
        Shown();
        if (Answers.empty())
            return false;
        // The value is copied first, because pop_front destroys the element that front refers to.
        const bool Answer = Answers.front();
        Answers.pop_front();
        return Answer;
    }
    // Positions start at 0: the first prompt after the log is cleared is 0, the second is 1.
    void Shown() {
        if (OnShow)
            OnShow(Log.size() - 1);
    }
    std::vector<std::string> Log;
    std::deque<bool> Answers;
    std::function<void(std::size_t)> OnShow;
};

// Also serves as the beginning of a longer message, when a hard link keeps the old content.
const std::string Updated = "Information: Your Corvala options file has been updated";
const std::string Changed = "Question (No): The options file has been changed by another program since it "
                            "was loaded.\r\n\r\nDo you want to overwrite those changes?";
// The real message contains the path of a temporary folder, which is not known when the tables of
// cases are built. WithDefaultCopyNamed puts it in later.
const std::string DefaultCopyMade = "<def>"; // stands for the message naming the default copy
const std::string IsFolder = "<folder>";
const std::string Recorded = "<record>"; // a lock file holding the record of an in-place write

// The prompts with the stand-in for the default-copy message replaced by the message naming Copy.
std::vector<std::string> WithDefaultCopyNamed(std::vector<std::string> Prompts, const std::string& Copy) {
    // The vector came by value, so the case's own list keeps its markers.
    for (std::string& P : Prompts)
        if (P == DefaultCopyMade)
            P = "Information: A copy of your original options file has been saved as \"" + Copy +
                "\".\r\nUse the Restore Options setting to revert your Corvala options file back to this "
                "version";
    return Prompts;
}

// Replaces the first occurrence and throws when there is none. A fixture file that lost the
// expected line therefore fails loudly, where otherwise the "saved" text would equal the original
// and the tests would prove nothing.
std::string Replace(std::string Text, const std::string& From, const std::string& To) {
    const std::size_t At = Text.find(From);
    if (At == std::string::npos)
        throw std::runtime_error("not found: " + From);
    return Text.replace(At, From.size(), To);
}

// Every entry of a folder: a file by its bytes, a folder as IsFolder.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& Folder) {
    std::map<std::string, std::string> Found;
    // A lock file with content is reduced to a marker, so tests check that a record was left but
    // not what it says. An empty lock file would still appear, with "" as its bytes, and so would
    // any stray temporary file, which makes a comparison with an exact map catch leftovers.
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Found[Entry.path().filename().string()] =
            Entry.is_directory()                                           ? IsFolder
            : Entry.path().extension() == ".lock" && Entry.file_size() > 0 ? Recorded
                                                                           : ReadAll(Entry.path());
    return Found;
}

// Members are initialised in the order they are declared, and that order matters here: Session is
// built on Registry, Document refers into Session, and Saved and Theirs are derived from Original.
class SaveSequence : public testing::Test {
protected:
    // Each test gets its own settings folder, so nothing is read from or written to the real
    // settings of whoever runs the tests.
    void SetUp() override { SetSettingsHome(Config / "config"); }
    // Runs even when an assertion or an exception ended the test early, so that no hook holding
    // references to dead locals is left for the next test.
    void TearDown() override {
        SetFileFaultHook(nullptr);
        Prompts.OnShow = nullptr;
        ResetSettingsHome();
    }
    // Save to Path with TraceCalls ticked, as the window would; the failure's message, or "".
    std::string SaveTicked(const std::string& Path) {
        // SetPath names the file but does not load it, so a test has to call Load first, or it
        // gets the refusal for a file that was not loaded. An answer of No also gives "", so
        // callers tell it from a finished save by the prompts and the files.
        Session.SetPath(Path);
        return Session.Save({{"TraceCalls", false, true}}, Prompts).Error;
    }
    // Gives true when the file was restored and false when the question was answered No. Failures
    // come as exceptions, unlike those of Save.
    bool Restore(const std::string& Path) {
        Session.SetPath(Path);
        return Session.Restore(Prompts);
    }

    TempDir Config;
    TOptionsManager Registry;
    OptionsSession Session{Registry};
    // A reference into the session, so a test sees the document as the last Load or Save left it.
    const OptionsDocument& Document = Session.Document();
    FakePrompts Prompts;
    const std::string Original = ReadAll(FixturePath("SampleOptions.inc"));
    // One byte shorter than Original, since only the dot in front of the dollar sign goes. The
    // test of a load during an in-place write relies on this difference in length.
    const std::string Saved = Replace(Original, "{.$define TraceCalls}", "{$define TraceCalls}");
    // Differs from Original by one added line, so it can be told apart from both the loaded and
    // the saved text.
    const std::string Theirs = Original + "{another program was here}\r\n";
    const std::string OldDefault = "an older default\n";
};

// Setup may be null. With no Fault, FaultAt is not looked at, and a hook that Setup installed
// itself stays in force during the save.
struct SaveCase {
    const char* Label;
    std::string Name;                                  // of the options file in the folder
    std::function<void(const std::string& Dir)> Setup; // after the Load
    std::optional<FileStep> Fault;
    int FaultAt; // the n-th use of that step fails
    std::deque<bool> Answers;
    std::vector<std::string> Prompts;
    // In this message "%dir/" stands for the case's folder, closing slash included.
    std::string Error; // the exception's message ("%path" is the options file), or "" for none
    std::map<std::string, std::string> Files; // the whole folder afterwards: no temporary file is left
};

// What the system says when a folder stands where a file is to be replaced.
const std::string FolderInTheWayError = "Is a directory";

TEST_F(SaveSequence, OutcomesOfOneSave) {
    // The returned function copies Name and Bytes, because it runs long after this call has ended.
    const auto Write = [](const char* Name, const std::string& Bytes) {
        return [=](const std::string& Dir) { WriteAll(Dir + "/" + Name, Bytes); };
    };
    const auto MakeFolder = [](const char* Name) {
        return [=](const std::string& Dir) { std::filesystem::create_directory(Dir + "/" + Name); };
    };
    const auto Remove = [](const char* Name) {
        return [=](const std::string& Dir) { std::filesystem::remove(Dir + "/" + Name); };
    };
    // The fault counts follow the order of a full save: default copy, then backup, then the
    // options file. So the second Sync belongs to the backup, and the third Write or Rename to the
    // options file. A failure leaves the copies made before it in the folder, and the message
    // about a new default copy is shown even when a later step fails.
    const std::vector<SaveCase> Cases = {
        {"first save makes the default copy, then the backup",
         "o.inc",
         nullptr,
         {},
         0,
         {},
         {DefaultCopyMade, Updated},
         "",
         {{"o.inc", Saved}, {"o.def", Original}, {"o.bak", Original}}},
        {"a default copy is made only once",
         "o.inc",
         Write("o.def", OldDefault),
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
         "Unable to create backup file.\r\n\"%dir/o.bak\" is the options file itself",
         {{"o.bak", Original}}},
#ifndef _WIN32
        {"a backup path that is the options file through a link",
         "o.inc",
         [](const std::string& Dir) { std::filesystem::create_symlink("o.inc", Dir + "/o.bak"); },
         {},
         0,
         {},
         {},
         "Unable to create backup file.\r\n\"%dir/o.bak\" is the options file itself",
         {{"o.inc", Original}, {"o.bak", Original}}},
#endif
        {"a file deleted after Load is not made again",
         "o.inc",
         Remove("o.inc"),
         {},
         0,
         {},
         {},
         "The options file \"%path\" no longer exists",
         {}},
        {"a file deleted after Load, its default copy there",
         "o.inc",
         [&](const std::string& Dir) {
             // With the default copy already there, the missing file must still be reported and
             // not be made again from that copy.
             std::filesystem::remove(Dir + "/o.inc");
             WriteAll(Dir + "/o.def", OldDefault);
         },
         {},
         0,
         {},
         {},
         "The options file \"%path\" no longer exists",
         {{"o.def", OldDefault}}},
        {"a folder in place of the file after Load",
         "o.inc",
         [&](const std::string& Dir) {
             // Something exists at the path, so the message differs from the one for a deleted
             // file.
             std::filesystem::remove(Dir + "/o.inc");
             std::filesystem::create_directory(Dir + "/o.inc");
         },
         {},
         0,
         {},
         {},
         "The options file \"%path\" is not a regular file",
         {{"o.inc", IsFolder}}},
        {"a change on disk is kept when the answer is No",
         "o.inc",
         Write("o.inc", Theirs),
         {},
         0,
         {false},
         {Changed},
         "",
         {{"o.inc", Theirs}}},
        {"a change on disk is overwritten when the answer is Yes",
         "o.inc",
         Write("o.inc", Theirs),
         {},
         0,
         {true},
         {Changed, DefaultCopyMade, Updated},
         "",
         {{"o.inc", Saved}, {"o.def", Theirs}, {"o.bak", Theirs}}},
        {"a folder where the default copy goes",
         "o.inc",
         MakeFolder("o.def"),
         {},
         0,
         {},
         {},
         "Unable to create default options file.\r\n\"%dir/o.def\": Is a directory",
         {{"o.inc", Original}, {"o.def", IsFolder}}},
        {"a folder where the backup goes",
         "o.inc",
         [&](const std::string& Dir) {
             // The default copy is there beforehand, so that the save gets past that step without
             // a message and meets the folder at the backup.
             WriteAll(Dir + "/o.def", OldDefault);
             std::filesystem::create_directory(Dir + "/o.bak");
         },
         {},
         0,
         {},
         {},
         "Unable to create backup file.\r\n\"%dir/o.bak\": " + FolderInTheWayError,
         {{"o.inc", Original}, {"o.def", OldDefault}, {"o.bak", IsFolder}}},
        {"the file cannot be read for the copies",
         "o.inc",
         nullptr,
         FileStep::Read,
         1,
         {},
         {},
         "Cannot open file \"%path\". Input/output error",
         {{"o.inc", Original}}},
        {"a change by another program while the new content is written is asked about, and kept on No",
         "o.inc",
         [&](const std::string& Dir) {
             // The hook can be installed here because this case names no Fault, so the loop below
             // does not replace it. Path is captured by value, as Dir is gone by the time the hook
             // runs.
             SetFileFaultHook(
                 [Path = SystemPath(Dir + "/o.inc"), this](FileStep Step, const std::string& At) {
                     // The sync for the options file comes after both copies are made, which is
                     // why they hold Original, and before the new content is in place. The save
                     // must then notice the foreign text and ask. With no scripted answer it hears
                     // No and leaves that text alone.
                     if (Step == FileStep::Sync && At == Path)
                         WriteAll(Path, Theirs);
                     // The step itself goes on normally; the hook is used for its timing, not to
                     // cause a failure.
                     return false;
                 });
         },
         {},
         0,
         {},
         {DefaultCopyMade, Changed},
         "",
         {{"o.inc", Theirs}, {"o.def", Original}, {"o.bak", Original}}},
        {"the default copy cannot be made",
         "o.inc",
         nullptr,
         FileStep::CreateTemp,
         1,
         {},
         {},
         "Unable to create default options file.\r\n\"%dir/o.def\": Input/output error",
         {{"o.inc", Original}}},
        {"the backup cannot be made",
         "o.inc",
         nullptr,
         FileStep::Sync,
         2,
         {},
         {DefaultCopyMade},
         "Unable to create backup file.\r\n\"%dir/o.bak\": Input/output error",
         {{"o.inc", Original}, {"o.def", Original}}},
        {"the new content cannot be written",
         "o.inc",
         nullptr,
         FileStep::Write,
         3,
         {},
         {DefaultCopyMade},
         "Stream write error.\r\n\"%path\": Input/output error",
         {{"o.inc", Original}, {"o.def", Original}, {"o.bak", Original}}},
        {"a second hard link keeps the old content, and the message says so",
         "o.inc",
         [](const std::string& Dir) {
             // The new content arrives as a new file under the old name, so the second name still
             // leads to the old bytes. The user has to be told, as the two names no longer share
             // their content.
             std::filesystem::create_hard_link(Dir + "/o.inc", Dir + "/snapshot.inc");
         },
         {},
         0,
         {},
         {DefaultCopyMade, Updated + ".\r\nIts other name (a hard link) keeps the old content"},
         "",
         {{"o.inc", Saved}, {"o.def", Original}, {"o.bak", Original}, {"snapshot.inc", Original}}},
#ifndef _WIN32
        {"a file written in place, as one whose owner a new file cannot get",
         "o.inc",
         nullptr,
         FileStep::Owner,
         1,
         {},
         {DefaultCopyMade, Updated},
         "",
         {{"o.inc", Saved}, {"o.def", Original}, {"o.bak", Original}}},
#endif
#ifndef _WIN32
        {"an in-place write whose old bytes cannot be put back says so and leaves its record",
         "o.inc",
         [](const std::string& Dir) {
             // Three faults work together: the Owner failure forces the write in place, the Write
             // failure breaks it off, and the PutBack failure stops the repair. Write fails for
             // the options file alone, so the default copy and the backup are still made and the
             // message can point to the backup.
             SetFileFaultHook([File = SystemPath(Dir + "/o.inc")](FileStep Step, const std::string& At) {
                 return Step == FileStep::Owner || Step == FileStep::PutBack ||
                        (Step == FileStep::Write && At == File);
             });
         },
         {},
         0,
         {},
         {DefaultCopyMade},
         "Stream write error.\r\n\"%path\": Input/output error, and its old content could not be put back, "
         "so it "
         "may be damaged. \"%dir/o.bak\" holds its content from before this save",
         {{"o.inc", Original}, {"o.def", Original}, {"o.bak", Original}, {"o.inc.lock", Recorded}}},
#endif
        {"the new content cannot be put in place",
         "o.inc",
         nullptr,
         FileStep::Rename,
         3,
         {},
         {DefaultCopyMade},
         "Cannot create file \"%path\". Input/output error",
         {{"o.inc", Original}, {"o.def", Original}, {"o.bak", Original}}},
    };
    LeftOutOnWindows("the backup path through a symbolic link: links need a privilege on Windows, and wine "
                     "cannot make them");
    for (const SaveCase& Case : Cases) {
        // Names the case in each failure message of this round.
        SCOPED_TRACE(Case.Label);
        TempDir Here;
        const std::string Path = Here / Case.Name;
        WriteAll(Path, Original);
        // Load comes before Setup and before the fault hook, so that Setup's changes count as made
        // after loading and Load's own file steps are not counted in Seen.
        Session.Load(Path);
        if (Case.Setup)
            Case.Setup(Here.Path().string());
        int Seen = 0;
        // Seen goes up only for the step in question, and just the use numbered FaultAt fails.
        // With Sync and 2, the first sync passes, the second fails and any later one would pass
        // again.
        if (Case.Fault)
            SetFileFaultHook([&](FileStep Step, const std::string&) {
                return Step == *Case.Fault && ++Seen == Case.FaultAt;
            });
        Prompts.Log.clear();
        Prompts.Answers = Case.Answers;
        const std::string Error = SaveTicked(Path);
        // Cleared before the folder is examined, as the hook refers to Seen and Case, which end
        // with this round.
        SetFileFaultHook(nullptr);
        if (Case.Fault) {
            // Equality also shows that the step was not used again after the failure. For a Write
            // fault at 3, a save that carried on writing would raise Seen to 4 and fail here.
            EXPECT_EQ(Seen, Case.FaultAt) << "the fault was not reached";
        }

        EXPECT_EQ(Prompts.Log, WithDefaultCopyNamed(Case.Prompts, Here / "o.def"));
        // Each marker is replaced until none is found, so a message may name a path more than
        // once. "%dir/o.bak" becomes the temporary folder's path followed by o.bak.
        std::string ExpectedError = Case.Error;
        for (const auto& [Name, Value] :
             {std::pair<std::string, std::string>{"%path", Path}, {"%dir/", Here / ""}})
            for (std::size_t At; (At = ExpectedError.find(Name)) != std::string::npos;)
                ExpectedError.replace(At, Name.size(), Value);
        EXPECT_EQ(Error, ExpectedError);
        // The map must match the folder exactly, so a file too many fails the case just like a
        // missing or wrong one.
        EXPECT_EQ(FolderContents(Here.Path()), Case.Files);
    }
}

// Another program saves the file at given moments of a Save: while a prompt is open, or just as the
// backup is put in place. Whatever it wrote must survive in the file or in the backup.
struct RaceCase {
    const char* Label;
    bool ChangedBeforeSave;       // the other program saved once before Save began
    // The value -1 cannot clash with a prompt, as prompt positions start at 0.
    std::vector<int> WriteDuring; // prompt positions; -1 for the backup's rename
    std::deque<bool> Answers;
    std::vector<std::string> Prompts;
    std::map<std::string, int> Files; // 0 the loaded text, -1 the saved one, n the n-th foreign write
};
CORVALA_PRINT_LABEL(RaceCase)

TEST_F(SaveSequence, ChangesByAnotherProgramDuringSaveSurvive) {
    // In the second case, foreign write 1 comes before Save and write 2 while the first question
    // is open. The Yes was given for write 1 only, so Save must ask again, and the No then leaves
    // write 2 in the file. The third case answers Yes twice, so write 2 goes into both copies
    // before it is overwritten.
    const std::vector<RaceCase> Cases = {
        // The messages wait until the file is in place: what comes meanwhile is the other program's own save.
        {"while the default copy message is open, after the file is written",
         false,
         {0},
         {},
         {DefaultCopyMade, Updated},
         {{"o.inc", 1}, {"o.def", 0}, {"o.bak", 0}}},
        {"while the question is open, asked again and kept on No",
         true,
         {0},
         {true, false},
         {Changed, Changed},
         {{"o.inc", 2}}},
        {"while the question is open, asked again and backed up on Yes",
         true,
         {0},
         {true, true},
         {Changed, Changed, DefaultCopyMade, Updated},
         {{"o.inc", -1}, {"o.def", 2}, {"o.bak", 2}}},

        {"as the backup is put in place, kept on No",
         false,
         {-1},
         {false},
         {DefaultCopyMade, Changed},
         {{"o.inc", 1}, {"o.def", 0}, {"o.bak", 0}}},
        {"as the backup is put in place, backed up again on Yes",
         false,
         {-1},
         {true},
         {DefaultCopyMade, Changed, Updated},
         {{"o.inc", -1}, {"o.def", 0}, {"o.bak", 1}}},
    };
    for (const RaceCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TempDir Here;
        const std::string Path = Here / "o.inc";
        // The number makes each foreign text different, so the result shows which of the writes
        // survived and where.
        const auto Foreign = [&](int N) {
            return Original + "{foreign write " + std::to_string(N) + "}\r\n";
        };
        int Writes = 0;
        const auto WriteForeign = [&] { WriteAll(Path, Foreign(++Writes)); };
        WriteAll(Path, Original);
        Session.Load(Path);
        // This is write 1, so a write made later during a prompt is number 2.
        if (Case.ChangedBeforeSave)
            WriteForeign();
        const auto During = [&](int Moment) {
            return std::find(Case.WriteDuring.begin(), Case.WriteDuring.end(), Moment) !=
                   Case.WriteDuring.end();
        };
        Prompts.Log.clear();
        Prompts.Answers = Case.Answers;
        Prompts.OnShow = [&](std::size_t At) {
            if (During(static_cast<int>(At)))
                WriteForeign();
        };
        // An answer of Yes makes Save put a second backup in place. Without this flag that rename
        // would trigger another foreign write and another question, and the scripted answers would
        // no longer fit.
        bool RacedBackup = false;
        SetFileFaultHook([&](FileStep Step, const std::string& At) {
            // The foreign write lands in the options file after its old content was taken for the
            // backup. That backup therefore still holds the loaded text, and Save has to detect
            // the change afterwards.
            if (Step == FileStep::Rename && At == Here / "o.bak" && During(-1) && !RacedBackup) {
                RacedBackup = true;
                WriteForeign();
            }
            return false;
        });
        EXPECT_EQ(SaveTicked(Path), "");
        SetFileFaultHook(nullptr);
        Prompts.OnShow = nullptr;

        EXPECT_EQ(Prompts.Log, WithDefaultCopyNamed(Case.Prompts, Here / "o.def"));
        std::map<std::string, std::string> Files;
        // Turns the numbers into texts: 0 gives Original, -1 gives Saved, and 2 gives the text of
        // the second foreign write.
        for (const auto& [Name, What] : Case.Files)
            Files[Name] = What == 0 ? Original : What < 0 ? Saved : Foreign(What);
        EXPECT_EQ(FolderContents(Here.Path()), Files);
    }
}

// The n-th use of each file step fails in turn, for every n that one Save reaches: the file is then
// either all old or all new, the outcome is told, and no temporary file is left.
TEST_F(SaveSequence, EveryFailingFileStepLeavesTheFileWholeAndIsReported) {
    int Runs = 0;
    for (FileStep Step : {FileStep::Read, FileStep::CreateTemp, FileStep::Write, FileStep::Sync,
                          FileStep::Rename, FileStep::Stat}) {
        // The loop has no fixed limit, so it adapts when Save uses a step more or less often. If a
        // step is used three times, runs 1 to 3 each fail one use, and run 4 finds no fourth use,
        // passes without a fault and ends the loop.
        for (int Nth = 1;; ++Nth) {
            SCOPED_TRACE("step " + std::to_string(static_cast<int>(Step)) + " call " + std::to_string(Nth));
            TempDir Here;
            const std::string Path = Here / "o.inc";
            WriteAll(Path, Original);
            Session.Load(Path);
            Prompts.Log.clear();
            int Seen = 0;
            // Installed after Load, so the counting covers the save alone.
            SetFileFaultHook([&](FileStep At, const std::string&) { return At == Step && ++Seen == Nth; });
            const std::string Error = SaveTicked(Path);
            SetFileFaultHook(nullptr);
            ++Runs;
            const std::map<std::string, std::string> Files = FolderContents(Here.Path());
            // Reached by the last, faultless run of a step, and also by a run whose fault Save
            // could get over. Either way the save must be complete, with both copies made.
            if (Error.empty()) {
                EXPECT_EQ(Prompts.Log.back(), Updated);
                EXPECT_EQ(Files, (std::map<std::string, std::string>{
                                     {"o.inc", Saved}, {"o.def", Original}, {"o.bak", Original}}));
            } else {
                // A reported failure must mean that the old content is untouched. Which copies
                // exist by then depends on the step that failed, so they are not compared.
                EXPECT_EQ(ReadAll(Path), Original);
                EXPECT_TRUE(Error.starts_with("Unable to create default options file.\r\n") ||
                            Error.starts_with("Unable to create backup file.\r\n") ||
                            Error.starts_with("Stream write error.\r\n") ||
                            Error.starts_with("Cannot create file \"" + Path + "\". ") ||
                            Error.starts_with("Cannot open file \"" + Path + "\". "))
                    << Error;
                // Temporary files are recognised by the leading dot of their names.
                for (const auto& [Name, Bytes] : Files)
                    EXPECT_NE(Name.front(), '.') << "temporary file left: " << Name;
            }
            if (Seen < Nth)
                break;
        }
    }
    // Six steps give at least six runs even if the hook were never called. Asking for more than
    // ten proves that faults were really injected.
    EXPECT_GT(Runs, 10);
}

TEST_F(SaveSequence, SecondSaveBacksUpTheFirstWithoutAskingAgain) {
    TempDir Here;
    const std::string Path = Here / "o.inc";
    WriteAll(Path, Original);
    Session.Load(Path);
    ASSERT_EQ(SaveTicked(Path), "");
    Prompts.Log.clear();
    // Unticking the option brings the text back to Original. There is no Load in between: the
    // session must take its own first save as the known content, or it would ask about a change by
    // another program.
    EXPECT_EQ(Session.Save({{"TraceCalls", false, false}}, Prompts).Result, SaveResult::Saved);
    EXPECT_EQ(Prompts.Log, (std::vector<std::string>{Updated}));
    EXPECT_EQ(ReadAll(Here / "o.bak"), Saved);
    // The backup moves on with each save, while the default copy keeps the content from before the
    // first one.
    EXPECT_EQ(ReadAll(Here / "o.def"), Original);
    EXPECT_EQ(ReadAll(Path), Original);
}

TEST_F(SaveSequence, SaveOfAFileThatWasNotLoadedIsRefusedBeforeAnythingChanges) {
    TempDir Here;
    const std::string Loaded = Here / "a.inc";
    const std::string Other = Here / "b.inc";
    WriteAll(Loaded, Original);
    WriteAll(Other, "other\n");
    Session.Load(Loaded);
    // The path now names a file whose content the session has not read. Saving would put the text
    // of a.inc over it.
    Session.SetPath(Other);
    const SaveOutcome Outcome = Session.Save({{"TraceCalls", false, true}}, Prompts);
    EXPECT_EQ(Outcome.Result, SaveResult::Failed);
    EXPECT_EQ(Outcome.Error, "The options file was not loaded, so it cannot be saved. Load it again first");
    // The refusal has to come before the choices are applied, or the document would hold a tick
    // that was never saved.
    EXPECT_FALSE(Document.IsOptionEnabled("TraceCalls", false)) << "the choices went in";
    EXPECT_TRUE(Prompts.Log.empty());
    EXPECT_EQ(FolderContents(Here.Path()),
              (std::map<std::string, std::string>{{"a.inc", Original}, {"b.inc", "other\n"}}));
}

TEST_F(SaveSequence, RestoreAsksFirstAndPutsTheDefaultCopyBack) {
    TempDir Here;
    const std::string Path = Here / "o.inc";
    const std::string Question = "Question (Yes): Are you sure you want to restore your default options "
                                 "file?\r\n\r\nThe application will automatically shutdown if you do";
    WriteAll(Path, "now\n");
    Prompts.Answers = {true};
    // The question is asked before the missing default copy is noticed, so this call uses up its
    // answer and is one of the three questions counted below.
    EXPECT_THROW(Restore(Path), Exception); // no default copy
    EXPECT_EQ(ReadAll(Path), "now\n");
    WriteAll(Here / "o.def", "default\n");
    Prompts.Answers = {false};
    EXPECT_FALSE(Restore(Path));
    EXPECT_EQ(ReadAll(Path), "now\n");
    Prompts.Answers = {true};
    EXPECT_TRUE(Restore(Path));
    EXPECT_EQ(ReadAll(Path), "default\n");
    EXPECT_EQ(Prompts.Log, (std::vector<std::string>(3, Question)));
    // What it replaced, lines added by hand among it, is kept in the backup.
    EXPECT_EQ(FolderContents(Here.Path()),
              (std::map<std::string, std::string>{
                  {"o.inc", "default\n"}, {"o.def", "default\n"}, {"o.bak", "now\n"}}));
}

TEST_F(SaveSequence, RestoreThatCannotKeepWhatItReplacesChangesNothing) {
    TempDir Here;
    WriteAll(Here / "o.def", "default\n");
    // Two ways for the backup to be impossible: for o.inc the write to o.bak is made to fail, and
    // for o.bak the file would have to be its own backup, which needs no fault. Both messages name
    // o.bak.
    for (const char* Name : {"o.inc", "o.bak"}) {
        SCOPED_TRACE(Name);
        const std::string Path = Here / Name;
        WriteAll(Path, "now\n");
        if (std::string(Name) == "o.inc")
            SetFileFaultHook([Bak = Here / "o.bak"](FileStep Step, const std::string& At) {
                return Step == FileStep::Write && At == Bak;
            });
        Prompts.Answers = {true};
        try {
            Restore(Path);
            ADD_FAILURE() << "restored";
        } catch (const Exception& E) {
            EXPECT_TRUE(std::string(E.what()).starts_with(
                "Failed to restore the default options file.\r\n\"" + std::string(Here / "o.bak") + "\""))
                << E.what();
        }
        SetFileFaultHook(nullptr);
        EXPECT_EQ(ReadAll(Path), "now\n");
        EXPECT_EQ(ReadAll(Here / "o.def"), "default\n");
    }
}

// A save killed while it wrote the file in place leaves it half written: nothing reads or saves it then, so
// that no later save puts it over the backup, which holds the content from before.
TEST_F(SaveSequence, AFileLeftHalfWrittenIsRefusedUntilPutRight) {
    TempDir Here;
    const std::string Path = Here / "o.inc";
    WriteAll(Path, Original);
    Session.Load(Path);
    ASSERT_EQ(SaveTicked(Path), "");
    {
        // Begin is given the content before the write and the content being written. The lock then
        // goes out of scope without End, which leaves its record behind just as a killed process
        // would.
        SaveLock Killed(Path);
        ASSERT_TRUE(Killed.Begin(Saved, Original));
        // These 150 bytes are neither the complete old text nor the complete new one.
        WriteAll(Path, Original.substr(0, 100) + Saved.substr(100, 50)); // and no further
    }
    const std::string HalfWritten =
        "The options file \"" + Path +
        "\" was left half written by a save that was cut short, so it is neither read "
        "nor saved.\r\nIts content from before that save is in \"" +
        (Here / "o.bak") +
        "\": copy that over it, or, once you have checked the file and want it as it "
        "is, remove \"" +
        Path + ".lock\"";
    const std::string Mixed = ReadAll(Path);
    // Save, Load and Restore must all refuse with the same message, and none of them may touch the
    // file or its copies.
    EXPECT_EQ(SaveTicked(Path), HalfWritten);
    try {
        Session.Load(Path);
        ADD_FAILURE() << "loaded";
    } catch (const Exception& E) {
        EXPECT_EQ(E.what(), HalfWritten);
    }
    Prompts.Answers = {true};
    try {
        Restore(Path);
        ADD_FAILURE() << "restored";
    } catch (const Exception& E) {
        EXPECT_EQ(E.what(), HalfWritten);
    }
    EXPECT_EQ(ReadAll(Path), Mixed);
    EXPECT_EQ(ReadAll(Here / "o.bak"), Original);
    EXPECT_EQ(ReadAll(Here / "o.def"), Original);

    // Follows the first advice in the message. Putting the backup's bytes back is enough for Load
    // to accept the file, without removing the lock file by hand, and the next save leaves no lock
    // file.
    WriteAll(Path, ReadAll(Here / "o.bak"));
    Session.Load(Path);
    EXPECT_EQ(SaveTicked(Path), "");
    EXPECT_EQ(ReadAll(Path), Saved);
    EXPECT_FALSE(std::filesystem::exists(Path + ".lock"));
}

// A Load that comes while another save writes the file in place waits for it, and then has the bytes that
// save left, not the ones it caught half way.
TEST_F(SaveSequence, ALoadDuringAnInPlaceWriteNeverHasItsHalfWayBytes) {
#ifdef _WIN32
    GTEST_SKIP() << "the writer is a forked process";
#else
    TempDir Here;
    const std::string Path = Here / "o.inc";
    WriteAll(Path, Original);
    int Ready[2];
    ASSERT_EQ(::pipe(Ready), 0);
    // The writer is a process of its own, so it can go on and finish while Load is waiting in this
    // one.
    const pid_t Writer = ::fork();
    if (Writer == 0) {
        {
            // The inner block makes sure the lock is destroyed, because _exit ends the child
            // without running destructors. It also keeps the child from running the rest of the
            // test program.
            SaveLock Lock(Path);
            Lock.Begin(Original, Saved);
            // Saved is one byte shorter than Original, so the file now holds all of Saved plus the
            // last byte of the old text, like an overwritten file before it is truncated.
            WriteAll(Path, Saved + Original.substr(Saved.size())); // not yet cut to length
            (void)!::write(Ready[1], "x", 1);
            ::usleep(300'000);
            // Comes after a pause of 300 ms, which gives the parent time to start its Load while
            // the file still has the extra byte.
            WriteAll(Path, Saved);
            Lock.End();
        }
        ::_exit(0);
    }
    char Byte = 0;
    // Waits for the child's signal, so Load cannot start before the lock is taken and the halfway
    // bytes are in the file.
    ASSERT_EQ(::read(Ready[0], &Byte, 1), 1);
    Session.Load(Path);
    ::waitpid(Writer, nullptr, 0);
    // The stray byte at the end would show here if Load had not waited.
    EXPECT_EQ(Document.LastKnownText(), Saved);
#endif
}

// The lock is let go while a question is open; a save that wrote in place meanwhile and was cut short is
// found when the answer comes, and its damaged bytes never reach the backup.
TEST_F(SaveSequence, AWriteCutShortWhileAQuestionIsOpenIsFound) {
    TempDir Here;
    const std::string Path = Here / "o.inc";
    WriteAll(Path, Original);
    Session.Load(Path);
    // A change made after Load, needed to get Save to ask a question at all.
    WriteAll(Path, Theirs);
    Prompts.Answers = {true};
    Prompts.OnShow = [&](std::size_t) {
        // Plays a second save that starts in place and is killed. It can take the lock here only
        // because Save holds none while it asks.
        SaveLock Killed(Path);
        ASSERT_TRUE(Killed.Begin(Theirs, Original));
        WriteAll(Path, Theirs.substr(0, 30));
    };
    const std::string Error = SaveTicked(Path);
    Prompts.OnShow = nullptr;
    // The answer was Yes, but it was given for the file as it stood before. Save must look again
    // and refuse, and with no backup made the 30 remaining bytes are not copied anywhere.
    EXPECT_TRUE(Error.find("was left half written") != std::string::npos) << Error;
    EXPECT_FALSE(std::filesystem::exists(Here / "o.bak"));
    EXPECT_EQ(ReadAll(Path), Theirs.substr(0, 30));
}

// A file standing where the default copy belongs that is no copy of the user's own is neither taken for
// one nor replaced: Save goes on without one and says why, Restore refuses it and says why.
TEST_F(SaveSequence, AFileOfSomeoneElsesAtTheDefaultCopyPathIsLeftAloneAndNamed) {
#ifdef _WIN32
    GTEST_SKIP() << "hard links by link() and owners by chown(); windows_file_tests has the Windows cases";
#else
    std::ifstream Setting("/proc/sys/fs/protected_hardlinks");
    // Stays 0 when the setting cannot be read, for example where there is no such file. The case
    // then expects the second name to be refused.
    int Protected = 0;
    Setting >> Protected;
    const auto RestoreError = [&](const std::string& Path) {
        Prompts.Answers = {true};
        try {
            Restore(Path);
        } catch (const Exception& E) {
            return std::string(E.what());
        }
        return std::string("restored");
    };
    const struct {
        const char* Label;
        bool NeedsRoot;
        // Returns nothing because the ASSERT macros need a void function. A failed one leaves the
        // lambda, not the test.
        std::function<void(const std::string& Def, const std::string& Other)> Plant;
        std::string Reason; // "" when it counts as the user's own copy
    } Cases[] = {
        {"a second name of another file", false,
         [](const std::string& Def, const std::string& Other) {
             ASSERT_EQ(::link(Other.c_str(), Def.c_str()), 0);
         },
         // With protected hard links only someone who may write the file can have linked it, as a snapshot.
         Protected == 1
             ? ""
             : "\"%def\" is a second name of another file, so it is no copy of yours: remove that name "
               "(the other keeps the file)"},
        {"another user's file", true,
         [](const std::string& Def, const std::string&) {
             WriteAll(Def, "private\n");
             ASSERT_EQ(::chown(Def.c_str(), 4321, 4321), 0);
         },
         "\"%def\" belongs to another user, so it is no copy of yours: ask its owner or an administrator to "
         "remove "
         "it"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        if (C.NeedsRoot && ::geteuid() != 0)
            continue; // only root can give a file to another user
        TempDir Here;
        const std::string Path = Here / "o.inc";
        const std::string Def = Here / "o.def";
        WriteAll(Path, Original);
        WriteAll(Here / "private", "private\n");
        C.Plant(Def, Here / "private");
        // Replace throws when the marker is missing, so an empty reason is swapped for a dummy
        // text containing it. The result is not used in that case.
        const std::string Reason = Replace(C.Reason.empty() ? "-%def" : C.Reason, "%def", Def);
        if (C.Reason.empty()) {
            EXPECT_EQ(RestoreError(Path), "restored");
        } else {
            EXPECT_EQ(RestoreError(Path), "Failed to restore the default options file.\r\n" + Reason);
            EXPECT_EQ(ReadAll(Path), Original);
        }
        // A restore that was accepted has put "private" text into the file, so the original is
        // written again before the save is tested.
        WriteAll(Path, Original);
        Session.Load(Path);
        Prompts.Log.clear();
        // Save succeeds in each case. Where the file counts as someone else's, it goes on without
        // a default copy, gives the reason in a message, and still makes the backup.
        EXPECT_EQ(SaveTicked(Path), "");
        if (C.Reason.empty())
            EXPECT_EQ(Prompts.Log, (std::vector<std::string>{Updated}));
        else
            EXPECT_EQ(Prompts.Log, (std::vector<std::string>{
                                       "Information: No default copy was made.\r\n" + Reason, Updated}));
        EXPECT_EQ(ReadAll(Def), "private\n");
        EXPECT_EQ(ReadAll(Path), Saved);
        EXPECT_EQ(ReadAll(Here / "o.bak"), Original);
    }
#endif
}

// Whatever stands at the path instead of a file is named, and the document stays as it was, for the
// window's load and for the tool's, which is given its groups.
TEST_F(SaveSequence, LoadOfWhatIsNoFileSaysWhatItIsAndChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "the pipe is a POSIX fifo; windows_file_tests refuses Windows pipes and devices";
#else
    TempDir Here;
    const std::string Loaded = Here / "a.inc";
    WriteAll(Loaded, Original);
    std::filesystem::create_directory(Here / "folder.inc");
    // Opening a pipe that has no writer for reading would normally block, so Load has to find out
    // what it is without hanging.
    ASSERT_EQ(::mkfifo((Here / "pipe.inc").c_str(), 0600), 0);
    const struct {
        const char* Name;
        const char* Says;
    } Cases[] = {
        {"missing.inc", "No such file"},
        {"folder.inc", "It is a folder, not a file"},
        {"pipe.inc", "It is not a regular file but a pipe, socket or device"},
    };
    // Both forms of Load go through the same checks, as each has to leave the document alone when
    // it fails.
    const std::function<void(const std::string&)> Loads[] = {
        [&](const std::string& Path) { Session.Load(Path); },
        [&](const std::string& Path) {
            Session.Load(Path, GroupSettings{{"Debugging Options"}, "---Memory"});
        },
    };
    for (const auto& Load : Loads) {
        Load(Loaded);
        std::vector<std::string> Groups;
        Registry.GetGroupNames(Groups);
        // Two empty lists would compare equal below and prove nothing.
        ASSERT_FALSE(Groups.empty());
        for (const auto& Case : Cases) {
            SCOPED_TRACE(Case.Name);
            const std::string Path = Here / Case.Name;
            try {
                Load(Path);
                ADD_FAILURE() << "loaded";
            } catch (const Exception& E) {
                EXPECT_EQ(E.what(), "Cannot open file \"" + Path + "\". " + Case.Says);
            }
            // The path, the text and the registered groups must all still be those of the file
            // loaded before, so the failure has to be found before any of them is replaced.
            EXPECT_EQ(Document.SourcePath(), Loaded);
            EXPECT_EQ(Document.LastKnownText(), Original);
            // A fresh vector, so that names from the earlier call cannot mix with these.
            std::vector<std::string> Now;
            Registry.GetGroupNames(Now);
            EXPECT_EQ(Now, Groups);
        }
    }
#endif
}

TEST_F(SaveSequence, TheLastPathIsRemembered) {
    TempDir Here;
    // Nothing is stored yet because this test has a settings folder of its own. The path used next
    // contains a space, which must survive being stored and read back.
    EXPECT_EQ(StoredLastPath(), "");
    RememberLastPath(Here / "a b.inc");
    EXPECT_EQ(StoredLastPath(), Here / "a b.inc");
}

} // namespace
