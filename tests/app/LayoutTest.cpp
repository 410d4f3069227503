#include "AppSupport.h"
#include "app/Find.h"
#include "frames/DesignScale.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <optional>

namespace {

TEST(DesignScale, IsTheFontsEmOverTheReferenceEm) {
    struct Case {
        double Points;
        double Dpi;
        double Scale;
    };
    for (const Case& C :
         {Case{9, 96, 1.0}, Case{15, 96, 15.0 / 9}, Case{9, 144, 1.5}, Case{8, 96, 8.0 / 9}}) {
        QFont Font;
        Font.setPointSizeF(C.Points);
        EXPECT_DOUBLE_EQ(DesignScale(Font, C.Dpi), C.Scale) << C.Points << "pt at " << C.Dpi;
    }
    LeftOutOnWindows("the font of 24 pixels: under wine the font found for it is not that size");
#ifndef _WIN32
    QFont Pixels;
    Pixels.setPixelSize(24);
    EXPECT_DOUBLE_EQ(DesignScale(Pixels, 96), 2.0);
#endif
    EXPECT_EQ(ScaleRect(QRect(543, 333, 75, 25), 15.0 / 9), QRect(905, 555, 125, 42));
}

class Layout : public WindowTest {
protected:
    void TearDown() override {
        WindowTest::TearDown();
        QApplication::setFont(DesktopFont);
    }
    // An options file and settings with the given groups, three options each.
    void StoreGroups(const std::vector<std::string>& Groups) {
        std::string Settings = "[General]\npath=" + (Dir / "groups.inc") + "\n[OptionName]\n";
        std::string Options;
        for (std::size_t G = 0; G < Groups.size(); ++G) {
            Settings += Groups[G] + " Options=\n";
            Options += "{---" + Groups[G] + " Options---}\r\n";
            for (int O = 0; O < 3; ++O)
                Options +=
                    "{About it.}\r\n{$define Option" + std::to_string(G) + "x" + std::to_string(O) + "}\r\n";
        }
        Options += "{---Option Grouping---}\r\n";
        WriteAll(Dir / "groups.inc", Options);
        std::filesystem::create_directories(SettingsFolder());
        WriteAll(SettingsFile(), Settings + "[Delimiter]\nText=---Option Grouping---\n");
    }
    // The tabs whose caption is painted shortened.
    std::vector<std::string> CutCaptions() const {
        const PageTabs* Tabs = Window->Inside().Pages;
        std::vector<std::string> Cut;
        for (int I = 0; I < Tabs->count(); ++I)
            if (Tabs->isTabVisible(I) && Tabs->shownText(I) != Tabs->tabText(I))
                Cut.push_back(Tabs->tabText(I).toStdString());
        return Cut;
    }
    QSize FrameSize() const { return Window->frameGeometry().size() - Window->size(); }

