/*
 * Compares what the window shows as unsaved (bold rows, marked tabs, title) with the file on disk
 * while rows are toggled, saved, reloaded and loaded. Answers to the dialogs are queued before the
 * action that asks, and the dialog log is read afterwards. Files are also altered, removed or made
 * to fail behind the window's back, to see that marks go away only when the rows and the file
 * agree again. The last test looks at the drawn pixels themselves.
 */
#include "AppSupport.h"

#include "platform/FileIo.h"

#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QWindow>
#include <functional>

namespace {

class UnsavedChanges : public ActiveWindowTest {
protected:
    // Asks each row whether it differs from the file and returns (page, row) pairs, pages
    // ascending and rows ascending within a page; expected lists must be written in that order.
    std::vector<std::pair<int, int>> BoldRows() const {
        std::vector<std::pair<int, int>> Rows;
        for (int I = 1; I < Window->Inside().Pages->count(); ++I)
            for (int R = 0; R < Page(I).RowCount(); ++R)
                if (Page(I).Item(R).Modified())
                    Rows.emplace_back(I, R);
        return Rows;
    }
};

struct Step {
    const char* Label;
    std::function<void()> Do;
    std::vector<std::pair<int, int>> Bold;
    std::vector<int> Marked;
};

// Each step's rows, tabs and title, in one walk from toggling through Save, reload and Load.
TEST_F(UnsavedChanges, RowsTabsAndTitleFollowTheFileThroughToggleSaveAndReload) {
    OpenFixture();
    const std::string Other = CopyFixture("Other.inc");
    // Each entry starts from the state the one before it left, so the order matters and an entry
    // cannot be moved or dropped alone. Check None, for instance, gives rows 0 and 3 because those
    // two are the checked rows of page 1 at that point.
    const std::vector<Step> Steps = {
        {"nothing changed", [] {}, {}, {}},
        {"one row toggled", [this] { Toggle(2, 2); }, {{2, 2}}, {2}},
        {"a row on another tab", [this] { Toggle(5, 1); }, {{2, 2}, {5, 1}}, {2, 5}},
        {"toggled back to the file's state", [this] { Toggle(5, 1); }, {{2, 2}}, {2}},
        {"saved with Ctrl+S", [this] { Press(Qt::Key_S, Qt::ControlModifier); }, {}, {}},
        {"check none on the first tab",
         [this] { Page(1).Inside().CheckNone->trigger(); },
         {{1, 0}, {1, 3}},
         {1}},
        {"F5 answered No keeps them",
         [this] {
             Dialogs.YesNoAnswers = {false};
             Press(Qt::Key_F5);
         },
         {{1, 0}, {1, 3}},
         {1}},
        {"F5 answered Yes reads the file again",
         [this] {
             Dialogs.YesNoAnswers = {true};
             Press(Qt::Key_F5);
         },
         {},
         {}},
        {"toggled, then another file loaded",
         [&] {
             // The toggle is there so that Load meets an unsaved row; the empty lists that follow
             // show that the new file's rows start unmarked.
             Toggle(3, 0);
             Dialogs.OpenAnswers = {QString::fromStdString(Other)};
             Window->Inside().LoadAction->trigger();
         },
         {},
         {}},
    };
    for (const Step& S : Steps) {
        S.Do();
        EXPECT_EQ(BoldRows(), S.Bold) << S.Label;
        EXPECT_EQ(MarkedTabs(), S.Marked) << S.Label;
        EXPECT_EQ(Window->isWindowModified(), !S.Marked.empty()) << S.Label;
        // The title is read from the native window, where Qt has already turned the modified state
        // into the star; the expected value follows from Marked, so tabs and title cannot disagree
        // unnoticed.
        EXPECT_EQ(Window->windowHandle()->title(), S.Marked.empty() ? "Corvala Options" : "Corvala Options*")
            << S.Label;
    }
    EXPECT_EQ(Window->Inside().Pages->tabText(2), "Debugging"); // the caption itself never changes
    // Saved once, with the one toggled row; the reload asked once, with No as the default answer.
    EXPECT_NE(ReadAll(Path), Original);
    // The disabled form cannot match by accident: its dot stands between the brace and the dollar
    // sign.
    EXPECT_NE(ReadAll(Path).find("{$define TraceCalls}"), std::string::npos);
    EXPECT_EQ(Dialogs.YesDefaults, (std::vector<bool>{false, false}));
}

TEST_F(UnsavedChanges, ReloadKeepsTheTabAndRowAndAsksNothingWithoutChanges) {
    OpenFixture();
    Window->Inside().Pages->setCurrentIndex(3);
    Page(3).SelectRow(2);
    WriteAll(Path, ReadAll(Path).replace(ReadAll(Path).find("{.$define ReportLeaks}"), 21,
                                         "{$define ReportLeaks}"));
    Press(Qt::Key_F5);
    EXPECT_TRUE(Dialogs.Log.empty());
    EXPECT_EQ(Window->Inside().Pages->currentIndex(), 3);
    EXPECT_EQ(Page(3).SelectedRow(), 2);
    EXPECT_TRUE(Page(3).Item(0).Checked) << "read again from disk";
    EXPECT_TRUE(MarkedTabs().empty());
}

TEST_F(UnsavedChanges, ReloadOfAFileGoneSaysSoAndKeepsTheRows) {
    OpenFixture();
    Toggle(1, 1);
    std::filesystem::remove(Path);
    Dialogs.YesNoAnswers = {true};
    Press(Qt::Key_F5);
    // An ASSERT, because the next line reads the second log entry, which must exist. The question
    // comes first and the error box after the answer Yes.
    ASSERT_EQ(Dialogs.Kinds(), (std::vector<std::string>{"Warning", "ErrorBox"}));
    EXPECT_TRUE(Dialogs.Log[1].Text.contains("No such file"));
    EXPECT_EQ(MarkedTabs(), std::vector<int>{1});
    EXPECT_TRUE(Page(1).Item(1).Checked);
}

// A Save that does not reach the file leaves every mark where it was.
TEST_F(UnsavedChanges, RefusedOrFailedSaveKeepsTheMarks) {
    OpenFixture();
    Toggle(4, 0);
    WriteAll(Path, Original + "\r\n"); // changed by another program; the overwrite question is answered No
    Dialogs.YesNoAnswers = {false};
    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(MarkedTabs(), std::vector<int>{4});

    // With the old content back on disk there is no foreign change to ask about, so this Save gets
    // as far as the rename.
    WriteAll(Path, Original);
    // Returning true makes the step fail. Only the rename onto the options file is hit, the step
    // that would put the new content in place, so the old content must still be there afterwards.
    SetFileFaultHook(
        [&](FileStep Step, const std::string& File) { return Step == FileStep::Rename && File == Path; });
    Window->Inside().SaveAction->trigger();
    SetFileFaultHook(nullptr);
    EXPECT_EQ(Dialogs.Kinds().back(), "ErrorBox");
    EXPECT_EQ(ReadAll(Path), Original);
    EXPECT_EQ(MarkedTabs(), std::vector<int>{4});
    EXPECT_TRUE(Window->isWindowModified());

    // The same Save with the hook gone succeeds, which shows that the failed one left the window
    // able to try again.
    Window->Inside().SaveAction->trigger();
    EXPECT_TRUE(MarkedTabs().empty());
    EXPECT_FALSE(Window->isWindowModified());
}

// A row whose define line cannot be rewritten takes no toggle, so it never stops a Save of the others.
TEST_F(UnsavedChanges, RowsTheirLinesCannotTakeAreLeftAloneAndTheRestSaves) {
    OpenFixture();
    std::string Text = Original;
    // The counts 18 and 21 are the lengths of the two defines searched for; each keeps its text
    // except for a tab where the space was.
    Text.replace(Text.find("{$define BigSteps}"), 18, "{$define\tBigSteps}");
    Text.replace(Text.find("{.$define TraceCalls}"), 21, "{.$define\tTraceCalls}");
    WriteAll(Path, Text);
    Press(Qt::Key_F5);
    // With no space in the line, the row's name is the whole line up to its brace.
    ASSERT_EQ(Page(1).Item(3).Name, "{$define\tBigSteps");
    ASSERT_EQ(Page(2).Item(2).Name, "{.$define\tTraceCalls");
    Toggle(1, 3);
    Toggle(2, 2);
    // Toggling the whole page reaches row 2 as well, by another way than Toggle; row 0 flips while
    // row 2 must stay off.
    Page(2).Inside().ToggleSelection->trigger();
    EXPECT_TRUE(Page(1).Item(3).Checked);
    EXPECT_FALSE(Page(2).Item(0).Checked);
    EXPECT_FALSE(Page(2).Item(2).Checked);
    EXPECT_EQ(MarkedTabs(), std::vector<int>{2}) << "only the rows that could change";
    const QString Why = Page(1).Inside().List->model()->index(3, 0).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(Why.contains("define line")) << Why.toStdString();

    Window->Inside().SaveAction->trigger();
    EXPECT_EQ(Dialogs.Kinds(), (std::vector<std::string>{"Information", "Information"}));
    const std::string Saved = ReadAll(Path);
    EXPECT_NE(Saved.find("{$define\tBigSteps}"), std::string::npos);
    EXPECT_NE(Saved.find("{.$define\tTraceCalls}"), std::string::npos);
    // The other rows of page 2 were written although two lines of the file could not take a
    // change.
    EXPECT_NE(Saved, Text);
    EXPECT_TRUE(MarkedTabs().empty());
}

// The name part of a row as drawn, without the check box.
QImage RowText(TfmBaseOption& Frame, int Row) {
    QListView* List = Frame.Inside().List;
    // Painted at once, so that the picture does not show the row as it was before the last change.
    List->viewport()->repaint();
    const QRect Rect = List->visualRect(List->model()->index(Row, 0));
    return List->viewport()->grab(Rect.adjusted(40, 0, 0, 0)).toImage();
}

TEST_F(UnsavedChanges, ChangedRowNameIsDrawnBoldUntilItMatchesTheFileAgain) {
#ifdef _WIN32
    GTEST_SKIP() << "under wine the bold name is drawn with the same ink as the plain one; left for a real "
                    "Windows run";
#endif
    OpenFixture();
    TfmBaseOption& Frame = Page(1);
    // Moves the selection away from row 1, so that the pictures compared differ by the font and
    // not by a highlight.
    Frame.SelectRow(3);
    const QImage Plain = RowText(Frame, 1);
    Frame.Inside().List->model()->setData(Frame.Inside().List->model()->index(1, 0), Qt::Checked,
                                          Qt::CheckStateRole);
    const QImage Changed = RowText(Frame, 1);
    EXPECT_NE(Changed, Plain);
    // Bold ink is wider: more dark pixels than the plain name.
    const auto Ink = [](const QImage& Image) {
        // Counts pixels darker than middle grey; each comparison adds 0 or 1. This relies on dark
        // text over a light background.
        int Count = 0;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                Count += qGray(Image.pixel(X, Y)) < 128;
        return Count;
    };
    EXPECT_GT(Ink(Changed), Ink(Plain));
    Frame.Inside().List->model()->setData(Frame.Inside().List->model()->index(1, 0), Qt::Unchecked,
                                          Qt::CheckStateRole);
    EXPECT_EQ(RowText(Frame, 1), Plain);
}

} // namespace
