#include "AppSupport.h"
#include "platform/FileIo.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <functional>

namespace {

// Where the pages stand in the window: below the tab row, inside the frame.
QRect PageArea(const TfrmMain& Window) {
    const PageTabs* Tabs = Window.Inside().Pages;
    const auto* Stack = Tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return Stack ? QRect(Stack->mapTo(&Window, QPoint(0, 0)), Stack->size()) : QRect();
}

// What the window looked like at its first paint, and what came of commands given right after it, while
// the file was still to be read.
struct FirstPaint {
    bool Painted = false;
    bool Starting = false;
    int Tabs = -1;
    bool HintShown = true;
    QString Field;
    int Width = 0;
    QRect Area;
    std::size_t Dialogs = 0;
    bool StillStartingForCommands = false;
};

// Watches the window's first paint; its own timer goes before the window's, so the commands it gives
// come before the file is read.
class PaintWatch : public QObject {
public:
    PaintWatch(TfrmMain& Window, const FakeDialogs& Dialogs, std::function<void()> Commands)
        : Window(Window), In(Window.Inside()), Dialogs(Dialogs), Commands(std::move(Commands)) {
        Window.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() != QEvent::Paint || Seen.Painted)
            return false;
        Seen = {true,
                Window.IsStarting(),
                In.Pages->count() - 1,
                In.EmptyHint->isVisible(),
                In.FileField->text(),
                Window.width(),
                PageArea(Window),
                Dialogs.Log.size(),
                false};
        QTimer::singleShot(0, this, [this] {
            Seen.StillStartingForCommands = Window.IsStarting();
            Commands();
        });
        return false;
    }
    FirstPaint Seen;

private:
    TfrmMain& Window;
    const TfrmMain::Probe In; // taken before the paint, which should make nothing
    const FakeDialogs& Dialogs;
    std::function<void()> Commands;
};

class Start : public WindowTest {
protected:
    // Every file command, by action and by key, as a user might give them while the window comes up.
    void GiveCommands() {
        const TfrmMain::Probe In = Window->Inside();
        for (QAction* Action : {In.SaveAction, In.RestoreAction, In.LoadAction, In.UndoAction})
            Action->trigger();
        QWidget* Focus = Window->focusWidget() ? Window->focusWidget() : Window.get();
        for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_F5})
            QTest::keyClick(Focus, Key);
        QTest::keyClick(Focus, Qt::Key_S, Qt::ControlModifier);
        In.Save->click();
    }
};

// A file named at start, remembered or given, is read after the window's first paint: the frame comes
// first, with nothing in the page area that is not so and no command taken, and the window already as wide
// as its pages need. Then the pages are there with the keys on the shown list, and a file that cannot be
// read is told over the window.
TEST_F(Start, TheFrameIsPaintedBeforeTheFileIsReadAndTakesNoCommandMeanwhile) {
    struct Case {
        const char* Label;
        bool GiveFile;   // as the command line's argument; else the remembered file
        bool Unreadable; // the given file is missing, so the remembered one opens after the error
    };
    const Case Cases[] = {
        {"remembered", false, false},
        {"given", true, false},
        {"given but missing", true, true},
    };
    for (const Case& C : Cases) {
        const std::string Remembered = CopyFixture("Remembered.inc");
        const std::string Given = C.Unreadable ? std::string(Dir / "missing.inc") : CopyFixture("Given.inc");
        const std::string Shown = C.GiveFile ? Given : Remembered;
        StorePath(Remembered);
        Dialogs.Log.clear();
        Window = std::make_unique<TfrmMain>(nullptr, C.GiveFile ? std::optional(Given) : std::nullopt);
        PaintWatch Watch(*Window, Dialogs, [this] { GiveCommands(); });
        Window->show();
        WaitForStart(*Window);

        const FirstPaint& At = Watch.Seen;
        ASSERT_TRUE(At.Painted) << C.Label;
        EXPECT_TRUE(At.Starting) << C.Label;
        EXPECT_TRUE(At.StillStartingForCommands) << C.Label << ": the commands came too late to tell";
        EXPECT_EQ(At.Tabs, 0) << C.Label;
        EXPECT_FALSE(At.HintShown) << C.Label << ": no hint to load a file while one is read";
        EXPECT_EQ(At.Field, QString::fromStdString(Shown)) << C.Label;
        EXPECT_EQ(At.Dialogs, 0u) << C.Label << ": nothing is told before the window is there";

        EXPECT_FALSE(Window->IsStarting()) << C.Label;
        EXPECT_EQ(TabCaptions().size(), 5u) << C.Label;
        EXPECT_EQ(Window->width(), At.Width) << C.Label << ": the window grew once the pages came";
        EXPECT_EQ(PageArea(*Window), At.Area) << C.Label << ": the pages moved when the tabs came";
        EXPECT_EQ(Window->focusWidget(), Page(1).Inside().List) << C.Label;
        if (C.Unreadable) {
            ASSERT_EQ(Dialogs.Kinds(), std::vector<std::string>{"ErrorBox"}) << C.Label;
            EXPECT_EQ(Dialogs.ErrorBoxOverShownWindow, std::vector<bool>{true}) << C.Label;
            EXPECT_EQ(Window->IncLocation(), Remembered) << C.Label;
        } else {
            EXPECT_TRUE(Dialogs.Log.empty()) << C.Label << ": a command ran while the file was read";
            EXPECT_EQ(Window->IncLocation(), Shown) << C.Label;
        }
        // Neither the file nor its copies were written by any of the commands.
        EXPECT_EQ(ReadAll(Remembered), ReadAll(FixturePath("SampleOptions.inc"))) << C.Label;
        for (const char* Copy : {".bak", ".def"})
            EXPECT_FALSE(std::filesystem::exists(Dir / (std::string("Remembered") + Copy))) << C.Label;
        EXPECT_FALSE(Window->HasUnsavedChanges()) << C.Label;
        Window.reset();
        Dialogs.ErrorBoxOverShownWindow.clear();
    }
}