    QFont DesktopFont = QApplication::font();
};

TEST_F(Layout, DefaultGroupsShowEveryCaptionWholeAndKeepTheDesignHeight) {
    StorePath(CopyFixture());
    Open();
    EXPECT_EQ(TabCaptions().size(), 5u);
    EXPECT_TRUE(CutCaptions().empty()) << CutCaptions().front();
    EXPECT_GE(Window->width(), 626);
    EXPECT_EQ(Window->height(), 366);
    // Every tab marked as holding unsaved rows: the markers still fit beside whole captions.
    PageTabs* Tabs = Window->Inside().Pages;
    for (int I = 1; I < Tabs->count(); ++I) {
        Page(I).Inside().CheckAll->trigger();
        if (!Tabs->isTabMarked(I))
            Page(I).Inside().CheckNone->trigger();
        ASSERT_TRUE(Tabs->isTabMarked(I)) << I;
    }
    QApplication::processEvents();
    EXPECT_TRUE(CutCaptions().empty()) << CutCaptions().front();
    // Everything right of the page control follows the wider window.
    EXPECT_EQ(Window->Inside().Close->geometry().right(), Window->width() - 9);
    EXPECT_EQ(Window->Inside().Pages->geometry().right(), Window->width() - 9);
}

// With the find bar open, each control of the bottom row has a place of its own, and no control reaches
// out of the window: at the design size and at the smallest the window takes.
TEST_F(Layout, NoControlCoversAnotherOrLeavesTheWindow) {
    StorePath(CopyFixture());
    Open();
    const TfrmMain::Probe In = Window->Inside();
    In.Find->Open();
    const std::vector<std::pair<const char*, QWidget*>> Row{{"Help", In.Help},       {"Restore", In.Restore},
                                                            {"Changes", In.Changes}, {"find bar", In.Find},
                                                            {"Save", In.Save},       {"Close", In.Close}};
    for (const QSize Size : {QSize(626, 366), Window->minimumSize()}) {
        Window->resize(Size);
        QApplication::processEvents();
        ASSERT_EQ(Window->size(), Size);
        for (std::size_t I = 0; I < Row.size(); ++I) {
            EXPECT_TRUE(Row[I].second->isVisible()) << Row[I].first;
            for (std::size_t J = I + 1; J < Row.size(); ++J)
                EXPECT_FALSE(Row[I].second->geometry().intersects(Row[J].second->geometry()))
                    << Row[I].first << " and " << Row[J].first << " at " << Size.width() << "x"
                    << Size.height();
        }
        for (const QWidget* Child : Window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(Child->isWindow() || !Child->isVisible() ||
                        Window->rect().contains(Child->geometry()))
                << Child->metaObject()->className() << " reaching to " << Child->geometry().right() << ","
                << Child->geometry().bottom() << " at " << Size.width() << "x" << Size.height();
    }
}

TEST_F(Layout, CaptionsTooWideForTheScreenScrollWholeAndKeepTheirNamesInTheTooltips) {
    std::vector<std::string> Groups;
    for (const char* Name :
         {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa"})
        Groups.push_back(std::string("Allocator Tuning For ") + Name);
    StoreGroups(Groups);
    Open();
    ASSERT_EQ(TabCaptions().size(), 10u);
    const QRect Screen = Window->screen()->availableGeometry();
    EXPECT_EQ(Window->width() + FrameSize().width(), Screen.width()) << "as wide as the screen allows";
    EXPECT_EQ(Window->height(), 366);
    EXPECT_TRUE(CutCaptions().empty()) << "the tabs scroll instead, as in a tab widget";
    auto* More = Window->Inside().Pages->tabRow()->findChild<QToolButton*>("ScrollRightButton");
    ASSERT_TRUE(More);
    EXPECT_TRUE(More->isVisible());
    for (int I = 1; I <= 10; ++I)
        EXPECT_EQ(Window->Inside().Pages->tabToolTip(I).toStdString(), Groups[I - 1]);
}

// The design is drawn at a 9 point desktop font; at any other it scales by the font's em over that one.
struct FontCase {
    const char* Label;
    double Points;
    bool BoundedByScreen;         // the scaled design is wider than the test's screen, which bounds it
    QSize HelpSize;               // the Help button, as a check on the scaling itself
    int CheckBoxWidth;            // and the rows' check box
    std::optional<int> RowHeight; // as drawn, where the font's lines are no taller
};
CORVALA_PRINT_LABEL(FontCase)

class LayoutAtFont : public Layout, public testing::WithParamInterface<FontCase> {};

TEST_P(LayoutAtFont, TheDesignScalesByTheFontsEm) {
    const FontCase& Case = GetParam();
#ifdef _WIN32
    if (Case.Points != 9)
        GTEST_SKIP()
            << "the window's font on Windows is Segoe UI 9 (Tahoma 8 before Vista), not the desktop's";
#endif
    QFont Font = DesktopFont;
    Font.setPointSizeF(Case.Points);
    QApplication::setFont(Font);
    StorePath(CopyFixture());
    Open();
    const double Scale = Case.Points / 9;
    const auto S = [Scale](const QRect& R) { return ScaleRect(R, Scale); };
    // The design scaled, as far as the screen allows.
    const QSize Screen = Window->screen()->availableGeometry().size();
    ASSERT_EQ(Screen.width() < ScaleLength(626, Scale), Case.BoundedByScreen);
    EXPECT_EQ(Window->height(), ScaleLength(366, Scale));
    if (Case.BoundedByScreen) {
        EXPECT_EQ(Window->width() + FrameSize().width(), Screen.width());
    }
    EXPECT_EQ(Window->minimumSize() + FrameSize(),
              QSize(ScaleLength(580, Scale), ScaleLength(330, Scale)).boundedTo(Screen));
    EXPECT_EQ(Window->Inside().Help->geometry(),
              S(QRect(8, 333, 75, 25)).translated(0, Window->height() - ScaleLength(366, Scale)));
    EXPECT_EQ(Window->Inside().Help->size(), Case.HelpSize);
    EXPECT_EQ(Window->Inside().Restore->geometry().left(), ScaleLength(89, Scale));
    EXPECT_EQ(Window->Inside().Pages->geometry().topLeft(), S(QRect(8, 37, 0, 0)).topLeft());
    EXPECT_EQ(Window->Inside().Load->geometry().top(), ScaleLength(6, Scale) + ScaleLength(1, Scale));
    const QRect Label = Window->Inside().FileLabel->geometry();
    EXPECT_EQ(Window->Inside().FileField->geometry().left(),
              Label.left() + Label.width() + ScaleLength(6, Scale));
    TfmBaseOption& Frame = Page(1);
    QListView* List = Frame.Inside().List;
    const QFontMetrics Metrics = List->fontMetrics();
    const QRect Row = List->visualRect(List->model()->index(0, 0));
    EXPECT_EQ(Row.height(), std::max(ScaleLength(16, Scale), Metrics.height()));
    EXPECT_GE(Row.height(), Metrics.height()) << "descenders fit";
    if (Case.RowHeight) {
        EXPECT_EQ(Frame.Metrics().RowHeight, *Case.RowHeight);
        EXPECT_EQ(List->visualRect(List->model()->index(1, 0)).top(), *Case.RowHeight);
    }
    EXPECT_EQ(Frame.Metrics().NestedIndent, ScaleLength(20, Scale));
    EXPECT_EQ(Frame.Metrics().CheckBoxWidth, Case.CheckBoxWidth);
    // The label's text fits its place, and the button's caption its button.
#ifdef _WIN32
    // Under wine there is no Segoe UI, and the font it falls back on is wider than the design's.
    if (Case.Points == 9)
        return;
#endif
    EXPECT_GE(Window->Inside().FileLabel->width(), Window->Inside().FileLabel->sizeHint().width());
    EXPECT_GE(Window->Inside().Restore->width(),
              Window->Inside().Restore->fontMetrics().horizontalAdvance("Restore") + 16);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, LayoutAtFont,
    testing::Values(FontCase{"AtTheReferenceFontTheDesignStandsAsDrawn", 9, false, QSize(75, 25), 15, 16},
                    FontCase{"ABiggerDesktopFontScalesTheWholeDesign", 15, true, QSize(125, 42), 25,
                             std::nullopt}),
    [](const testing::TestParamInfo<FontCase>& Info) { return std::string(Info.param.Label); });

// Right to left, the window is its left-to-right design mirrored, as Qt's own layouts place controls: each
// control at x' = width - x - w, the rows with their box at the right and the name to its left.
class LayoutInDirection : public Layout, public testing::WithParamInterface<Qt::LayoutDirection> {
protected:
    void TearDown() override {
        Layout::TearDown();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

TEST_P(LayoutInDirection, TheWindowAndItsRowsMirror) {
#ifdef _WIN32
    GTEST_SKIP() << "the window's font on Windows is Segoe UI 9, not the design's reference font";
#endif
    const bool Rtl = GetParam() == Qt::RightToLeft;
    QApplication::setLayoutDirection(GetParam());
    QFont Font = DesktopFont;
    Font.setPointSizeF(9); // the design's reference font: its places stand as drawn
    QApplication::setFont(Font);
    StorePath(CopyFixture());
    Open();
    const int W = Window->width();
    const int Dy = Window->height() - 366;
    const auto At = [&](const QRect& Ltr) {
        return Rtl ? QRect(W - Ltr.left() - Ltr.width(), Ltr.top(), Ltr.width(), Ltr.height()) : Ltr;
    };
    const auto Inside = Window->Inside();
    const QRect Label = Inside.FileLabel->geometry();
    EXPECT_EQ(Label, At(QRect(QPoint(8, 11), Label.size())));
    const int FieldLeft = 8 + Label.width() + 6;
    EXPECT_EQ(Inside.FileField->geometry(), At(QRect(FieldLeft, 8, W - 83 - 6 - FieldLeft, 21)));
    EXPECT_EQ(Inside.Load->geometry(), At(QRect(W - 83, 7, 75, 25)));
    EXPECT_EQ(Inside.Pages->geometry(), At(QRect(8, 37, W - 16, 290 + Dy)));
    EXPECT_EQ(Inside.Help->geometry(), At(QRect(8, 333 + Dy, 75, 25)));
    EXPECT_EQ(Inside.Restore->geometry(), At(QRect(89, 333 + Dy, 75, 25)));
    EXPECT_EQ(Inside.Save->geometry(), At(QRect(W - 164, 333 + Dy, 75, 25)));
    EXPECT_EQ(Inside.Close->geometry(), At(QRect(W - 83, 333 + Dy, 75, 25)));
    // A resize keeps the mirror: the controls anchored at the design's right follow the window's left.
    Window->resize(W + 40, Window->height());
    QApplication::processEvents();
    EXPECT_EQ(Inside.Close->geometry().left(), Rtl ? 8 : W + 40 - 83);
    Window->resize(W, Window->height());
    QApplication::processEvents();

    // A row of the first page: its box at the list's start, its name after it, the click on the box.
    TfmBaseOption& Frame = Page(1);
    QListView* List = Frame.Inside().List;
    const int ListWidth = List->viewport()->width();
    const QRect Row = List->visualRect(List->model()->index(0, 0));
    const RowMetrics M = ForList(Frame.Metrics(), *List);
    const auto InList = [&](const QRect& Ltr) {
        return Rtl ? QRect(ListWidth - Ltr.left() - Ltr.width(), Ltr.top(), Ltr.width(), Ltr.height()) : Ltr;
    };
    ASSERT_EQ(Row, QRect(0, 0, ListWidth, 16));
    EXPECT_EQ(CheckBoxRect(Row, false, M), InList(QRect(0, 0, 15, 16)));
    EXPECT_EQ(TextRect(Row, false, M), InList(QRect(18, 0, ListWidth - 18, 16)));
    EXPECT_EQ(DefaultMarkRect(Row, M), InList(QRect(ListWidth - 13, 3, 9, 9)));
    // The splitter puts the list at the page's start: at its right, right to left.
    const QWidget* Description = Frame.Inside().Description;
    EXPECT_EQ(List->mapTo(Window.get(), QPoint()).x() < Description->mapTo(Window.get(), QPoint()).x(), !Rtl);
    const bool Was = Frame.Item(0).Checked;
    const QPoint OnBox = CheckBoxRect(Row, false, M).center();
    Click(List->viewport(), OnBox, OnBox);
    EXPECT_NE(Frame.Item(0).Checked, Was);
    const QPoint Mirror(ListWidth - 1 - OnBox.x(), OnBox.y());
    Click(List->viewport(), Mirror, Mirror);
    EXPECT_NE(Frame.Item(0).Checked, Was) << "the name does not toggle";
    // The popup opened by a key hangs from the box's outer edge, under the row.
    SelectRow(List, 0);
    QTest::keyClick(List, Qt::Key_Menu);
    QMenu* Menu = Frame.Inside().Menu;
    ASSERT_TRUE(Menu->isVisible());
    const QRect Box = CheckBoxRect(Row, false, M);
    const QPoint Corner = List->viewport()->mapToGlobal(Rtl ? Box.topRight() : Box.topLeft());
    EXPECT_EQ(Rtl ? Menu->geometry().right() : Menu->geometry().left(), Corner.x());
    EXPECT_EQ(Menu->geometry().top(), Corner.y() + Row.height());
    Menu->hide();
}

INSTANTIATE_TEST_SUITE_P(Directions, LayoutInDirection, testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         [](const testing::TestParamInfo<Qt::LayoutDirection>& Info) {
                             return std::string(Info.param == Qt::RightToLeft ? "RightToLeft"
                                                                              : "LeftToRight");
                         });

TEST_F(Layout, TheWindowIsANormalTopLevelWindow) {
    Open();
    EXPECT_EQ(Window->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    ASSERT_NE(Window->windowHandle(), nullptr);
    EXPECT_EQ(Window->windowHandle()->transientParent(), nullptr);
}

TEST_F(Layout, AStartUpErrorIsShownOverTheVisibleWindow) {
    std::filesystem::create_directories(Dir / "config");
    WriteAll(Dir / "config/Tarnwick", "a file where the folder should be");
    Window = std::make_unique<TfrmMain>();
    QApplication::processEvents();
    EXPECT_TRUE(Dialogs.Log.empty()) << "not before the window is there";
    Window->show();
    QApplication::processEvents();
    ASSERT_EQ(Dialogs.Kinds(), std::vector<std::string>{"ErrorBox"});
    EXPECT_EQ(Dialogs.ErrorBoxOverShownWindow, std::vector<bool>{true});
}

} // namespace
