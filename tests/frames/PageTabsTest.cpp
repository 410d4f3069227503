/*
 * Tests the tab widget from the sums that share out the row's width up to its behaviour in every
 * installed style. Small fixtures with one hidden and one disabled tab check that keys, wheel and
 * clicks reach the right tabs, that pages are made and destroyed with them, and that marks move
 * nothing. The last tests fill the row past its width and compare its scroll arrows with those of
 * a QTabWidget of the same size and captions. Tab rectangles are in the row's coordinates, so
 * clicks and grabs go to the row and not to the widget around it.
 */
#include "frames/PageTabs.h"
#include "WidgetSupport.h"
#include "frames/PageTabRow.h"
#include "frames/TabWidths.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>

namespace {

// What is missing is taken in equal parts, and a tab that reaches its minimum passes its part on.
// In the fourth case 170 must become 140: 10 each would put the first below 25, so it gives 5 and
// the others share 25 as 13 and 12, giving 67 and 48. An odd pixel comes from the earlier tab, as
// in 101 shared as 50 and 51.
TEST(PageTabs, WidthsAreSharedEquallyDownToEachMinimum) {
    struct Case {
        const char* Label;
        std::vector<int> Hint, Min;
        int Space;
        std::vector<int> Width;
    };
    const std::vector<Case> Cases = {
        {"all fit", {50, 80, 0, 60}, {20, 20, 0, 20}, 300, {50, 80, 0, 60}},
        {"none fit even at their minimum", {50, 80, 60}, {30, 30, 30}, 60, {30, 30, 30}},
        {"each gives the same", {50, 80, 60}, {20, 20, 20}, 160, {40, 70, 50}},
        {"one that cannot give more stops at its minimum", {30, 80, 60}, {25, 20, 20}, 140, {25, 67, 48}},
        {"hidden tabs stay at nothing", {0, 100, 0, 100}, {0, 20, 0, 20}, 101, {0, 50, 0, 51}},
        {"a tab as short as it goes gives nothing", {20, 100, 100}, {20, 20, 20}, 170, {20, 75, 75}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Label);
        const std::vector<int> Width = ShareTabWidths(C.Hint, C.Min, C.Space);
        EXPECT_EQ(Width, C.Width);
        const int Sum = std::accumulate(Width.begin(), Width.end(), 0);
        const int MinSum = std::accumulate(C.Min.begin(), C.Min.end(), 0);
        // The sum need not match the room when nothing was shortened, as with 190 in 300, nor when
        // every tab is at its minimum and the row runs over, as with 90 in 60.
        if (Sum != std::accumulate(C.Hint.begin(), C.Hint.end(), 0) && Sum != MinSum) {
            EXPECT_EQ(Sum, C.Space) << "a shortened row fills its room exactly";
        }
    }
}

// Tabs "Raw" (hidden and disabled, as the window keeps it), "One" .. "Four", "Three" disabled.
class Tabs : public testing::Test {
protected:
    // The hidden tab takes index 0, so One to Four are 1 to 4, the numbers used in the tests
    // below. Only Raw gets a page here; the others are added by caption alone.
    void SetUp() override {
        Widget = std::make_unique<PageTabs>();
        Widget->resize(500, 200);
        Widget->addTab(new QLabel("raw"), "Raw");
        Widget->setTabVisible(0, false);
        Widget->setTabEnabled(0, false);
        Widget->addTabs({"One", "Two", "Three", "Four"}, {"1", "2", "3", "4"});
        Widget->setTabEnabled(3, false);
        Widget->setCurrentIndex(1);
        Widget->show();
        QApplication::processEvents();
    }
    QWidget* Row() const { return Widget->tabRow(); }
    // Delta counts in eighths of a degree, where 120 is one notch of a common wheel. Positive
    // turns up, toward the first tab.
    void Wheel(int Delta) {
        const QPoint At = Widget->tabRect(1).center();
        QWheelEvent Event(QPointF(At), QPointF(Row()->mapToGlobal(At)), QPoint(), QPoint(0, Delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Row(), &Event);
    }

    std::unique_ptr<PageTabs> Widget;
};

TEST_F(Tabs, KeysWheelAndClicksGoOnlyToTabsInSightAndEnabled) {
    struct Step {
        const char* Label;
        std::function<void()> Run;
        int Current;
    };
    // Returns a function so that the key is pressed when its step runs, not while the table is
    // being built. The same holds for ClickTab, which also looks up the tab's place at that
    // moment.
    const auto Key = [](QWidget* To, Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        return [=] { QTest::keyClick(To, K, Mods); };
    };
    const auto ClickTab = [this](int Index) {
        return
            [this, Index] { Click(Row(), Widget->tabRect(Index).center(), Widget->tabRect(Index).center()); };
    };
    // Each step starts at the tab the one before it left. The arrows stop at either end while the
    // Ctrl keys wrap round. The two half notches add up to one: the first leaves Two current, and
    // the second completes 120 and moves past the disabled Three to Four.
    const std::vector<Step> Steps = {
        {"Left at the first tab in sight", Key(Row(), Qt::Key_Left), 1},
        {"Right", Key(Row(), Qt::Key_Right), 2},
        {"Right past the disabled tab", Key(Row(), Qt::Key_Right), 4},
        {"Right at the end", Key(Row(), Qt::Key_Right), 4},
        {"Home", Key(Row(), Qt::Key_Home), 1},
        {"End", Key(Row(), Qt::Key_End), 4},
        {"Ctrl+Tab wraps past the hidden tab", Key(Widget.get(), Qt::Key_Tab, Qt::ControlModifier), 1},
        {"Ctrl+Shift+Tab wraps back",
         Key(Widget.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), 4},
        {"Ctrl+PageDown wraps", Key(Row(), Qt::Key_PageDown, Qt::ControlModifier), 1},
        {"Ctrl+PageUp wraps back", Key(Row(), Qt::Key_PageUp, Qt::ControlModifier), 4},
        {"wheel up", [this] { Wheel(120); }, 2},
        {"half a notch does nothing yet", [this] { Wheel(-60); }, 2},
        {"the other half does", [this] { Wheel(-60); }, 4},
        {"a click", ClickTab(2), 2},
        {"a click on the disabled tab", ClickTab(3), 2},
    };
    Row()->setFocus();
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Label);
        S.Run();
        EXPECT_EQ(Widget->currentIndex(), S.Current);
    }
}

