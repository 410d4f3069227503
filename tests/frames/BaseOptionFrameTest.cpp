#include "frames/BaseOptionFrame.h"
#include "FakeDialogs.h"
#include "WidgetSupport.h"
#include "frames/OptionRowModel.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

class FrameTest : public testing::Test {
protected:
    // The second value marks nesting, and only 1 means nested: Second is nested, Fourth with its 2
    // is not. First and Third are stored as on, so the rows start as on, off, on, off, off, which
    // the expected vectors below build on.
    void SetUp() override {
        Host.Options = {{"First", 0}, {"Second", 1}, {"Third", 0}, {"Fourth", 2}, {"Fifth", 0}};
        Host.Enabled = {"First", "Third"};
        // The height limits how many rows are in view, which the test with 500 rows relies on.
        Frame.resize(429, 209);
        Frame.SetGroupName("Debugging");
        Frame.show();
    }

    // Change Host before calling this. Running the pending events lets the list lay out and paint
    // its rows, so that their rectangles can be used for clicks.
    void Attach() {
        Frame.SetHost(&Host);
        QApplication::processEvents();
    }
    // Mouse events of an item view arrive at its viewport, while key events go to the list itself,
    // as in Key.
    QWidget* Viewport() const { return Frame.Inside().List->viewport(); }
    QRect Row(int Index) const {
        return Frame.Inside().List->visualRect(Frame.Inside().List->model()->index(Index, 0));
    }
    // Goes through Item, so a row that has not been read from the host yet is read here.
    std::vector<bool> Checks() const {
        std::vector<bool> Result;
        for (int R = 0; R < Frame.RowCount(); ++R)
            Result.push_back(Frame.Item(R).Checked);
        return Result;
    }
    // Sends the press without a release. sendEvent delivers at once, so the effect can be checked
    // as soon as this returns.
    void Key(int KeyCode) {
        QKeyEvent Press(QEvent::KeyPress, KeyCode, Qt::NoModifier, KeyCode == Qt::Key_Space ? " " : "");
        QApplication::sendEvent(Frame.Inside().List, &Press);
    }

    FakeDialogs Dialogs;
    FakeHost Host;
    // Declared after Host and so destroyed before it: the page keeps using the host it was given
    // by pointer.
    TfmBaseOption Frame;
};

TEST_F(FrameTest, SetHostFillsRowsOnceInHostOrder) {
    Attach();
    // The same host again must not load the rows a second time; a refill would show up as extra
    // entries in the call log.
    Frame.SetHost(&Host);
    ASSERT_EQ(Frame.RowCount(), 5);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false, true, false, false}));
    // A multiset ignores the order in which the rows were read but still counts a row that was
    // asked for twice.
    std::multiset<std::string> Asked(Host.Calls.begin(), Host.Calls.end());
    EXPECT_EQ(Asked, (std::multiset<std::string>{"GetGroupOptions Debugging", "IsOptionEnabled First",
                                                 "IsOptionEnabled Second nested", "IsOptionEnabled Third",
                                                 "IsOptionEnabled Fourth", "IsOptionEnabled Fifth"}))
        << "each row once";
    EXPECT_FALSE(Frame.Item(3).Nested) << "only the value 1 is nested";
    EXPECT_EQ(Frame.Inside().List->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(Frame.SelectedRow(), -1);
}

