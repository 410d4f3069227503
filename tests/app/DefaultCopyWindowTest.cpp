#include "AppSupport.h"
#include "app/ChangesView.h"
#include "frames/OptionRowModel.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string Replace(std::string Text, const std::string& From, const std::string& To) {
    const std::size_t At = Text.find(From);
    if (At == std::string::npos)
        throw std::runtime_error("not in the text: " + From);
    return Text.replace(At, From.size(), To);
}

using Rows = std::vector<std::pair<int, int>>; // page, row

class DefaultCopyWindow : public ActiveWindowTest {
protected:
    std::string DefPath() const { return Dir / "CorvalaOptions.def"; }
    // The sample file with RoundToSixteen (page 1, row 1) on and BigSteps (page 1, row 3) and
    // ReportLeaksUnderDebugger (page 3, row 1) off.
    std::string FlippedCopy() const {
        std::string Text = ReadAll(FixturePath("SampleOptions.inc"));
        Text = Replace(Text, "{.$define RoundToSixteen}", "{$define RoundToSixteen}");
        Text = Replace(Text, "{$define BigSteps}", "{.$define BigSteps}");
        return Replace(Text, "  {$define ReportLeaksUnderDebugger}", "  {.$define ReportLeaksUnderDebugger}");
    }
    // The rows of every page that carry the mark, each page built for it.
    Rows Marked() const {
        Rows Found;
        for (int P = 1; P < Window->Inside().Pages->count(); ++P)
            for (int R = 0; R < Page(P).RowCount(); ++R)
                if (Page(P).Rows().index(R).data(OptionRowModel::FromDefaultRole).toBool())
                    Found.emplace_back(P, R);
        return Found;
    }
    QString ToolTip(int P, int R) const { return Page(P).Rows().index(R).data(Qt::ToolTipRole).toString(); }
    QAction* ResetItem(int P) const {
        for (QAction* Action : Page(P).Inside().Menu->actions())
            if (Action->text() == "Reset to &Default Copy")
                return Action;
        return nullptr;
    }
    // The popup opened on a row, as its items stand then; closed again.
    bool ResetOffered(int P, int R) {
        Window->Inside().Pages->setCurrentIndex(P);
        Page(P).SelectRow(R);
        QMenu* Menu = Page(P).Inside().Menu;
        Menu->popup(QPoint(0, 0));
        const bool Enabled = ResetItem(P) && ResetItem(P)->isEnabled();
        Menu->hide();
        return Enabled;
    }
    // The Changes view's lines as shown: headings alone, changes as group | option | change.
    std::vector<std::string> Listed() const {
        std::vector<std::string> Lines;
        const QTreeWidget* List = View()->Inside().List;
        for (int I = 0; I < List->topLevelItemCount(); ++I) {
            const QTreeWidgetItem* Item = List->topLevelItem(I);
            std::string Line = Item->text(0).toStdString();
            if (!Item->text(1).isEmpty())
                Line += " | " + Item->text(1).toStdString() + " | " + Item->text(2).toStdString();
            Lines.push_back(Line);
        }
        return Lines;
    }
    // The view, once Ctrl+D or the button made it.
    ChangesView* View() const {
        auto* Found = Window->findChild<ChangesView*>();
        if (!Found)
            throw std::runtime_error("no Changes view");
        return Found;
    }
    QPushButton* ChangesButton() const {
        for (QPushButton* Button : Window->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            if (Button->text() == "&Changes")
                return Button;
        throw std::runtime_error("no Changes button");
    }
    void SelectListed(const std::string& Option) {
        QTreeWidget* List = View()->Inside().List;
        const QList<QTreeWidgetItem*> Found =
            List->findItems(QString::fromStdString(Option), Qt::MatchExactly, 1);
        if (Found.isEmpty())
            throw std::runtime_error("not listed: " + Option);
        List->setCurrentItem(Found.front());
    }
};

// Only the user's own default copy is compared with; a row is marked while its check differs from it.
TEST_F(DefaultCopyWindow, RowsThatDifferFromTheirOwnDefaultCopyAreMarked) {
    const struct {
        const char* Label;
        bool NeedsRoot;
        std::function<void(const std::string& Def, const std::string& Copy)> Plant;
        Rows Expected;
    } Cases[] = {
        {"no default copy", false, [](const std::string&, const std::string&) {}, {}},
        {"the user's own",
         false,
         [](const std::string& Def, const std::string& Copy) { WriteAll(Def, Copy); },
         {{1, 1}, {1, 3}, {3, 1}}},
#ifndef _WIN32
        {"another user's",
         true,
         [](const std::string& Def, const std::string& Copy) {
             WriteAll(Def, Copy);
             ASSERT_EQ(::chown(Def.c_str(), 4321, 4321), 0);
         },
         {}},
        {"a link to a copy",
         false,
         [this](const std::string& Def, const std::string& Copy) {
             WriteAll(Dir / "elsewhere.def", Copy);
             ASSERT_EQ(::symlink((Dir / "elsewhere.def").c_str(), Def.c_str()), 0);
         },
         {}},
#endif
    };
    LeftOutOnWindows("another user's copy and a link: owners by chown() and links by symlink() are POSIX");
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        if (Case.NeedsRoot && !RunAsRoot())
            continue; // only root can give a file to another user
        std::filesystem::remove(DefPath());
        Case.Plant(DefPath(), FlippedCopy());
        OpenFixture();
        EXPECT_EQ(Marked(), Case.Expected);
        if (Case.Expected.empty())
            continue;
        EXPECT_EQ(ToolTip(1, 1), "Default copy: on");
        EXPECT_EQ(ToolTip(1, 3), "Default copy: off");
        EXPECT_EQ(ToolTip(1, 0), "") << "a row as in the default copy says nothing of it";
        // The mark follows the check: a row ticked as the copy has it loses it, another one gains it.
        Toggle(1, 1);
        Toggle(1, 0);
        EXPECT_EQ(Marked(), (Rows{{1, 0}, {1, 3}, {3, 1}}));
        EXPECT_EQ(ToolTip(1, 0), "Default copy: on");
        EXPECT_EQ(ToolTip(1, 1), "");
    }
}