// The file read after the paint leaves no page: the hint that there is no file comes then, and the keys go
// to Load, over a page area as a window with no file to read has it.
TEST_F(Start, AFileThatCannotBeReadLeavesTheHintAndTheKeysOnLoad) {
    Open();
    const QRect NoFileArea = PageArea(*Window);
    ASSERT_FALSE(NoFileArea.isEmpty());
    Window.reset();
    const std::string File = CopyFixture();
    StorePath(File);
    SetFileFaultHook(
        [&](FileStep Step, const std::string& At) { return Step == FileStep::Read && At == File; });
    Window = std::make_unique<TfrmMain>();
    PaintWatch Watch(*Window, Dialogs, [] {});
    Window->show();
    WaitForStart(*Window);
    SetFileFaultHook(nullptr);
    EXPECT_FALSE(Watch.Seen.HintShown);
    ASSERT_EQ(Dialogs.Kinds(), std::vector<std::string>{"ErrorBox"});
    EXPECT_EQ(Dialogs.ErrorBoxOverShownWindow, std::vector<bool>{true});
    EXPECT_TRUE(Window->Inside().EmptyHint->isVisible());
    EXPECT_EQ(Window->Inside().EmptyHint->text(), "Load an options file to begin");
    EXPECT_EQ(Window->focusWidget(), Window->Inside().Load);
    // Only its height is asked: the window was widened for the listed groups' tabs.
    EXPECT_LT(NoFileArea.top(), Watch.Seen.Area.top())
        << "no room was kept for the tabs while the file was read";
    EXPECT_EQ(PageArea(*Window).top(), NoFileArea.top());
    EXPECT_EQ(PageArea(*Window).bottom(), NoFileArea.bottom());
}

// With thousands of listed groups the window is made as wide as the screen allows before the paint, as wide
// as it stays once every page is there, though not every tab was measured for it.
TEST_F(Start, ThousandsOfListedGroupsWidenTheWindowOnceBeforeThePaint) {
    std::string Settings = "[General]\npath=" + (Dir / "many.inc") + "\n[OptionName]\n";
    std::string Options;
    for (int G = 0; G < 3000; ++G) {
        const std::string Name = "G" + std::to_string(G) + " Options";
        Settings += Name + "=\n";
        Options += "{---" + Name + "---}\r\n{About it.}\r\n{$define Option" + std::to_string(G) + "}\r\n";
    }
    WriteAll(Dir / "many.inc", Options + "{---Option Grouping---}\r\n");
    std::filesystem::create_directories(SettingsFolder());
    WriteAll(SettingsFile(), Settings + "[Delimiter]\nText=---Option Grouping---\n");
    Window = std::make_unique<TfrmMain>();
    PaintWatch Watch(*Window, Dialogs, [] {});
    Window->show();
    WaitForStart(*Window);
    ASSERT_TRUE(Watch.Seen.Painted);
    EXPECT_EQ(TabCaptions().size(), 3000u);
    EXPECT_EQ(Window->width(), Watch.Seen.Width) << "the window grew once the pages came";
    EXPECT_EQ(Window->frameGeometry().width(), Window->screen()->availableGeometry().width());
}

// A file with fewer groups than the settings list leaves the window as wide as it opened, though its own
// tabs would fit a narrower one: a window that narrows by itself once it is on the screen moves the
// buttons the user may be reaching for.
TEST_F(Start, AFileWithFewerGroupsThanListedKeepsTheWidthTheWindowOpenedWith) {
    const std::string File = Dir / "two.inc";
    WriteAll(File, "{---Alpha Options---}\r\n{About it.}\r\n{$define OptionA}\r\n"
                   "{---Beta Options---}\r\n{About it.}\r\n{$define OptionB}\r\n{---Option Grouping---}\r\n");
    std::filesystem::create_directories(SettingsFolder());
    WriteAll(SettingsFile(),
             "[General]\npath=" + File +
                 "\n[OptionName]\nAlpha Options=\nBeta Options=\n"
                 "Listed Only, Not In The File Options=\nAlso Listed, Also Not In It Options=\n"
                 "A Third Listed Group Not In It Options=\n"
                 "[Delimiter]\nText=---Option Grouping---\n");
    Window = std::make_unique<TfrmMain>();
    const int Designed = Window->width();
    PaintWatch Watch(*Window, Dialogs, [] {});
    Window->show();
    WaitForStart(*Window);
    ASSERT_TRUE(Watch.Seen.Painted);
    ASSERT_EQ(TabCaptions(), (std::vector<std::string>{"Alpha", "Beta"}));
    const PageTabs& Tabs = *Window->Inside().Pages;
    EXPECT_GT(Watch.Seen.Width, Designed) << "the listed groups' tabs asked for no more room";
    EXPECT_LT(Tabs.wholeCaptionsWidth(), Tabs.width()) << "the file's own tabs need all the room";
    EXPECT_EQ(Window->width(), Watch.Seen.Width) << "the window changed its width once the pages came";
}

} // namespace