TEST_F(FrameTest, APageReadsTheRowsItShowsAndTheOthersWhenTheyAreUsed) {
    Host.Options.clear();
    // Every seventh row is nested, starting at 3. Row 451 is one of them, as 451 = 64 * 7 + 3.
    for (int I = 0; I < 500; ++I)
        Host.Options.push_back({"Option" + std::to_string(I), I % 7 == 3 ? 1 : 0});
    Host.Enabled = {"Option0", "Option400"};
    Host.Fixed = {"Option450"};
    Attach();
    // Matches the start of the call only, so calls for nested rows, which end in a further word,
    // count as well.
    const auto Read = [&] {
        return std::count_if(Host.Calls.begin(), Host.Calls.end(),
                             [](const std::string& Call) { return Call.starts_with("IsOptionEnabled"); });
    };
    ASSERT_EQ(Frame.RowCount(), 500);
    EXPECT_GT(Read(), 0);
    EXPECT_LT(Read(), 100) << "rows out of view wait";
    // A row that was not read cannot have been changed by the user, so this answer must not cause
    // any reading.
    EXPECT_FALSE(Frame.HasModifiedRows());
    EXPECT_LT(Read(), 100);
    EXPECT_TRUE(Frame.Item(400).Checked);
    EXPECT_TRUE(Frame.Item(451).Nested);
    EXPECT_EQ(Frame.Inside().List->model()->index(450, 0).data(OptionRowModel::FixedRole).toBool(), true);
    // Has to read the remaining rows before it can check them. Rows 400, 450 and 451 may have been
    // read above already and must not be asked for again, hence exactly 500.
    Frame.aCheckAllExecute();
    EXPECT_EQ(Read(), 500) << "each row once";
    const std::vector<bool> Now = Checks();
    EXPECT_EQ(std::count(Now.begin(), Now.end(), true), 499) << "the fixed row stays off";
    EXPECT_TRUE(Frame.HasModifiedRows());
}

TEST_F(FrameTest, NoHostGivesNoRowsAndNoDescription) {
    Frame.SetHost(nullptr);
    EXPECT_EQ(Frame.RowCount(), 0);
    // Rows can be loaded without a host; there is then no stored state to ask for, and the row
    // starts unchecked.
    Frame.LoadOptions({{"Loose", 1}});
    ASSERT_EQ(Frame.RowCount(), 1);
    EXPECT_FALSE(Frame.Item(0).Checked);
    Frame.SelectFirstOption();
    EXPECT_TRUE(Frame.Inside().Description->toPlainText().isEmpty());
}