// Hidden tabs that are enabled, first, between and last: passed over as the disabled one is.
TEST_F(Tabs, KeysWheelAndClicksPassOverHiddenTabsThatAreEnabled) {
    // With 0, 2 and 5 hidden and 3 disabled, One and Four are the only tabs that input may reach,
    // so every step must end at 1 or 4.
    Widget->setTabEnabled(0, true);
    Widget->setTabVisible(2, false);
    Widget->addTabs({"Five"}, {});
    Widget->setTabVisible(5, false);
    QApplication::processEvents();
    // Hiding must not disable as a side effect. If it did, the steps below would pass for the
    // wrong reason, since disabled tabs are skipped anyway.
    ASSERT_TRUE(Widget->isTabEnabled(0) && Widget->isTabEnabled(2) && Widget->isTabEnabled(5));
    const auto Key = [](QWidget* To, Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        return [=] { QTest::keyClick(To, K, Mods); };
    };
    // Taken once, as no step changes the layout. The clicks at the end of the table aim at the
    // edges of these two rectangles.
    const QRect One = Widget->tabRect(1), Four = Widget->tabRect(4);
    const struct {
        const char* Label;
        std::function<void()> Run;
        int Current;
    } Steps[] = {
        {"Left at the first tab in sight", Key(Row(), Qt::Key_Left), 1},
        {"Right past the hidden and the disabled tab", Key(Row(), Qt::Key_Right), 4},
        {"Right at the last tab in sight", Key(Row(), Qt::Key_Right), 4},
        {"Left back past both", Key(Row(), Qt::Key_Left), 1},
        {"End", Key(Row(), Qt::Key_End), 4},
        {"Home", Key(Row(), Qt::Key_Home), 1},
        {"Ctrl+Shift+Tab wraps past the first and the last",
         Key(Widget.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), 4},
        {"Ctrl+Tab wraps past them again", Key(Widget.get(), Qt::Key_Tab, Qt::ControlModifier), 1},
        {"Ctrl+PageUp", Key(Row(), Qt::Key_PageUp, Qt::ControlModifier), 4},
        {"Ctrl+PageDown", Key(Row(), Qt::Key_PageDown, Qt::ControlModifier), 1},
        {"wheel up at the first tab in sight", [this] { Wheel(120); }, 1},
        {"wheel down", [this] { Wheel(-120); }, 4},
        {"wheel down at the last tab in sight", [this] { Wheel(-120); }, 4},
        {"wheel up", [this] { Wheel(120); }, 1},
        // Where the hidden tabs stand: at the row's start, between One and Three, after Four.
        {"a click at the row's start", [&] { Click(Row(), QPoint(0, One.center().y()), One.center()); }, 1},
        {"a click where One ends",
         [&] {
             // QRect::right() is the last pixel inside, so one more is the first pixel beyond One.
             // One is already current, so a hidden tab that took the click would show as a change.
             Click(Row(), QPoint(One.right() + 1, One.center().y()),
                   QPoint(One.right() + 1, One.center().y()));
         },
         1},
        {"a click just past Four",
         [&] {
             Click(Row(), QPoint(Four.right() + 2, Four.center().y()),
                   QPoint(Four.right() + 2, Four.center().y()));
         },
         1},
    };
    Row()->setFocus();
    for (const auto& S : Steps) {
        SCOPED_TRACE(S.Label);
        S.Run();
        EXPECT_EQ(Widget->currentIndex(), S.Current);
    }
}

