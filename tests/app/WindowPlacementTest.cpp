/*
 * Covers where the window opens and what is stored about it when it closes. The first test feeds
 * rectangles straight to KeepOnScreen; the others open a real window, move, resize or drag it,
 * close it and open it again, with the settings file as the only link between the two runs. A size
 * or split therefore has to survive a trip through text. Several tests compare that file itself,
 * since a window left alone must not change it.
 */
#include "AppSupport.h"
#include "WidgetSupport.h"

#include "app/WindowPlacement.h"

#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>

namespace {

struct ScreenCase {
    const char* Label;
    QRect Window;
    QRect Expected;
};

TEST(KeepOnScreen, WindowsAreMovedAndShrunkOntoTheScreenTheyBelongTo) {
    const QList<QRect> Screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // The second screen covers x from 1920 to 3199. A 626 wide window pushed against its right
    // edge starts at 1920 + 1280 - 626 = 2574, and 1024 - 366 = 658 is the lowest top. The window
    // across both has its centre at 1700 + 313 = 2013, past 1920, so it goes to the second screen.
    const ScreenCase Cases[] = {
        {"inside stays", QRect(100, 100, 626, 366), QRect(100, 100, 626, 366)},
        {"far right comes back to the right screen", QRect(5000, 100, 626, 366), QRect(2574, 100, 626, 366)},
        {"above the top", QRect(100, -500, 626, 366), QRect(100, 0, 626, 366)},
        {"centre on the second screen", QRect(3000, 900, 626, 366), QRect(2574, 658, 626, 366)},
        {"across both: the one holding the centre", QRect(1700, 10, 626, 366), QRect(1920, 10, 626, 366)},
        {"bigger than the screen", QRect(-50, -50, 4000, 3000), QRect(0, 0, 1920, 1080)},
    };
    for (const ScreenCase& Case : Cases)
        EXPECT_EQ(KeepOnScreen(Case.Window, Screens), Case.Expected) << Case.Label;
}

class Placement : public WindowTest {
protected:
    void CloseWindow() {
        Window->Inside().Close->click();
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_FALSE(Window->isVisible());
    }
    QRect Available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(Placement, SizePlaceAndSplitAreRestoredAtTheNextStart) {
    StorePath(CopyFixture());
    Open();
    Window->setGeometry(30, 40, 700, 420);
    // Drag the split of the first page 60 pixels to the right.
    QSplitterHandle* Handle = Page(1).Inside().Splitter->handle(1);
    const int ListBefore = Page(1).Inside().List->width();
    // From x 2 to x 62 makes the drag of 60 pixels. The move names no button as its cause but
    // reports the left one as held, as Qt does for a real drag.
    SendMouse(Handle, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 10), Qt::LeftButton);
    SendMouse(Handle, QEvent::MouseMove, Qt::NoButton, QPoint(62, 10), Qt::LeftButton);
    SendMouse(Handle, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(62, 10));
    const int Split = Page(1).Inside().List->width();
    ASSERT_EQ(Split, ListBefore + 60);
    Window->Inside().Pages->setCurrentIndex(3);
    // Lets the newly shown page be laid out before its list is measured.
    QApplication::processEvents();
    EXPECT_EQ(Page(3).Inside().List->width(), Split) << "one split for every page";
    CloseWindow();
    const std::string Settings = ReadAll(SettingsFile());
    EXPECT_NE(Settings.find(
                  "[Window]\nLeft=30\nTop=40\nWidth=700\nHeight=420\nSplit=" + std::to_string(Split) + "\n"),
              std::string::npos)
        << Settings;

    Open();
    EXPECT_EQ(Window->geometry(), QRect(30, 40, 700, 420));
    EXPECT_EQ(Page(1).Inside().List->width(), Split);
    Window->Inside().Pages->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(Page(2).Inside().List->width(), Split);
    // Closed again as it opened: the settings file stays byte for byte.
    CloseWindow();
    EXPECT_EQ(ReadAll(SettingsFile()), Settings);
}

TEST_F(Placement, AWindowLeftAsItOpenedWritesNothing) {
    Open();
    EXPECT_EQ(Window->size(), QSize(626, 366)) << "first start keeps the design size";
    CloseWindow();
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));

    StorePath(CopyFixture());
    Open();
    const std::string Before = ReadAll(SettingsFile());
    CloseWindow();
    EXPECT_EQ(ReadAll(SettingsFile()), Before);
}