TEST_F(FrameTest, SelectionShowsOnlyTheHostsDescription) {
    Attach();
    Frame.SelectFirstOption();
    EXPECT_EQ(Frame.SelectedRow(), 0);
    EXPECT_EQ(Frame.Inside().Description->toPlainText(), "About First.\nMore.");
    SelectRow(Frame.Inside().List, 3);
    EXPECT_EQ(Frame.Inside().Description->toPlainText(), "About Fourth.\nMore.");
    // From here the log shows only what the second SelectFirstOption causes. With row 3 already
    // selected it must do nothing: the selection stays and no description is fetched again.
    Host.Calls.clear();
    Frame.SelectFirstOption();
    EXPECT_EQ(Frame.SelectedRow(), 3);
    EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(FrameTest, NestedRowIsDescribedAsNested) {
    Attach();
    SelectRow(Frame.Inside().List, 1);
    EXPECT_EQ(Host.Calls.back(), "GetOptionDescription Second nested");
    SelectRow(Frame.Inside().List, 3);
    EXPECT_EQ(Host.Calls.back(), "GetOptionDescription Fourth");
}

// The page is built before any screen reader listens, as at most starts; one that comes later finds every
// row as it stands then.
TEST_F(FrameTest, AReaderThatStartsAfterThePageWasBuiltFindsEveryRow) {
    // This switch is shared by the whole process, so the test needs it off at the start and turns
    // it off again at the end.
    ASSERT_FALSE(QAccessible::isActive());
    Attach();
    SelectRow(Frame.Inside().List, 2);
    // Third is stored as on, so this leaves it off and unsaved, which is why its description below
    // reads "not saved".
    Key(Qt::Key_Space);
    QAccessible::setActive(true);
    QAccessibleInterface* List = QAccessible::queryAccessibleInterface(Frame.Inside().List);
    ASSERT_NE(List, nullptr);
    ASSERT_EQ(List->childCount(), Frame.RowCount());
    const std::vector<QString> Descriptions = {"", "nested", "not saved", "", ""};
    for (int I = 0; I < Frame.RowCount(); ++I) {
        QAccessibleInterface* Row = List->child(I);
        ASSERT_NE(Row, nullptr) << I;
        EXPECT_EQ(Row->text(QAccessible::Name).toStdString(), Frame.Item(I).Name);
        EXPECT_EQ(Row->state().checked, Frame.Item(I).Checked) << I;
        EXPECT_EQ(Row->text(QAccessible::Description), Descriptions[static_cast<std::size_t>(I)]) << I;
    }
    QAccessible::setActive(false);
}

TEST_F(FrameTest, HostFailingInAHandlerShowsTheErrorBoxAndNothingEscapes) {
    Attach();
    // The host fails inside the selection handler, called from Qt's own signal delivery. The
    // failure has to end there, in one error box, with the row still selected.
    Host.DescriptionFails = true;
    SelectRow(Frame.Inside().List, 2);
    EXPECT_EQ(Dialogs.Log,
              (std::vector<FakeDialogs::Shown>{{"ErrorBox", "The description cannot be read."}}));
    EXPECT_EQ(Frame.SelectedRow(), 2);
}

TEST_F(FrameTest, EmptyGroupKeepsTheMemo) {
    Host.Options.clear();
    Attach();
    // With no row to select, SelectFirstOption must leave this text alone instead of clearing it.
    Frame.Inside().Description->setPlainText("kept");
    Frame.SelectFirstOption();
    EXPECT_EQ(Frame.Inside().Description->toPlainText(), "kept");
}

// A click at X, in viewport pixels, on the given row, and whether it should flip that row's check.
struct ZoneCase {
    const char* Label;
    int Row;
    int X;
    bool Toggles;
};

class CheckBoxZone : public FrameTest, public testing::WithParamInterface<ZoneCase> {};

TEST_P(CheckBoxZone, PressAndReleaseOnTheSameRow) {
    Attach();
    const ZoneCase& Case = GetParam();
    const bool Before = Frame.Item(Case.Row).Checked;
    const int Y = Row(Case.Row).center().y();
    Click(Viewport(), {Case.X, Y}, {Case.X, Y});
    // Unequal booleans act as an exclusive or: row 0 starts on, so a toggling click expects true
    // != true, which is off, and any other click expects true != false, still on.
    EXPECT_EQ(Frame.Item(Case.Row).Checked, Before != Case.Toggles);
}

// The zone is 15 pixels wide: 0 to 14 on a plain row, and 20 to 34 on a nested one, which is
// indented by 20. The cases stand on the edges and one pixel outside them.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckBoxZone,
    testing::Values(ZoneCase{"PlainLeftEdge", 0, 0, true}, ZoneCase{"PlainRightEdge", 0, 14, true},
                    ZoneCase{"PlainPastTheBox", 0, 15, false}, ZoneCase{"NestedBeforeTheBox", 1, 19, false},
                    ZoneCase{"NestedLeftEdge", 1, 20, true}, ZoneCase{"NestedRightEdge", 1, 34, true},
                    ZoneCase{"NestedPastTheBox", 1, 35, false}, ZoneCase{"OnTheName", 0, 60, false}),
    [](const testing::TestParamInfo<ZoneCase>& Info) { return std::string(Info.param.Label); });

TEST_F(FrameTest, ReleaseMustBeOverThePressedRow) {
    Attach();
    // Both ends lie in a check box, but on different rows, so neither row may change.
    Click(Viewport(), {5, Row(0).center().y()}, {5, Row(2).center().y()});
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false, true, false, false}));
    // out of the zone along the same row is still the same row
    Click(Viewport(), {5, Row(2).center().y()}, {120, Row(2).center().y()});
    EXPECT_FALSE(Frame.Item(2).Checked);
    // a release without a new press toggles nothing
    SendMouse(Viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, {5, Row(2).center().y()});
    // The click before turned Third off, so a stray toggle here would turn it on again.
    EXPECT_FALSE(Frame.Item(2).Checked);
    Click(Viewport(), {5, Row(4).center().y()}, {5, Row(4).center().y()}, Qt::RightButton);
    EXPECT_FALSE(Frame.Item(4).Checked);
    // a press on the name selects without toggling
    Click(Viewport(), {60, Row(4).center().y()}, {60, Row(4).center().y()});
    EXPECT_EQ(Frame.SelectedRow(), 4);
    EXPECT_FALSE(Frame.Item(4).Checked);
}

