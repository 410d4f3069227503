/*
 * Drives the options window with keys, actions and file changes, and checks what assistive
 * technology gets from it: the tree of accessible interfaces, read directly, and the stream of
 * update events. A process-wide handler appends those events to the running test's log through a
 * pointer at namespace scope. Many tests bring the window to a known state, clear the log, act
 * once, and compare what was logged with the rows, tabs or field concerned. The log must be
 * cleared after the preparation, since selecting a row or moving the focus can send events too.
 */
#include "AppSupport.h"
#include "app/ChangedOnDiskBar.h"
#include "app/Find.h"
#include "frames/OptionRowModel.h"

#include <QAccessible>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <optional>

namespace {

// Target serves to compare identity; Heard keeps the words as text, so they can still be read
// after the interface has gone.
struct Recorded {
    QAccessible::Event Type;
    QAccessibleInterface* Target; // may be gone once its widget is
    // Tells that the checked state changed, not what it is now; tests read the new value from the
    // row.
    bool CheckedChanged;
    std::string Heard; // the target's role and name when the event came
};
// Qt takes a plain function as handler, which can't capture the fixture, so the log is reached
// through this pointer. It is null except between SetUp and TearDown.
std::vector<Recorded>* Events = nullptr;

void Record(QAccessibleEvent* Event) {
    if (!Events)
        return;
    // The type is tested first because the cast is valid for StateChanged events alone; the &&
    // keeps it from running on others.
    const bool Checked = Event->type() == QAccessible::StateChanged &&
                         static_cast<QAccessibleStateChangeEvent*>(Event)->changedStates().checked;
    QAccessibleInterface* Target = Event->accessibleInterface();
    std::string Heard;
    // An event without an interface is still logged, with an empty Heard. Otherwise the role
    // leads, as in "page tab Debugging", while a list row comes out as "other " and its name.
    if (Target)
        Heard = std::string(Target->role() == QAccessible::PageTab       ? "page tab "
                            : Target->role() == QAccessible::PageTabList ? "page tab list "
                                                                         : "other ") +
                Target->text(QAccessible::Name).toStdString();
    Events->push_back({Event->type(), Target, Checked, Heard});
}

// A window as assistive technology sees it: every update recorded as the bridge would receive it.
class Accessibility : public WindowTest {
protected:
    // The order matters: the log and the handler are in place before the window opens, so the log
    // already holds the events of opening when a test body starts.
    void SetUp() override {
        WindowTest::SetUp();
        // Qt sends updates only while a bridge listens: on an accessibility bus, which the test's script
        // starts.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            << "no accessibility bus; run through AccessibilityCheck.sh (platform "
            << QGuiApplication::platformName().toStdString() << ")";
        Events = &Log;
        QAccessible::installUpdateHandler(Record);
        // The window opens on a copy, so tests may change and save the file without touching the
        // fixture.
        StorePath(CopyFixture());
        Open();
    }
    void TearDown() override {
        // Events sent while the base tears down still find the handler and a live Log. The pointer
        // is cleared before the fixture, and Log with it, is destroyed.
        WindowTest::TearDown();
        QAccessible::installUpdateHandler(nullptr);
        Events = nullptr;
    }
    // Tests compare these pointers with logged targets, which works because Qt caches the
    // interface it made for an object.
    QAccessibleInterface* List() const {
        return QAccessible::queryAccessibleInterface(Page(1).Inside().List);
    }
    // A child's index is its row number; the first test checks that the two counts agree.
    QAccessibleInterface* Row(int Index) const { return List()->child(Index); }
    // The rows whose description was told changed, in the order heard.
    std::vector<QAccessibleInterface*> DescriptionChanges() const {
        // Repeats are kept, so comparing with a list of one row also proves that the row was not
        // announced twice.
        std::vector<QAccessibleInterface*> Targets;
        for (const Recorded& R : Log)
            if (R.Type == QAccessible::DescriptionChanged)
                Targets.push_back(R.Target);
        return Targets;
    }
    std::vector<QAccessibleInterface*> CheckedChanges() const {
        std::vector<QAccessibleInterface*> Targets;
        for (const Recorded& R : Log)
            if (R.CheckedChanged)
                Targets.push_back(R.Target);
        return Targets;
    }
    // What a screen reader follows: the focus events in order, by role and name.
    std::vector<std::string> Focused() const {
        // Uses the text taken at the time of the event, not the target, which may be gone by now.
        std::vector<std::string> Names;
        for (const Recorded& R : Log)
            if (R.Type == QAccessible::Focus)
                Names.push_back(R.Heard);
        return Names;
    }