TEST_F(Tabs, RightToLeftTheFirstTabStandsRightAndTheKeysFollow) {
    Widget->setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    // Even the left edge of the first tab must lie beyond the right edge of the second, so the two
    // are mirrored and do not overlap.
    EXPECT_GT(Widget->tabRect(1).left(), Widget->tabRect(2).right());
    // Positions inside the row do not tell where the row itself stands, hence the mapping to the
    // widget before comparing with its middle.
    EXPECT_GT(Row()->mapTo(Widget.get(), Widget->tabRect(1).topRight()).x(), Widget->width() / 2)
        << "the row stands at the right";
    // Keys follow the eye: with the tabs mirrored, Left leads to the next one, from 1 to 2.
    QTest::keyClick(Row(), Qt::Key_Left);
    EXPECT_EQ(Widget->currentIndex(), 2);
    Click(Row(), Widget->tabRect(4).center(), Widget->tabRect(4).center());
    EXPECT_EQ(Widget->currentIndex(), 4);
}

TEST_F(Tabs, PagesExistOnlyOnceGivenAndGoWithTheirTabs) {
    // Counts the changes over the whole test: to 2, 4, 2 and 4 again, then to 0 when the tabs are
    // removed, which makes the five checked at the end.
    QSignalSpy Changed(Widget.get(), &PageTabs::currentChanged);
    EXPECT_EQ(Widget->page(2), nullptr);
    auto* Two = new QLabel("two");
    Widget->setPage(2, Two);
    EXPECT_FALSE(Two->isVisible()) << "only the current tab's page shows";
    Widget->setCurrentIndex(2);
    EXPECT_TRUE(Two->isVisible());
    EXPECT_EQ(Changed.count(), 1);

    // A page the owner makes on the way to its tab is the one shown, with no blank page between.
    std::vector<int> Made;
    // Asked when a tab without a page becomes current. Tab 2 already has one, so going back there
    // must not add to Made, and neither must the second visit to 4.
    Widget->setPageMaker([&](int Index) {
        Made.push_back(Index);
        Widget->setPage(Index, new QLabel("made"));
    });
    // These checks run inside the signal, so they prove that the page is in place and visible
    // before anyone hears of the change, not just after setCurrentIndex returns.
    QObject::connect(Widget.get(), &PageTabs::currentChanged, Widget.get(), [&](int Index) {
        ASSERT_NE(Widget->page(Index), nullptr);
        EXPECT_TRUE(Widget->page(Index)->isVisible());
    });
    Widget->setCurrentIndex(4);
    Widget->setCurrentIndex(2);
    EXPECT_EQ(Made, std::vector<int>{4}) << "a page is made once";
    // A page deleted from outside leaves no other tab's page on show.
    Widget->setCurrentIndex(4);
    // Tab 4 stays current without a page. The widget must neither fall back to showing Two nor ask
    // the maker again while nobody changes tabs.
    delete Widget->page(4);
    QApplication::processEvents();
    EXPECT_TRUE(Two->isHidden());
    EXPECT_EQ(Made.size(), 1u);

    // A QPointer turns null when its object is destroyed, so it can show that removing a tab
    // deletes its page. Comparing a plain pointer could not tell.
    QPointer<QWidget> Gone = Two;
    // Removes One and everything after it, the current tab included. Raw is the only one left and
    // becomes current although it is hidden.
    Widget->removeTabsFrom(1);
    EXPECT_TRUE(Gone.isNull());
    EXPECT_EQ(Widget->count(), 1);
    EXPECT_EQ(Widget->currentIndex(), 0) << "the last tab left is current";
    ASSERT_EQ(Changed.count(), 5);
    EXPECT_EQ(Changed.back().front().toInt(), 0);
}