// The first Save makes the default copy, after which the rows changed by it are marked; Load and F5
// compare with the copy beside the file they read.
TEST_F(DefaultCopyWindow, MarksFollowSaveLoadAndReload) {
    OpenFixture();
    Toggle(2, 2);
    ASSERT_EQ(Marked(), Rows{});
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(std::filesystem::exists(DefPath()));
    EXPECT_EQ(Marked(), (Rows{{2, 2}})) << "the copy holds the file as it was before the Save";

    const std::string Other = CopyFixture("Other.inc");
    WriteAll(Dir / "Other.def", FlippedCopy());
    Dialogs.OpenAnswers = {QString::fromStdString(Other)};
    Window->Inside().LoadAction->trigger();
    EXPECT_EQ(Marked(), (Rows{{1, 1}, {1, 3}, {3, 1}}));

    std::filesystem::remove(Dir / "Other.def");
    Press(Qt::Key_F5);
    EXPECT_EQ(Marked(), Rows{});
    EXPECT_EQ(ToolTip(1, 1), "");
}

// A Load that leaves no page leaves no trace of the last file's copy either: nothing is compared then.
TEST_F(DefaultCopyWindow, ALoadThatReadsNothingDropsTheLastFilesCopy) {
    WriteAll(DefPath(), FlippedCopy());
    OpenFixture();
    ASSERT_EQ(Marked(), (Rows{{1, 1}, {1, 3}, {3, 1}}));
    std::vector<std::string> Chosen{Dir / "Missing.inc"}; // passed over in silence
#ifndef _WIN32
    Chosen.push_back(Dir / "Pipe.inc"); // refused with a message
    ASSERT_EQ(::mkfifo(Chosen.back().c_str(), 0600), 0);
#endif
    for (const std::string& File : Chosen) {
        Dialogs.OpenAnswers = {QString::fromStdString(File)};
        Window->Inside().LoadAction->trigger();
        ASSERT_EQ(Window->Inside().Pages->count(), 1) << File;
        Press(Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(Listed(),
                  (std::vector<std::string>{"Not saved: none", "No options file loaded: Load opens one"}))
            << File;
        View()->hide();
    }
}

// Reset to Default Copy, offered for a marked row only, sets it as the copy has it in one step; its key
// does the same wherever the focus is in the window.
TEST_F(DefaultCopyWindow, ResetToDefaultCopyIsOneStepOfTheSelectedRow) {
    WriteAll(DefPath(), FlippedCopy());
    OpenFixture();
    const auto PressReset = [this] { Press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); };
    EXPECT_FALSE(ResetOffered(1, 0)) << "not for a row as the copy has it";
    PressReset();
    EXPECT_TRUE(Page(1).Item(0).Checked);
    EXPECT_FALSE(Window->Inside().UndoAction->isEnabled()) << "the key on such a row changes nothing";
    EXPECT_TRUE(ResetOffered(3, 1)) << "on a page built later too";
    ResetItem(3)->trigger();
    EXPECT_FALSE(Page(3).Item(1).Checked);
    EXPECT_EQ(Marked(), (Rows{{1, 1}, {1, 3}}));
    EXPECT_EQ(MarkedTabs(), std::vector<int>{3}) << "not saved yet";
    EXPECT_FALSE(ResetOffered(3, 1));

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Page(3).Item(1).Checked);
    EXPECT_EQ(Marked(), (Rows{{1, 1}, {1, 3}, {3, 1}}));
    EXPECT_TRUE(MarkedTabs().empty());
    EXPECT_FALSE(Window->Inside().UndoAction->isEnabled()) << "the reset was one step";

    Window->Inside().Pages->setCurrentIndex(1);
    Page(1).SelectRow(3);
    Window->Inside().Load->setFocus();
    PressReset();
    EXPECT_FALSE(Page(1).Item(3).Checked) << "by its key, the focus on a button";
    EXPECT_EQ(Marked(), (Rows{{1, 1}, {3, 1}}));
}