    std::vector<Recorded> Log;
};

TEST_F(Accessibility, RowsAreCheckBoxesNamedAfterTheirOptions) {
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->role(), QAccessible::List);
    ASSERT_EQ(List()->childCount(), Page(1).RowCount());
    for (int I = 0; I < Page(1).RowCount(); ++I) {
        QAccessibleInterface* R = Row(I);
        EXPECT_EQ(R->role(), QAccessible::CheckBox);
        EXPECT_EQ(R->text(QAccessible::Name).toStdString(), Page(1).Item(I).Name);
        EXPECT_TRUE(R->state().checkable);
        EXPECT_EQ(R->state().checked, Page(1).Item(I).Checked) << I;
        EXPECT_EQ(R->parent(), List());
        EXPECT_EQ(List()->indexOfChild(R), I);
        // Both rect and childAt work in screen coordinates, so the centre of a row must lead back
        // to that same row.
        EXPECT_EQ(List()->childAt(R->rect().center().x(), R->rect().center().y()), R);
    }
    EXPECT_TRUE(Row(0)->state().selected);
}

TEST_F(Accessibility, SpaceSendsTheCheckedChangeOfItsRow) {
    SelectRow(Page(1).Inside().List, 1);
    const bool Before = Page(1).Item(1).Checked;
    Log.clear();
    QTest::keyClick(Page(1).Inside().List, Qt::Key_Space);
    EXPECT_NE(Page(1).Item(1).Checked, Before);
    // Exactly one event, for row 1: a second announcement or one from a neighbouring row would
    // fail here.
    EXPECT_EQ(CheckedChanges(), std::vector<QAccessibleInterface*>{Row(1)});
    EXPECT_EQ(Row(1)->state().checked, Page(1).Item(1).Checked);

    Log.clear();
    Page(1).Inside().CheckAll->trigger(); // only the rows that change are announced
    std::size_t WereOff = 0;
    for (int I = 0; I < Page(1).RowCount(); ++I)
        WereOff += Row(I)->state().checked ? 0 : 1;
    EXPECT_EQ(WereOff, 0u);
    // Holds only if some row was off before the first trigger. The second trigger finds every row
    // on and so must announce nothing.
    EXPECT_FALSE(CheckedChanges().empty());
    Log.clear();
    Page(1).Inside().CheckAll->trigger();
    EXPECT_TRUE(CheckedChanges().empty());
}

TEST_F(Accessibility, TheDefaultActionOfARowTicksItWithoutSelectingIt) {
    // Row 2 is used because row 0 is the selected one, so a selection that followed the action
    // would show.
    QAccessibleActionInterface* Actions = Row(2)->actionInterface();
    ASSERT_NE(Actions, nullptr);
    ASSERT_FALSE(Actions->actionNames().isEmpty());
    EXPECT_EQ(Actions->actionNames().front(), QAccessibleActionInterface::toggleAction());
    const bool Before = Page(1).Item(2).Checked;
    Log.clear();
    Actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_NE(Page(1).Item(2).Checked, Before);
    EXPECT_EQ(Page(1).SelectedRow(), 0) << "the selection stays";
    // Read before the second toggle, which would add another event to the log.
    EXPECT_EQ(CheckedChanges(), std::vector<QAccessibleInterface*>{Row(2)});
    Actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Page(1).Item(2).Checked, Before);
}