TEST_F(Tabs, AMarkIsPaintedBesideItsCaptionAndTellsAssistiveTechnology) {
    // Kept from before the mark, so that the same area is grabbed both times and any shift of the
    // tab shows.
    const QRect Tab = Widget->tabRect(2);
    const QImage Before = Row()->grab(Tab).toImage();
    Widget->setTabMarked(2, true);
    Widget->setAccessibleTabName(2, "Two, not saved");
    QApplication::processEvents();
    EXPECT_EQ(Widget->tabRect(2), Tab) << "the mark's room was kept for it";
    EXPECT_EQ(Widget->shownText(2), "Two");
    const QImage After = Row()->grab(Tab).toImage();
    // The caption is where it was; what is new is right of it.
    const QRect Caption(0, 0, Tab.width() / 2, Tab.height());
    // The left half holds the caption and must be the same pixel for pixel. As the whole image
    // still has to differ, the difference lies in the right half.
    EXPECT_EQ(After.copy(Caption), Before.copy(Caption));
    EXPECT_NE(After, Before);

    QAccessibleInterface* List = QAccessible::queryAccessibleInterface(Row());
    ASSERT_TRUE(List);
    EXPECT_EQ(List->role(), QAccessible::PageTabList);
    // Hidden tabs are counted too, so a child's number equals its tab's index; Raw is child 0 and
    // is reported as invisible instead of being left out.
    ASSERT_EQ(List->childCount(), 5);
    EXPECT_TRUE(List->child(0)->state().invisible);
    // A name set for assistive technology replaces the caption there, while the painted text is
    // still "Two". Tabs without one, such as Four, are read by their caption.
    EXPECT_EQ(List->child(2)->text(QAccessible::Name), "Two, not saved");
    EXPECT_EQ(List->child(4)->text(QAccessible::Name), "Four");
    EXPECT_TRUE(List->child(3)->state().disabled);
    // Pressing through the accessibility object has to do what a click does, since a screen reader
    // has no other way to change tabs here.
    List->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Widget->currentIndex(), 4);
    EXPECT_TRUE(List->child(4)->state().selected);
}

// Every tab keeps the room of a mark, so that marking and unmarking move nothing, wide or narrow.
TEST_F(Tabs, AMarkComingOrGoingMovesNoTabAndNoCaption) {
    // Takes both place and shown text, because a mark that stole room from its caption could leave
    // the rectangle as it was and still shorten the text.
    const auto Layout = [&] {
        std::vector<std::pair<QRect, QString>> Tabs;
        for (int I = 0; I < Widget->count(); ++I)
            Tabs.emplace_back(Widget->tabRect(I), Widget->shownText(I));
        return Tabs;
    };
    struct Step {
        const char* Label;
        int Tab;
        bool Marked;
    };
    // Marks add up from step to step until all four tabs carry one, then they go again. The -1
    // stands for all tabs, so the last step leaves none marked and the next width starts as this
    // one did.
    const Step Steps[] = {{"a tab after the current one", 2, true},
                          {"the current tab", 1, true},
                          {"the last tab", 4, true},
                          {"a disabled tab", 3, true},
                          {"one unmarked again", 2, false},
                          {"all unmarked", -1, false}};
    for (const int Width : {500, 150}) {
        Widget->resize(Width, 200);
        QApplication::processEvents();
        const auto Start = Layout();
        for (const Step& S : Steps) {
            // Starts at 1 because Raw is hidden and never gets a mark.
            for (int I = 1; I < Widget->count(); ++I)
                if (S.Tab == I || S.Tab < 0)
                    Widget->setTabMarked(I, S.Marked);
            QApplication::processEvents();
            EXPECT_EQ(Layout(), Start) << S.Label << " at " << Width;
        }
        // Proves that 150 is narrow enough to need the arrows; otherwise the second round would
        // only repeat the first.
        if (Width == 150) {
            EXPECT_TRUE(Row()->findChild<QToolButton*>("ScrollRightButton")->isVisible())
                << "the narrow row scrolls";
        }
    }
}