TEST_F(FrameTest, SpaceTogglesOnlyTheSelectedRow) {
    Attach();
    // Nothing is selected yet, so the key has no row to act on.
    Key(Qt::Key_Space);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false, true, false, false}));
    SelectRow(Frame.Inside().List, 1);
    Key(Qt::Key_Space);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(Frame.SelectedRow(), 1);
    EXPECT_EQ(Frame.Inside().List->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(FrameTest, PopupCommands) {
    Attach();
    // Despite the name it inverts every row, not the selected one: no row is selected here, and
    // all five change.
    Frame.Inside().ToggleSelection->trigger();
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true, true}));
    Frame.Inside().CheckNone->trigger();
    EXPECT_EQ(Checks(), std::vector<bool>(5, false));
    Frame.Inside().CheckAll->trigger();
    EXPECT_EQ(Checks(), std::vector<bool>(5, true));
    const QList<QAction*> Items = Frame.Inside().Menu->actions();
    ASSERT_EQ(Items.size(), 4);
    EXPECT_EQ(Items[0]->text(), "&Toggle Selection");
    EXPECT_TRUE(Items[1]->isSeparator());
    EXPECT_EQ(Items[2]->text(), "Check &All");
    EXPECT_EQ(Items[3]->text(), "Check &None");
    // Collects the letter after each ampersand in lower case, here t, a and n; a shared one would
    // leave fewer than three.
    std::set<QChar> Mnemonics;
    for (const QAction* Item : Items)
        if (!Item->isSeparator())
            Mnemonics.insert(Item->text().at(Item->text().indexOf('&') + 1).toLower());
    EXPECT_EQ(Mnemonics.size(), 3u) << "no two items share a mnemonic";
    // rfind with position 0 tests only whether the call starts with that word.
    EXPECT_TRUE(std::all_of(Host.Calls.begin(), Host.Calls.end(), [](const std::string& Call) {
        return Call.rfind("SetOptionState", 0) != 0;
    })) << "toggling never writes";
}

// A command over many rows tells the host once, so that the host looks at the rows once per command;
// one that changes nothing does not tell it at all.
TEST_F(FrameTest, EachCommandReportsItsRowChangesOnce) {
    Attach();
    QSignalSpy Changed(&Frame, &TfmBaseOption::RowsChanged);
    // The order matters, since each command must find something to change. Inverting gives off,
    // on, off, on, on; Check All then turns on First and Third; Check None turns all five off.
    const std::pair<const char*, std::function<void()>> Commands[] = {
        {"toggle selection", [&] { Frame.Inside().ToggleSelection->trigger(); }},
        {"check all", [&] { Frame.Inside().CheckAll->trigger(); }},
        {"check none", [&] { Frame.Inside().CheckNone->trigger(); }},
        {"stored states read again",
         [&] {
             // The stored states now differ from those read at the start, so the reread has a
             // change to report.
             Host.Enabled = {"Second", "Fourth", "Fifth"};
             Frame.RereadStoredStates();
         }},
    };
    for (const auto& [Label, Run] : Commands) {
        Changed.clear();
        Run();
        EXPECT_EQ(Changed.count(), 1) << Label;
    }
    Changed.clear();
    // The count can stay at zero only if the reread above left the checks all off and renewed just
    // the stored side of the rows. Neither command then finds anything to change.
    Frame.Inside().CheckNone->trigger();
    Frame.RereadStoredStates();
    EXPECT_EQ(Changed.count(), 0);
}