// Ctrl+D lists what is not saved and what differs from the default copy; a line shows its row or puts
// it back, each put back one step.
TEST_F(DefaultCopyWindow, ChangesViewListsJumpsToAndPutsBackRows) {
    WriteAll(DefPath(), FlippedCopy());
    OpenFixture();
    Toggle(2, 2);
    Toggle(1, 1); // as the default copy has it, so no longer different
    Press(Qt::Key_D, Qt::ControlModifier);
    ChangesView* View = this->View();
    ASSERT_TRUE(View->isVisible());
    ASSERT_NE(View->Selected(), nullptr) << "the first line is selected, ready for Enter";
    EXPECT_EQ(View->Selected()->Option, "RoundToSixteen");
    EXPECT_TRUE(View->Inside().GoTo->isEnabled());
    EXPECT_EQ(Listed(), (std::vector<std::string>{
                            "Not saved (2)",
                            "Miscellaneous | RoundToSixteen | off -> on",
                            "Debugging | TraceCalls | off -> on",
                            "Different from the default copy (3)",
                            "Miscellaneous | BigSteps | on (default copy: off)",
                            "Debugging | TraceCalls | on (default copy: off)",
                            "Memory Leak Reporting | ReportLeaksUnderDebugger | on (default copy: off)",
                        }));

    SelectListed("ReportLeaksUnderDebugger");
    View->Inside().GoTo->click();
    EXPECT_FALSE(View->isVisible());
    EXPECT_EQ(Window->Inside().Pages->currentIndex(), 3);
    EXPECT_EQ(Page(3).SelectedRow(), 1);
    EXPECT_EQ(QApplication::focusWidget(), Page(3).Inside().List);

    ChangesButton()->click();
    ASSERT_TRUE(View->isVisible());
    SelectListed("TraceCalls");
    View->Inside().PutBack->click();
    EXPECT_FALSE(Page(2).Item(2).Checked);
    SelectListed("BigSteps");
    View->Inside().PutBack->click();
    EXPECT_FALSE(Page(1).Item(3).Checked);
    EXPECT_EQ(Listed(), (std::vector<std::string>{
                            "Not saved (2)",
                            "Miscellaneous | RoundToSixteen | off -> on",
                            "Miscellaneous | BigSteps | on -> off",
                            "Different from the default copy (1)",
                            "Memory Leak Reporting | ReportLeaksUnderDebugger | on (default copy: off)",
                        }));
    Page(1).Inside().List->setFocus();
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Page(1).Item(3).Checked) << "the last put back undone alone";
    EXPECT_FALSE(Page(2).Item(2).Checked);
    EXPECT_EQ(Listed()[2], "Different from the default copy (2)") << "the open list follows";
}

// Without a default copy the view says why: no file is loaded, or the file has none yet. Restore's meaning
// and texts stay as they were.
TEST_F(DefaultCopyWindow, WithoutACopyTheViewSaysWhy) {
    const struct {
        const char* Label;
        bool Load;
        const char* Says;
    } Cases[] = {
        {"no file", false, "No options file loaded: Load opens one"},
        {"a file", true, "No default copy yet: the first Save makes it"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        if (Case.Load) {
            OpenFixture();
        } else {
            Open();
            QApplication::setActiveWindow(Window.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        }
        Press(Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(Listed(), (std::vector<std::string>{"Not saved: none", Case.Says}));
        EXPECT_FALSE(View()->Inside().GoTo->isEnabled());
        EXPECT_FALSE(View()->Inside().PutBack->isEnabled());
        EXPECT_EQ(Window->Inside().Restore->text(), "&Restore");
        EXPECT_EQ(Window->Inside().Restore->toolTip(), "Restore to the your original Corvala options file");
    }
}

} // namespace