TEST(PageTabs, ThousandsOfTabsInANarrowRowKeepTheCurrentOneInSight) {
    PageTabs Widget;
    Widget.resize(300, 100);
    QStringList Captions;
    for (int I = 0; I < 2000; ++I)
        Captions << QString("Group %1").arg(I);
    Widget.addTabs(Captions, {});
    Widget.show();
    QApplication::processEvents();
    // The part of the row left for tabs beside the arrows. A tab counts as in sight when its whole
    // rectangle fits in here, not just an edge of it.
    const QRect Row = static_cast<PageTabRow*>(Widget.tabRow())->TabArea();
    // The keys visit 1999, 1998, 0 and 1 in turn: a long jump to each end followed by one step
    // back inward. The index expected after the loop is where the last of them stops.
    for (Qt::Key Key : {Qt::Key_End, Qt::Key_Left, Qt::Key_Home, Qt::Key_Right}) {
        QTest::keyClick(Widget.tabRow(), Key);
        const int Current = Widget.currentIndex();
        EXPECT_TRUE(Row.contains(Widget.tabRect(Current))) << Key << " to " << Current;
        EXPECT_EQ(Widget.shownText(Current), Captions[Current]) << "whole, as the style's tab bar keeps it";
    }
    EXPECT_EQ(Widget.currentIndex(), 1);
    // A mark on the last tab, at the row's end, keeps the tab and its mark in sight.
    QTest::keyClick(Widget.tabRow(), Qt::Key_End);
    // The current tab stands at the very end of the row here, where any extra width for a mark
    // would push it out of sight.
    Widget.setTabMarked(Widget.currentIndex(), true);
    EXPECT_TRUE(Row.contains(Widget.tabRect(Widget.currentIndex())));
}

