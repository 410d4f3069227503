#include "AppSupport.h"

#include "app/Find.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

using Place = std::pair<int, int>; // page, row

class Find : public ActiveWindowTest {
protected:
    Place Shown() const {
        const int Index = Window->Inside().Pages->currentIndex();
        return {Index, Page(Index).SelectedRow()};
    }
    QString Status() const { return Window->Inside().Find->Inside().Status->text(); }
};

struct Key {
    int Code;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

struct FindCase {
    const char* Label;
    const char* Text;
    std::vector<Key> Keys;       // after typing the text
    std::vector<Place> Expected; // after typing, then after each key
    const char* LastStatus;
};

// "allocator" is in two descriptions and two names, on three tabs.
const FindCase FindCases[] = {
    {"forward across tabs, wrapping",
     "allocator",
     {{Qt::Key_F3}, {Qt::Key_Return}, {Qt::Key_F3}, {Qt::Key_Enter}},
     {{1, 0}, {2, 2}, {5, 0}, {5, 2}, {1, 0}},
     "1 of 4"},
    {"backward wraps to the last match",
     "ALLOCATOR",
     {{Qt::Key_F3, Qt::ShiftModifier}, {Qt::Key_F3, Qt::ShiftModifier}, {Qt::Key_Return, Qt::ShiftModifier}},
     {{1, 0}, {5, 2}, {5, 0}, {2, 2}},
     "2 of 4"},
    {"name only, nested rows", "leaks", {{Qt::Key_F3}, {Qt::Key_F3}}, {{3, 0}, {3, 1}, {3, 2}}, "3 of 3"},
    {"text of a description's second line", "vector code", {{Qt::Key_F3}}, {{1, 1}, {1, 1}}, "1 of 1"},
    {"no match leaves the selection", "zebra", {{Qt::Key_F3}}, {{1, 0}, {1, 0}}, "No match"},
};

TEST_F(Find, TypingFindsTheFirstMatchAndF3EnterAndShiftF3CycleAcrossTabs) {
    OpenFixture();
    for (const FindCase& Case : FindCases) {
        Window->Inside().Pages->setCurrentIndex(1);
        Page(1).SelectRow(0);
        Press(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(Window->Inside().Find->isVisible()) << Case.Label;
        ASSERT_EQ(QApplication::focusWidget(), Window->Inside().Find->Inside().Field) << Case.Label;
        QTest::keyClicks(Window->Inside().Find->Inside().Field, Case.Text); // replaces the selected old text
        std::vector<Place> Seen{Shown()};
        for (const Key& K : Case.Keys) {
            Press(K.Code, K.Modifiers);
            Seen.push_back(Shown());
        }
        EXPECT_EQ(Seen, Case.Expected) << Case.Label;
        EXPECT_EQ(Status(), Case.LastStatus) << Case.Label;
        EXPECT_EQ(QApplication::focusWidget(), Window->Inside().Find->Inside().Field) << Case.Label;
    }
    // No case lands on page 4, and the search reads the document, not the pages.
    EXPECT_EQ(Window->BuiltFrameOfPage(4), nullptr);
    // Enter in the bar found; it never reached the window's Save.
    EXPECT_TRUE(Dialogs.Log.empty());
    EXPECT_EQ(ReadAll(Path), Original);
    EXPECT_TRUE(Window->isVisible());
}

// The bar is made by the first key that asks for it, in its place between the buttons and next in the tab
// order after the page, and Esc before then still closes the window.
TEST_F(Find, BarIsMadeWhenFirstAskedFor) {
    for (const Key& Opening : {Key{Qt::Key_F, Qt::ControlModifier}, Key{Qt::Key_F3}}) {
        OpenFixture();
        ASSERT_EQ(Window->findChild<FindBar*>(), nullptr);
        Press(Opening.Code, Opening.Modifiers);
        const FindBar* Bar = Window->findChild<FindBar*>();
        ASSERT_NE(Bar, nullptr);
        EXPECT_TRUE(Bar->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Bar->Inside().Field);
        EXPECT_GT(Bar->geometry().left(), Window->Inside().Restore->geometry().right());
        EXPECT_LT(Bar->geometry().right(), Window->Inside().Save->geometry().left());
        EXPECT_EQ(Bar->Inside().Field->nextInFocusChain(), static_cast<QWidget*>(Window->Inside().Save));
        Window.reset();
    }
    OpenFixture();
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Window->findChild<FindBar*>(), nullptr);
}

TEST_F(Find, EscClosesTheBarFirstLeavingTheFoundRowReadyForSpaceThenTheWindow) {
    OpenFixture();
    EXPECT_FALSE(Window->Inside().Find->isVisible()) << "hidden until asked for";
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Window->Inside().Find->Inside().Field, "trace");
    ASSERT_EQ(Shown(), (Place{2, 2}));
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Window->Inside().Find->isVisible());
    EXPECT_TRUE(Window->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), Page(2).Inside().List);
    Press(Qt::Key_Space);
    EXPECT_TRUE(Page(2).Item(2).Checked);

    // Open again with the focus left in the list: Esc still closes the bar, not the window.
    Press(Qt::Key_F3);
    EXPECT_TRUE(Window->Inside().Find->isVisible());
    EXPECT_EQ(Window->Inside().Find->Inside().Field->text(), "trace");
    Page(2).Inside().List->setFocus();
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Window->Inside().Find->isVisible());
    EXPECT_TRUE(Window->isVisible());

    Press(Qt::Key_Escape);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(ReadAll(Path), Original);
}

TEST_F(Find, F3WithNothingToFindOpensTheBarAndALoadStartsTheSearchAfresh) {
    OpenFixture();
    Press(Qt::Key_F3);
    EXPECT_TRUE(Window->Inside().Find->isVisible());
    EXPECT_EQ(Shown(), (Place{1, 0}));
    QTest::keyClicks(Window->Inside().Find->Inside().Field, "Shared");
    EXPECT_EQ(Shown(), (Place{5, 2}));

    // A file with other descriptions: the search reads them, not the old file's.
    const std::string Other = Dir / "Other.inc";
    std::string Text = Original;
    Text.replace(Text.find("Ask the system"), 14, "Shared steps: ask the system");
    WriteAll(Other, Text);
    Window->OpenOptionsFile(Other);
    EXPECT_EQ(Status(), "");
    Press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Shown(), (Place{5, 2}));
    Press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Shown(), (Place{1, 3}));
    EXPECT_EQ(Status(), "1 of 2");
}

} // namespace
