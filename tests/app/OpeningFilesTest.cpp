/*
 * Drives the main window through its ways of taking an options file (named at start, dropped,
 * chosen with Load, read again) and checks which file ends up open, what the user is told and what
 * path the settings file keeps. A typical test stores a remembered path, makes files in a
 * temporary folder, opens one and then compares the window, the dialog log and the stored path.
 * The dialog log and the file fault hook are shared state, so loops over cases clear the log
 * between rounds and remove the hook before they return. The last tests check command line parsing
 * without a window.
 */
#include "AppSupport.h"

#include "app/CommandLine.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

class OpeningFiles : public ActiveWindowTest {
protected:
    // Cuts the value out of the first "path=" in the raw settings text, so the check does not lean
    // on the program's own reader. In "[General]\npath=/a.inc\n" the match is at 10 and the line
    // break at 21, which leaves 21 - 10 - 5 = 6 characters. Without a closing line break the count
    // is huge and substr stops at the end of the text. An empty result means no entry or an empty
    // one.
    std::string StoredPath() const {
        const std::string Text = ReadAll(SettingsFile());
        const std::size_t At = Text.find("path=");
        return At == std::string::npos ? "" : Text.substr(At + 5, Text.find('\n', At) - At - 5);
    }
    // The file is read after the window is shown, so the checks that follow must wait for the
    // start to finish. A window left from an earlier round is destroyed once the new one has been
    // made.
    void OpenWith(const std::string& File) {
        Window = std::make_unique<TfrmMain>(nullptr, File);
        Window->show();
        QApplication::processEvents();
        WaitForStart(*Window);
    }
    // Drags Urls over the window and drops them; false when the window refused the drag.
    bool Drop(const QList<QUrl>& Urls) {
        // The events keep a pointer to this object, so it has to outlive both of them; sendEvent
        // delivers at once, which makes a local enough.
        QMimeData Data;
        Data.setUrls(Urls);
        const QPoint At = Window->rect().center();
        QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &Enter);
        // A refused drag gets no drop, as on a real desktop. True therefore means that the drop
        // was delivered, not that a file was loaded: a missing file or a No to the question still
        // gives true.
        if (!Enter.isAccepted())
            return false;
        QDropEvent DropHere(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &DropHere);
        QApplication::processEvents();
        return true;
    }
};

TEST_F(OpeningFiles, FileArgumentIsOpenedInsteadOfTheRememberedOneAndRemembered) {
    StorePath(CopyFixture("Remembered.inc"));
    std::string Text = ReadAll(FixturePath("SampleOptions.inc"));
    // The 21 characters replaced are the whole directive with its dot. The given file thus differs
    // from the remembered one in this option, and the Checked test below can tell which of the two
    // was read.
    Text.replace(Text.find("{.$define TraceCalls}"), 21, "{$define TraceCalls}");
    WriteAll(Dir / "Given.inc", Text);
    OpenWith(Dir / "Given.inc");
    EXPECT_TRUE(Dialogs.Log.empty());
    EXPECT_EQ(Window->IncLocation(), Dir / "Given.inc");
    EXPECT_TRUE(Page(2).Item(2).Checked);
    EXPECT_EQ(StoredPath(), Dir / "Given.inc");
}

// Make puts the bad file in place and returns its path; Says is a part of the message expected for
// it.
struct BadFile {
    const char* Label;
    std::function<std::string(const TempDir&)> Make;
    const char* Says;
};