TEST_F(Placement, StoredValuesOffTheScreenOrNotNumbersAreKeptInBounds) {
    std::filesystem::create_directories(SettingsFolder());
    // Height=1x is not a number, so Width=640 is dropped with it and the design size is used. The
    // place far to the right and above the top is pulled back onto the screen.
    WriteAll(SettingsFile(), "[Window]\nLeft=90000\nTop=-70\nWidth=640\nHeight=1x\n");
    Open();
    EXPECT_EQ(Window->size(), QSize(626, 366)) << "a size needs both numbers";
    EXPECT_TRUE(Available().contains(Window->frameGeometry()))
        << Window->frameGeometry().x() << "," << Window->frameGeometry().y() << " "
        << Window->frameGeometry().width() << " in " << Available().width() << "x" << Available().height();

    WriteAll(SettingsFile(), "[Window]\nWidth=100\nHeight=100\n");
    Open();
    // Held at the smallest size as it stood before the window had a frame.
    EXPECT_EQ(Window->size(), QSize(580, 330));
    // The minimum shrinks by the frame once there is one: a frame adding 10 by 30 would leave a
    // minimum of 570 by 300, and the sum stays 580 by 330.
    EXPECT_EQ(Window->minimumSize() + (Window->frameGeometry().size() - Window->size()), QSize(580, 330));
}

// The width the captions need is the program's to find at every start; a size the user chose is kept whole,
// width and height together, even narrower than the captions.
TEST_F(Placement, TheCaptionsWidthIsFoundAgainAndTheUsersSizeIsKeptAsAPair) {
    Open();
    ASSERT_EQ(Window->size(), QSize(626, 366));
    Dialogs.OpenAnswers = {QString::fromStdString(CopyFixture())};
    Window->Inside().Load->click();
    const int Wide = Window->width();
    ASSERT_GT(Wide, 626) << "the sample's captions need more than the design width";
    CloseWindow();
    std::string Settings = ReadAll(SettingsFile());
    // The window grew by itself to fit the captions, which is not a size the user chose, so
    // neither number is stored.
    EXPECT_EQ(Settings.find("Width="), std::string::npos) << Settings;
    EXPECT_EQ(Settings.find("Height="), std::string::npos) << Settings;

    Open();
    EXPECT_EQ(Window->size(), QSize(Wide, 366));
    Window->resize(600, 400);
    CloseWindow();
    Settings = ReadAll(SettingsFile());
    EXPECT_NE(Settings.find("Width=600\nHeight=400\n"), std::string::npos) << Settings;
    Open();
    EXPECT_EQ(Window->size(), QSize(600, 400)) << "the user's own size, captions cut or not";

    // A width the captions needed, added to the user's size, is kept with it.
    Window->resize(620, 400);
    CloseWindow();
    Open();
    Dialogs.OpenAnswers = {QString::fromStdString(CopyFixture())};
    Window->Inside().Load->click();
    const QSize Widened = Window->size();
    // Here the user's own 620 was stored first, so the width gained by loading counts as part of
    // that size and comes back at the next start.
    ASSERT_GT(Widened.width(), 620);
    CloseWindow();
    Open();
    EXPECT_EQ(Window->size(), Widened);
}

TEST_F(Placement, TheWindowOpensWhollyOnTheScreen) {
    std::filesystem::create_directories(SettingsFolder());
    for (const char* Stored : {"[Window]\nWidth=5000\nHeight=3000\n", "[Window]\nLeft=-300\nTop=700\n",
                               "[Window]\nLeft=100\nTop=100\nWidth=5000\nHeight=3000\n"}) {
        WriteAll(SettingsFile(), Stored);
        Open();
        EXPECT_TRUE(Available().contains(Window->frameGeometry())) << Stored;
        // A minimum larger than the screen would keep the window from being shrunk to fit.
        EXPECT_TRUE(Window->minimumSize().width() <= Available().width() &&
                    Window->minimumSize().height() <= Available().height())
            << Stored;
        // The window is gone before the next round writes its settings, so each round opens from
        // its own stored text.
        Window.reset();
    }
}

} // namespace