TEST_F(Accessibility, ListsAndDescriptionsAreNamedAfterTheirGroup) {
    const std::vector<std::string> Lists = {"Miscellaneous options", "Debugging options",
                                            "Memory Leak Reporting options", "Instruction Set options",
                                            "Memory Manager Sharing options"};
    for (int Page = 1; Page <= 5; ++Page) {
        // The loop variable hides the fixture's Page, hence this->. Pages count from 1 and Lists
        // from 0, so page 1 is compared with Lists[0].
        TfmBaseOption& Frame = this->Page(Page);
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(Frame.Inside().List)->text(QAccessible::Name).toStdString(),
            Lists[Page - 1]);
        QAccessibleInterface* Description = QAccessible::queryAccessibleInterface(Frame.Inside().Description);
        EXPECT_EQ(Description->text(QAccessible::Name), "Description");
        EXPECT_TRUE(Description->state().readOnly);
    }
}

TEST_F(Accessibility, TheFocusedTabIsTheOneAnnouncedAndItsUnsavedMarkIsHeard) {
    QWidget* TabRow = Window->Inside().Pages->tabRow();
    // No window manager here: the window is made active as Qt's widgets see it, which is what focus needs.
    QApplication::setActiveWindow(Window.get());
    // The focus starts on the list, so that going to the tab row is a real change that sends
    // events.
    Page(1).Inside().List->setFocus();
    Log.clear();
    TabRow->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(TabRow->hasFocus());
    QApplication::processEvents();
    ASSERT_FALSE(Focused().empty());
    // Only the last event is compared, because others may come before it on arrival; after the
    // Right key below the whole sequence must be one event.
    EXPECT_EQ(Focused().back(), "page tab Miscellaneous") << "arriving on the tabs names the tab, last";
    Log.clear();
    QTest::keyClick(TabRow, Qt::Key_Right);
    EXPECT_EQ(Focused(), std::vector<std::string>{"page tab Debugging"}) << "the new page's rows say nothing";
    Page(2).Inside().List->setFocus();
    Log.clear();
    // Down goes from row 0 to row 1, whose name is then expected.
    QTest::keyClick(Page(2).Inside().List, Qt::Key_Down);
    EXPECT_EQ(Focused(), std::vector<std::string>{"other " + Page(2).Item(1).Name})
        << "the focused list's rows do";
    TabRow->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* Tabs = QAccessible::queryAccessibleInterface(TabRow);
    // The hidden page keeps its place among the children, so child 2 is page 2, Debugging.
    EXPECT_EQ(Tabs->focusChild(), Tabs->child(2));

    Log.clear();
    Page(2).Inside().CheckNone->trigger();
    // Unticking rows sends events of its own, so the renaming is searched for rather than expected
    // alone.
    const auto Renamed = std::find_if(Log.begin(), Log.end(), [&](const Recorded& R) {
        return R.Type == QAccessible::NameChanged && R.Target == Tabs->child(2);
    });
    ASSERT_NE(Renamed, Log.end());
    EXPECT_EQ(Tabs->child(2)->text(QAccessible::Name), "Debugging, not saved");

    // The hidden raw-text page is never heard of, while the pages go and come back or when none is left.
    Log.clear();
    // The change made by CheckNone is still unsaved, so the reload asks about it and takes this
    // answer.
    Dialogs.YesNoAnswers = {true}; // drop the change
    Window->ReloadFromDisk();
    ASSERT_EQ(Window->Inside().Pages->currentIndex(), 2);
    Window->ClearOptionPages();
    QApplication::processEvents();
    for (const std::string& Name : Focused())
        EXPECT_EQ(Name.find("CorvalaOptions.inc"), std::string::npos) << Name;
    EXPECT_TRUE(Tabs->child(0)->state().invisible);
    EXPECT_FALSE(Tabs->child(0)->state().focused);
    EXPECT_EQ(TabRow->focusPolicy(), Qt::NoFocus) << "no Tab stop on a row without tabs";
}