TEST_F(FrameTest, MenuKeyOpensThePopup) {
    Attach();
    QContextMenuEvent Event(QContextMenuEvent::Keyboard, Row(0).center(),
                            Frame.Inside().List->mapToGlobal(Row(0).center()));
    // The menu has to open without waiting for a choice, or this call would not return while it is
    // shown.
    QApplication::sendEvent(Frame.Inside().List, &Event);
    EXPECT_TRUE(Frame.Inside().Menu->isVisible());
    // An open popup holds mouse and keyboard input, so it is closed before the test ends.
    Frame.Inside().Menu->hide();
}

} // namespace

namespace {

// Rows whose line cannot be rewritten: no toggle of any kind changes them, while the others go on.
TEST_F(FrameTest, FixedRowsAreLeftAloneByEveryToggleAndSayWhy) {
    Host.Fixed = {"First", "Fourth"}; // one on, one off
    Attach();
    const std::vector<bool> Start{true, false, true, false, false};
    // After is the state of all rows once the step has run. The steps share one page, so each
    // starts from the result of the step before it.
    struct Toggle {
        const char* Label;
        std::function<void()> Run;
        std::vector<bool> After;
    };
    // The first three steps must change nothing. Check All then skips Fourth, Check None skips
    // First, and inverting the remaining on, off, off, off, off changes just Second, Third and
    // Fifth.
    const Toggle Toggles[] = {
        {"Space on a fixed row", [&] { Key(Qt::Key_Space); }, Start},
        {"a click on a fixed row's box",
         [&] {
             Click(Viewport(), {5, Row(3).center().y()}, {5, Row(3).center().y()});
         },
         Start},
        {"the row's own toggle, as assistive technology asks",
         [&] {
             // Row 3 is off, so a model that accepted this request would show it as on.
             Frame.Inside().List->model()->setData(Frame.Inside().List->model()->index(3, 0), Qt::Checked,
                                                   Qt::CheckStateRole);
         },
         Start},
        {"Check All", [&] { Frame.Inside().CheckAll->trigger(); }, {true, true, true, false, true}},
        {"Check None", [&] { Frame.Inside().CheckNone->trigger(); }, {true, false, false, false, false}},
        {"Toggle Selection",
         [&] { Frame.Inside().ToggleSelection->trigger(); },
         {true, true, true, false, true}},
    };
    for (const Toggle& T : Toggles) {
        // Space acts on the selected row, so First, a fixed one, is selected before each step.
        SelectRow(Frame.Inside().List, 0);
        T.Run();
        EXPECT_EQ(Checks(), T.After) << T.Label;
    }
    EXPECT_FALSE(Frame.Item(0).Modified());
    EXPECT_FALSE(Frame.Item(3).Modified());

    QAbstractItemModel* Rows = Frame.Inside().List->model();
    for (int R = 0; R < Frame.RowCount(); ++R) {
        const bool Fixed = R == 0 || R == 3;
        EXPECT_EQ(Rows->index(R, 0).data(Qt::ToolTipRole).toString().contains("cannot be changed"), Fixed)
            << R;
        // A fixed row loses only its check flag; it stays selectable so that its description can
        // be shown.
        EXPECT_EQ(bool(Rows->flags(Rows->index(R, 0)) & Qt::ItemIsUserCheckable), !Fixed) << R;
        EXPECT_TRUE(Rows->flags(Rows->index(R, 0)) & Qt::ItemIsSelectable) << "its description is still read";
        // Heard as such, and offering no toggle to assistive technology.
        QAccessibleInterface* Heard = QAccessible::queryAccessibleInterface(Frame.Inside().List)->child(R);
        EXPECT_EQ(Heard->text(QAccessible::Description).contains("cannot be changed"), Fixed) << R;
        EXPECT_EQ(Heard->state().readOnly, Fixed) << R;
        EXPECT_EQ(
            Heard->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()),
            !Fixed)
            << R;
    }
}

} // namespace