TEST_F(OpeningFiles, MissingFolderOrUnreadableArgumentIsReportedAndTheRememberedFileOpens) {
    const std::string Remembered = CopyFixture("Remembered.inc");
    const BadFile Cases[] = {
        {"missing", [](const TempDir& D) { return D / "none.inc"; }, "No such file"},
        {"a folder",
         [](const TempDir& D) {
             std::filesystem::create_directory(D / "folder.inc");
             return D / "folder.inc";
         },
         "folder"},
        {"unreadable",
         [](const TempDir& D) {
             WriteAll(D / "locked.inc", "{$define X}\r\n");
             // The hook outlives this lambda, so it holds its own copy of the path. Returning true
             // makes the step fail, here just for reads of this one file; the remembered file must
             // still be readable.
             SetFileFaultHook([File = D / "locked.inc"](FileStep Step, const std::string& Path) {
                 return Step == FileStep::Read && Path == File;
             });
             return D / "locked.inc";
         },
         "Cannot open file"},
#ifndef _WIN32
        {"a pipe",
         [](const TempDir& D) {
             ::mkfifo((D / "pipe.inc").c_str(), 0600);
             // Opening a fifo for reading blocks until a writer comes, so a plain open of this
             // path would hang the test instead of failing it.
             return D / "pipe.inc";
         },
         "not a regular file but a pipe"},
#endif
    };
    LeftOutOnWindows("the pipe case: fifos are POSIX");
    for (const BadFile& Case : Cases) {
        // Stored anew in each round, so that a bad path kept by one case cannot pass for the
        // remembered path of the next.
        StorePath(Remembered);
        Dialogs.Log.clear();
        const std::string Bad = Case.Make(Dir);
        OpenWith(Bad);
        // Removed before the assertions, because a failing ASSERT leaves the test at once and the
        // hook would stay set.
        SetFileFaultHook(nullptr);
        // The log must hold exactly one entry, which also makes Log[0] below valid.
        ASSERT_EQ(Dialogs.Kinds(), std::vector<std::string>{"ErrorBox"}) << Case.Label;
        EXPECT_TRUE(Dialogs.Log[0].Text.contains(QString::fromStdString(Bad))) << Case.Label;
        EXPECT_TRUE(Dialogs.Log[0].Text.contains(Case.Says)) << Case.Label;
        EXPECT_EQ(Window->IncLocation(), Remembered) << Case.Label;
        EXPECT_EQ(TabCaptions().size(), 5u) << Case.Label;
        EXPECT_EQ(StoredPath(), Remembered) << Case.Label;
    }
}

TEST_F(OpeningFiles, OneDroppedFileIsLoadedAndRememberedOthersAreRefused) {
    OpenFixture();
    const std::string Other = CopyFixture("Dropped.inc");
    // Two files are refused as a whole, even though each would be accepted alone; a web address is
    // refused as well. Both are turned down while dragging, so the open file stays.
    EXPECT_FALSE(Drop({QUrl::fromLocalFile(QString::fromStdString(Other)),
                       QUrl::fromLocalFile(QString::fromStdString(Path))}));
    EXPECT_FALSE(Drop({QUrl("https://example.org/options.inc")}));
    EXPECT_EQ(Window->IncLocation(), Path);

    ASSERT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(Other))}));
    EXPECT_EQ(Window->IncLocation(), Other);
    EXPECT_EQ(StoredPath(), Other);
    EXPECT_EQ(TabCaptions().size(), 5u);

    // Whether the file exists is not checked during the drag: the drop is accepted and the failure
    // comes as an error box when the file is read.
    ASSERT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(Dir / "gone.inc"))}));
    ASSERT_EQ(Dialogs.Kinds(), std::vector<std::string>{"ErrorBox"});
    EXPECT_EQ(Window->IncLocation(), Other) << "a failed drop keeps the open file";
    EXPECT_EQ(TabCaptions().size(), 5u);
}

// A path the settings file cannot hold opens all the same and is shown; the settings file keeps the path
// it had, and the user is told once the window is there. Named at start it meets a settings file without
// a group list, which gets the defaults written.
TEST_F(OpeningFiles, PathWithALineBreakOpensButIsNotRemembered) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names cannot hold a line break";
#endif
    const std::string Remembered = CopyFixture("Remembered.inc");
    const std::string Odd = CopyFixture("two\nlines.inc");
    // The lambdas run later, in the loop, and each sets up its own window. An ASSERT in one of
    // them leaves that lambda alone; the checks in the loop still run.
    const std::pair<const char*, std::function<void()>> Ways[] = {
        {"named at start",
         [&] {
             Window = std::make_unique<TfrmMain>(nullptr, Odd);
             EXPECT_TRUE(Dialogs.Log.empty()) << "told before the window is shown";
             Window->show();
             QApplication::processEvents();
             WaitForStart(*Window);
         }},
        {"dropped",
         [&] {
             Open();
             ASSERT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(Odd))}));
         }},
        {"chosen with Load",
         [&] {
             Open();
             Dialogs.OpenAnswers = {QString::fromStdString(Odd)};
             Window->Inside().LoadAction->trigger();
         }},
    };
    const std::vector<FakeDialogs::Shown> Told{
        {"Information", "The path of this file cannot be kept in the settings file, so the file will not be "
                        "opened at the next start"}};
    for (const auto& [Label, Opened] : Ways) {
        StorePath(Remembered);
        Dialogs.Log.clear();
        Opened();
        // Load logs its file dialog first. That entry is dropped so that all three ways compare
        // with the same message; a log with nothing but "Open" is left as it is and fails the
        // comparison.
        if (Dialogs.Log.size() > 1 && Dialogs.Log[0].Kind == "Open")
            Dialogs.Log.erase(Dialogs.Log.begin());
        EXPECT_EQ(Dialogs.Log, Told) << Label;
        EXPECT_EQ(Window->IncLocation(), Odd) << Label;
        EXPECT_EQ(Window->Inside().FileField->text(), QString::fromStdString(Odd)) << Label;
        EXPECT_EQ(TabCaptions().size(), 5u) << Label;
        EXPECT_EQ(Window->Buffer().LoadedText(), ReadAll(Odd)) << Label;
        EXPECT_EQ(StoredPath(), Remembered) << Label;
        // Looks for the part after the line break. A path written as it is would leave "lines.inc"
        // on a line of its own, which StoredPath would not see.
        EXPECT_EQ(ReadAll(SettingsFile()).find("lines.inc"), std::string::npos) << Label;
        // The window goes before the next round stores its path, so each way starts from a new
        // one.
        Window.reset();
    }
}