TEST_F(Accessibility, APageChangeOrClosingTheFindBarNamesNoButton) {
    QApplication::setActiveWindow(Window.get());
    ASSERT_EQ(QApplication::focusWidget(), Page(1).Inside().List) << "the list has the keys from the start";
    const auto ListHeard = [this](int Index) {
        return "other " + Page(Index).Inside().List->accessibleName().toStdString();
    };
    // Starting from page 1, the keys lead to page 2, then 3, then back to 2, which is why closing
    // the find bar below expects the list of page 2. Each step must give one focus event, the
    // list's own.
    for (const auto& [Key, Modifiers] :
         {std::pair{Qt::Key_Tab, Qt::ControlModifier}, std::pair{Qt::Key_PageDown, Qt::ControlModifier},
          std::pair{Qt::Key_PageUp, Qt::ControlModifier}}) {
        Log.clear();
        QTest::keyClick(QApplication::focusWidget(), Key, Modifiers);
        const int Shown = Window->Inside().Pages->currentIndex();
        EXPECT_EQ(Focused(), std::vector<std::string>{ListHeard(Shown)}) << Key;
    }
    Window->Inside().Find->Open();
    Log.clear();
    QTest::keyClick(Window->Inside().Find->Inside().Field, Qt::Key_Escape);
    EXPECT_EQ(Focused(), std::vector<std::string>{ListHeard(2)});
}

// The find field keeps the focus, so what a search selected is told through the field itself.
TEST_F(Accessibility, FindTellsWhichRowItFoundWithoutTakingTheFocus) {
    QApplication::setActiveWindow(Window.get());
    Window->Inside().Find->Open();
    QLineEdit* Field = Window->Inside().Find->Inside().Field;
    ASSERT_TRUE(Field->hasFocus());
    Log.clear();
    // The letters are typed one by one and the search can tell something at each, so the log is
    // searched for any description change while the text is checked at the end.
    QTest::keyClicks(Field, "tracecalls");
    EXPECT_TRUE(Field->hasFocus());
    QAccessibleInterface* Heard = QAccessible::queryAccessibleInterface(Field);
    EXPECT_EQ(Heard->text(QAccessible::Description), "TraceCalls, Debugging, not checked, 1 of 1");
    EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [&](const Recorded& R) {
        return R.Type == QAccessible::DescriptionChanged && R.Target == Heard;
    }));
    QTest::keyClicks(Field, "x");
    EXPECT_EQ(Heard->text(QAccessible::Description), "No match");
}