// Sixty groups in every style, either way round: the arrows stand where the style's own tab bar has
// them, every caption stays whole, and the arrows, Ctrl+Tab and the keys reach every tab.
TEST(PageTabs, TabsThatDoNotFitScrollWithArrowsAsTheStylesTabBarHasThem) {
    // The style belongs to the whole application, so it has to be put back for later tests. Its
    // name is kept and not its pointer, because setStyle deletes the style it replaces.
    const QString Original = QApplication::style()->name();
    for (const QString& Style : QStyleFactory::keys()) {
        for (const Qt::LayoutDirection Direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(Style.toStdString() + (Direction == Qt::RightToLeft ? " right to left" : ""));
            QApplication::setStyle(QStyleFactory::create(Style));
            QStringList Captions;
            for (int I = 0; I < 60; ++I)
                Captions << QString("Group %1").arg(I);
            PageTabs Widget;
            // Gives the arrow places to expect. It gets the same size, direction and captions, so
            // that any difference comes from the row under test and not from what it was given.
            QTabWidget Reference;
            for (QWidget* Tabs : {static_cast<QWidget*>(&Widget), static_cast<QWidget*>(&Reference)}) {
                Tabs->setLayoutDirection(Direction);
                Tabs->resize(600, 200);
            }
            Widget.addTab(new QLabel("raw"), "Raw"); // hidden, as the window keeps it
            Widget.setTabVisible(0, false);
            Widget.addTabs(Captions, {});
            Widget.setCurrentIndex(1);
            for (const QString& Caption : Captions)
                Reference.addTab(new QLabel, Caption);
            Widget.show();
            Reference.show();
            QApplication::processEvents();

            auto* Row = static_cast<PageTabRow*>(Widget.tabRow());
            // Reduces an arrow to its left edge and width, with a fixed top and height, so that a
            // vertical difference does not count. A missing or hidden button gives an empty
            // rectangle.
            const auto Arrow = [](QWidget* Bar, const char* Name) {
                auto* Button = Bar->findChild<QToolButton*>(Name);
                return Button && Button->isVisible() ? QRect(Button->x(), 0, Button->width(), 1) : QRect();
            };
            for (const char* Name : {"ScrollLeftButton", "ScrollRightButton"}) {
                // Without this check, two hidden arrows would give two empty rectangles and
                // compare as equal.
                ASSERT_FALSE(Arrow(Reference.tabBar(), Name).isEmpty()) << Name;
                EXPECT_EQ(Arrow(Row, Name), Arrow(Reference.tabBar(), Name)) << Name;
            }
            for (int I = 1; I <= 60; ++I)
                EXPECT_EQ(Widget.shownText(I), Captions[I - 1]);
            auto* ToStart = Row->findChild<QToolButton*>("ScrollLeftButton");
            auto* ToEnd = Row->findChild<QToolButton*>("ScrollRightButton");
            // The row is scrolled fully to its start, so there is nothing left for this arrow to
            // do.
            EXPECT_FALSE(ToStart->isEnabled());
            EXPECT_EQ(ToStart->focusPolicy(), Qt::NoFocus) << "the arrows are no stop for Tab";

            // The last group by the arrows alone, then a click on it.
            int Clicks = 0;
            // An arrow is disabled once its end is reached, which ends the loop; the limit of 200
            // stops a row that never gets there. The two bounds after it ask for more than five
            // clicks, so no jump to the end, and for fewer than one per tab.
            while (ToEnd->isEnabled() && Clicks < 200) {
                ToEnd->click();
                ++Clicks;
            }
            EXPECT_GT(Clicks, 5) << "one step a click";
            EXPECT_LT(Clicks, 60);
            EXPECT_TRUE(Row->TabArea().contains(Widget.tabRect(60)));
            EXPECT_TRUE(ToStart->isEnabled());
            EXPECT_EQ(Widget.currentIndex(), 1) << "scrolling changes no tab";
            // The tab has to be in sight for its centre to be a place that can be clicked, which
            // the checks above have made sure of.
            Click(Row, Widget.tabRect(60).center(), Widget.tabRect(60).center());
            EXPECT_EQ(Widget.currentIndex(), 60);
            // Back to the start by the other arrow.
            for (Clicks = 0; ToStart->isEnabled() && Clicks < 200; ++Clicks)
                ToStart->click();
            // Scrolling back leaves tab 60 current but out of sight, so the first step below has
            // to bring another tab into view by itself.
            EXPECT_TRUE(Row->TabArea().contains(Widget.tabRect(1)));

            // The current tab comes into sight however it is reached.
            const struct {
                const char* Label;
                Qt::Key Key;
                Qt::KeyboardModifiers Modifiers;
                int Current;
            } Steps[] = {{"Ctrl+Tab round to the first", Qt::Key_Tab, Qt::ControlModifier, 1},
                         {"Ctrl+Shift+Tab round to the last", Qt::Key_Backtab,
                          Qt::ControlModifier | Qt::ShiftModifier, 60},
                         {"Home", Qt::Key_Home, Qt::NoModifier, 1},
                         {"End", Qt::Key_End, Qt::NoModifier, 60},
                         {"the arrow key back", Direction == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left,
                          Qt::NoModifier, 59}};
            for (const auto& S : Steps) {
                // Sends the Shift combination to the widget and the others to the row, so that
                // both are shown to handle keys. The cast gives the two choices one common type.
                QTest::keyClick(S.Modifiers & Qt::ShiftModifier ? static_cast<QWidget*>(&Widget) : Row, S.Key,
                                S.Modifiers);
                EXPECT_EQ(Widget.currentIndex(), S.Current) << S.Label;
                EXPECT_TRUE(Row->TabArea().contains(Widget.tabRect(S.Current))) << S.Label;
            }
            // Sixty steps from 59 go to 60, wrap to 1 and end at 59 again, so each tab in sight of
            // the user becomes current once, and is checked there.
            for (int Step = 0; Step < 60; ++Step) {
                QTest::keyClick(&Widget, Qt::Key_Tab, Qt::ControlModifier);
                ASSERT_TRUE(Row->TabArea().contains(Widget.tabRect(Widget.currentIndex())))
                    << "Ctrl+Tab to " << Widget.currentIndex();
            }
        }
    }
    QApplication::setStyle(QStyleFactory::create(Original));
}

} // namespace