// Opening a file reads it once, whichever way it is opened.
TEST_F(OpeningFiles, FileIsReadOnceWhenOpened) {
    const std::string File = CopyFixture("Given.inc");
    int Reads = 0;
    SetFileFaultHook([&](FileStep Step, const std::string& Read) {
        // Adds 1 for a read of this file and 0 for other steps or paths. The hook returns false
        // throughout, so it counts without making anything fail.
        Reads += Step == FileStep::Read && Read == File;
        return false;
    });
    // The order matters: the first entry makes the window that the other three use.
    const std::pair<const char*, std::function<void()>> Ways[] = {
        {"named at start", [&] { OpenWith(File); }},
        {"dropped", [&] { ASSERT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(File))})); }},
        {"read again", [&] { Window->ReloadFromDisk(); }},
        {"chosen with Load",
         [&] {
             Dialogs.OpenAnswers = {QString::fromStdString(File)};
             Window->Inside().LoadAction->trigger();
         }},
    };
    for (const auto& [Label, Open] : Ways) {
        Reads = 0;
        Open();
        EXPECT_EQ(Reads, 1) << Label;
        EXPECT_EQ(TabCaptions().size(), 5u) << Label;
    }
    // The hook refers to the local counter and path, so it must be gone before the test returns.
    SetFileFaultHook(nullptr);
    EXPECT_TRUE(Dialogs.Log.size() == 1 && Dialogs.Log[0].Kind == "Open");
}

// A drop replaces the rows as Load does, but asks first when some are changed; No keeps them.
TEST_F(OpeningFiles, DropOverChangedRowsAsksFirst) {
    OpenFixture();
    const std::string Other = CopyFixture("Dropped.inc");
    const QUrl OtherUrl = QUrl::fromLocalFile(QString::fromStdString(Other));
    // Space toggles the row and so leaves an unsaved change for the drop to ask about.
    Page(1).SelectRow(0);
    QTest::keyClick(Page(1).Inside().List, Qt::Key_Space);

    Dialogs.YesNoAnswers = {false};
    ASSERT_TRUE(Drop({OtherUrl}));
    ASSERT_EQ(Dialogs.Kinds(), std::vector<std::string>{"Warning"});
    EXPECT_EQ(Dialogs.Log[0].Text, "Your changes have not been saved.\r\n\r\nDo you want to open \"" +
                                       QString::fromStdString(Other) + "\" and drop them?");
    // No is the default answer, so a hasty Enter does not lose the changes.
    EXPECT_EQ(Dialogs.YesDefaults, std::vector<bool>{false});
    EXPECT_EQ(Window->IncLocation(), Path);
    EXPECT_EQ(StoredPath(), Path);
    EXPECT_TRUE(Page(1).Item(0).Modified());

    Dialogs.YesNoAnswers = {true};
    ASSERT_TRUE(Drop({OtherUrl}));
    EXPECT_EQ(Window->IncLocation(), Other);
    EXPECT_EQ(StoredPath(), Other);
    EXPECT_FALSE(Window->isWindowModified());

    // Unchanged rows go without a question.
    Dialogs.Log.clear();
    ASSERT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(Path))}));
    EXPECT_TRUE(Dialogs.Log.empty());
    EXPECT_EQ(Window->IncLocation(), Path);
}

// The dropped file's name reaches the file system as the bytes it has, UTF-8 or not.
TEST_F(OpeningFiles, DroppedFileWhoseNameIsNotUtf8Opens) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are UTF-16, so every name is text; "
                    "WindowsFiles.PathsBeyondTheAnsiCodePageKeepTheirNames has names beyond the code page";