// The line after a reload is heard as it appears: a notice, its words its name.
TEST_F(Accessibility, TheReloadLineIsHeardWhenTheFileWasReadAgain) {
    const std::string Path = Window->IncLocation();
    // A change written before the watcher exists would go unnoticed, so the test waits for it
    // first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->findChild<QFileSystemWatcher*>() != nullptr; }, 5000));
    Log.clear();
    WriteAll(Path, ReadAll(Path) + "{$define AddedByAnother}\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Buffer().LoadedText() == ReadAll(Path); }, 5000));
    QApplication::processEvents();
    // The reload may show and change other things as well; what counts is that a notification was
    // shown.
    const auto Heard = std::find_if(Log.begin(), Log.end(), [](const Recorded& R) {
        return R.Type == QAccessible::ObjectShow && R.Target && R.Target->role() == QAccessible::Notification;
    });
    ASSERT_NE(Heard, Log.end());
    EXPECT_EQ(Heard->Target->text(QAccessible::Name), ChangedOnDiskBar::ReloadedText);
}

// A row's description tells how it stands to the default copy, and a change of it is heard.
TEST_F(Accessibility, TheDifferenceFromTheDefaultCopyIsInTheRowsDescription) {
    const std::string Copy = ReadAll(FixturePath("SampleOptions.inc"));
    const std::string Flipped = "{$define RoundToSixteen}";
    // Replaces one line of the copy. The dotted form is one character longer, 25 against 24, so
    // the tail starts at Flipped.size() + 1 past the match.
    WriteAll(Dir / "CorvalaOptions.def",
             Copy.substr(0, Copy.find("{.$define RoundToSixteen}")) + Flipped +
                 Copy.substr(Copy.find("{.$define RoundToSixteen}") + Flipped.size() + 1));
    Window->ReloadFromDisk();
    ASSERT_EQ(Row(1)->text(QAccessible::Name), "RoundToSixteen");
    EXPECT_EQ(Row(1)->text(QAccessible::Description), "Default copy: on");
    EXPECT_EQ(Row(0)->text(QAccessible::Description), "");
    // Row 1 differed from the copy and comes to agree with it; row 0 agreed and comes to differ.
    // Each key press must announce its own row once.
    for (const int Index : {1, 0}) {
        SelectRow(Page(1).Inside().List, Index);
        Log.clear();
        QTest::keyClick(Page(1).Inside().List, Qt::Key_Space);
        EXPECT_EQ(DescriptionChanges(), std::vector<QAccessibleInterface*>{Row(Index)}) << Index;
    }
    EXPECT_EQ(Row(1)->text(QAccessible::Description), "not saved") << "now as the copy has it";
    EXPECT_EQ(Row(0)->text(QAccessible::Description), "not saved, Default copy: on");
}

// A reader that stops and starts again reads every row anew; what it hears after is only what changes then.
TEST_F(Accessibility, AReaderThatStartsAgainHearsOnlyTheDescriptionsThatChangeAfter) {
    SelectRow(Page(1).Inside().List, 1);
    QTest::keyClick(Page(1).Inside().List, Qt::Key_Space);
    ASSERT_EQ(Row(1)->text(QAccessible::Description), "not saved");
    // Switching off and on stands for the reader's restart, with row 1 already described as "not
    // saved".
    QAccessible::setActive(false);
    QAccessible::setActive(true);
    // A default copy that holds every row as it is now changes no description.
    std::vector<std::optional<bool>> AsNow;
    for (int I = 0; I < Page(1).RowCount(); ++I)
        AsNow.push_back(Page(1).Item(I).Checked);
    Log.clear();
    Page(1).Rows().SetDefaults(AsNow);
    EXPECT_TRUE(DescriptionChanges().empty());
    // Row 1 returns to its saved state but now differs from the defaults just set, so its
    // description changes once.
    QTest::keyClick(Page(1).Inside().List, Qt::Key_Space);
    EXPECT_EQ(DescriptionChanges(), std::vector<QAccessibleInterface*>{Row(1)});
}

TEST_F(Accessibility, TheHiddenPageAndTheDisabledPathAreNotOffered) {
    QAccessibleInterface* Tabs = QAccessible::queryAccessibleInterface(Window->Inside().Pages->tabRow());
    std::vector<std::string> Names;
    // The hidden page's tab is still counted as a child, so it is passed over by its invisible
    // state.
    for (int I = 0; I < Tabs->childCount(); ++I)
        if (!Tabs->child(I)->state().invisible)
            Names.push_back(Tabs->child(I)->text(QAccessible::Name).toStdString());
    EXPECT_EQ(Names, (std::vector<std::string>{"Miscellaneous", "Debugging", "Memory Leak Reporting",
                                               "Instruction Set", "Memory Manager Sharing"}));
    QAccessibleInterface* Path = QAccessible::queryAccessibleInterface(Window->Inside().FileField);
    EXPECT_FALSE(Path->state().editable);
    EXPECT_TRUE(Path->state().readOnly);
    EXPECT_TRUE(Path->state().disabled);
    EXPECT_EQ(Path->text(QAccessible::Value), Window->Inside().FileField->text());
}

} // namespace