#endif
    OpenFixture();
    // The byte E9 followed by a dot is not valid UTF-8, so this name cannot be carried as text
    // without loss.
    const std::string Latin1 = CopyFixture("caf\xe9.inc");
    // Percent encoding carries the raw byte through the URL as "caf%E9.inc"; the slashes are left
    // alone so that the path keeps its parts.
    const QByteArray Bytes = QByteArray::fromStdString(Latin1).toPercentEncoding("/");
    ASSERT_TRUE(Drop({QUrl::fromEncoded("file://" + Bytes)}));
    EXPECT_TRUE(Dialogs.Log.empty());
    EXPECT_EQ(Window->IncLocation(), Latin1);
    EXPECT_EQ(StoredPath(), Latin1);
    EXPECT_EQ(TabCaptions().size(), 5u);
}

// Each shortcut runs what its button runs, and its button's tooltip tells it.
TEST_F(OpeningFiles, ShortcutsRunTheirActions) {
    OpenFixture();
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Shows;
        QPushButton* Button;
        const char* InTip;
    } Cases[] = {
        {Qt::Key_S, Qt::ControlModifier, "Information", Window->Inside().Save, "(Ctrl+S)"},
        {Qt::Key_O, Qt::ControlModifier, "Open", Window->Inside().Load, "(Ctrl+O)"},
        {Qt::Key_F1, Qt::NoModifier, "Error", Window->Inside().Help,
         "(F1)"}, // no help file beside the test program
    };
    for (const auto& Case : Cases) {
        Dialogs.Log.clear();
        Press(Case.Key, Case.Modifiers);
        // Guards front() below, which must not be called on an empty log.
        ASSERT_FALSE(Dialogs.Log.empty()) << Case.Shows;
        EXPECT_EQ(Dialogs.Log.front().Kind, Case.Shows);
        EXPECT_TRUE(Case.Button->toolTip().endsWith(Case.InTip)) << Case.Button->toolTip().toStdString();
    }
}

// One command line and its expected result. File is what the parser should report, with nullopt
// for no file at all, which differs from an empty name.
struct LineCase {
    const char* Label;
    std::vector<std::string> Arguments;
    CommandLine::Action What;
    std::optional<std::string> File;
};

TEST(CommandLineTest, ArgumentsTable) {
    using A = CommandLine::Action;
    const LineCase Cases[] = {
        {"nothing", {}, A::Run, std::nullopt},
        {"a file", {"my.inc"}, A::Run, "my.inc"},
        {"help wins", {"my.inc", "--help"}, A::Help, std::nullopt},
        {"short help", {"-h"}, A::Help, std::nullopt},
        {"version", {"--version"}, A::Version, std::nullopt},
        {"a file after --", {"--", "-odd.inc"}, A::Run, "-odd.inc"},
        {"help after -- is a file", {"--", "--help"}, A::Run, "--help"},
        {"unknown option", {"--frobnicate"}, A::Fail, std::nullopt},
        {"two files", {"a.inc", "b.inc"}, A::Fail, "a.inc"},
        {"empty name", {""}, A::Fail, std::nullopt},
        {"a lone dash is a file name", {"-"}, A::Run, "-"},
    };
    for (const LineCase& Case : Cases) {
        const CommandLine Line = ParseCommandLine(Case.Arguments);
        EXPECT_EQ(Line.What, Case.What) << Case.Label;
        EXPECT_EQ(Line.File, Case.File) << Case.Label;
        // An error text is expected exactly when the action is Fail. In the "two files" row the
        // parse fails but File still holds the first name, "a.inc".
        EXPECT_EQ(Line.Error.empty(), Case.What != A::Fail) << Case.Label;
    }
}

TEST(CommandLineTest, RelativeFileIsMadeAbsoluteWithoutDotParts) {
    const std::string Here = std::filesystem::current_path().string();
    // The single dots go: started in /work, "./sub/./my.inc" becomes "/work/sub/my.inc".
    EXPECT_EQ(AbsolutePath("./sub/./my.inc"), Here + SystemPath("/sub/my.inc"));
#ifdef _WIN32
    // Windows drops ".." by the name alone, and a path from the root is on the working folder's drive.
    EXPECT_EQ(AbsolutePath("C:/abs/../my.inc"), "C:\\my.inc");
    EXPECT_EQ(AbsolutePath("\\abs\\my.inc"), Here.substr(0, 2) + "\\abs\\my.inc");
#else
    // The ".." stays, because /abs may be a symbolic link, and then its parent is not the root.
    EXPECT_EQ(AbsolutePath("/abs/../my.inc"), "/abs/../my.inc");
#endif
}

} // namespace
