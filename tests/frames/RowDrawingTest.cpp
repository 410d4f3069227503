#include "FakeDialogs.h"
#include "WidgetSupport.h"
#include "frames/BaseOptionFrame.h"
#include "frames/OptionRowModel.h"
#include "frames/OptionRowPainter.h"

#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace {

TEST(RowDrawing, ThemedStateFollowsCheckHotAndButtons) {
    struct Case {
        bool Checked, Hot;
        Qt::MouseButtons Buttons;
        int State;
    };
    for (const Case& C : {Case{false, false, Qt::NoButton, 1}, Case{false, true, Qt::NoButton, 2},
                          Case{false, true, Qt::LeftButton, 3}, Case{true, false, Qt::LeftButton, 5},
                          Case{true, true, Qt::NoButton, 6}, Case{true, true, Qt::LeftButton, 7},
                          Case{true, true, Qt::RightButton, 7}, Case{true, true, Qt::MiddleButton, 6}})
        EXPECT_EQ(ThemedCheckState(C.Checked, C.Hot, C.Buttons), C.State)
            << C.Checked << C.Hot << static_cast<int>(C.Buttons);
}

TEST(RowDrawing, CheckMarkScalesWithHalvesToEven) {
    EXPECT_EQ(ScaledCheckSize(13, 96), 13);
    EXPECT_EQ(ScaledCheckSize(13, 120), 16);
    EXPECT_EQ(ScaledCheckSize(13, 144), 20);
    EXPECT_EQ(ScaledCheckSize(15, 144), 22);
}

TEST(RowDrawing, BoxAndNameGeometry) {
    const QRect Row(0, 32, 257, 16);
    EXPECT_EQ(CheckBoxRect(Row, false), QRect(0, 32, 15, 16));
    EXPECT_EQ(CheckBoxRect(Row, true), QRect(20, 32, 15, 16));
    EXPECT_EQ(TextRect(Row, false).left(), 18);
    EXPECT_EQ(TextRect(Row, true).left(), 38);
    EXPECT_EQ(TextRect(Row, true).right(), Row.right());
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
        Count += Event->type() == QEvent::Paint;
        return false;
    }
};

class RowDrawingFrame : public testing::Test {
protected:
    void Build(std::set<std::string> Fixed = {}) {
        Host.Fixed = std::move(Fixed);
        Host.Options = {{"Plain", 0}, {"Nested", 1}, {"Other", 0}};
        Host.Enabled = {"Plain", "Nested"};
        Frame = std::make_unique<TfmBaseOption>();
        Frame->resize(429, 209);
        Frame->show();
        Frame->SetHost(&Host);
        QApplication::processEvents();
    }
    void TearDown() override {
        Frame.reset();
        if (Classic)
            QApplication::setStyle(QStyleFactory::create(OriginalStyle));
    }
    void UseStyle(const char* Name) {
        Classic = true;
        OriginalStyle = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(Name));
    }
    void UseClassicStyle() { UseStyle("Windows"); }
    QRect Row(int Index) const {
        return Frame->Inside().List->visualRect(Frame->Inside().List->model()->index(Index, 0));
    }
    void Move(int X, int Y) {
        SendMouse(Frame->Inside().List->viewport(), QEvent::MouseMove, Qt::NoButton, {X, Y});
        QApplication::processEvents();
    }

    FakeDialogs Dialogs;
    FakeHost Host;
    std::unique_ptr<TfmBaseOption> Frame;
    bool Classic = false;
    QString OriginalStyle;
};

TEST_F(RowDrawingFrame, HotZoneIsTheMiddleTwelveLinesAndOnlyItsChangesRepaint) {
    Build();
    const int Top = Row(1).top();
    Move(100, Top + 5); // the view repaints a row it hovers by itself; stay on one row from here
    PaintCounter Paints;
    Frame->Inside().List->viewport()->installEventFilter(&Paints);
    Move(25, Top + 1);
    EXPECT_FALSE(Frame->Inside().Hover.Hot);
    EXPECT_EQ(Frame->Inside().Hover.HotIndex, -1);
    EXPECT_EQ(Paints.Count, 0);
    Move(25, Top + 2);
    EXPECT_TRUE(Frame->Inside().Hover.Hot);
    EXPECT_EQ(Frame->Inside().Hover.HotIndex, 1);
    EXPECT_EQ(Frame->ThemedStateOf(1), 6);
    EXPECT_EQ(Frame->ThemedStateOf(0), 5);
    EXPECT_EQ(Paints.Count, 1);
    Move(30, Top + 13);
    EXPECT_TRUE(Frame->Inside().Hover.Hot);
    EXPECT_EQ(Paints.Count, 1) << "still hot: no repaint";
    Move(25, Top + 14);
    EXPECT_FALSE(Frame->Inside().Hover.Hot);
    EXPECT_EQ(Paints.Count, 2);
    Move(25, Top + 5);
    SendMouse(Frame->Inside().List->viewport(), QEvent::Leave, Qt::NoButton, {});
    EXPECT_FALSE(Frame->Inside().Hover.Hot);
    EXPECT_EQ(Frame->Inside().Hover.HotIndex, -1);
    Frame->Inside().List->viewport()->removeEventFilter(&Paints);
}

TEST_F(RowDrawingFrame, ThemedRowsPaintSelectionFromThePalette) {
    Build();
    SelectRow(Frame->Inside().List, 0);
    const QImage Image = Frame->Inside().List->viewport()->grab().toImage();
    const QPalette& Palette = Frame->Inside().List->palette();
    EXPECT_EQ(Image.pixelColor(200, Row(0).center().y()), Palette.color(QPalette::Highlight));
    EXPECT_EQ(Image.pixelColor(200, Row(2).center().y()), Palette.color(QPalette::Base));
}

TEST_F(RowDrawingFrame, BoxesStayVisibleOnADarkPalette) {
    Build();
    QPalette Dark = Frame->Inside().List->palette();
    Dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    Dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    Dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    Frame->Inside().List->setPalette(Dark);
    const QImage Image = Frame->Inside().List->viewport()->grab().toImage();
    // The unchecked box of row 2 must stand out from the row around it.
    const QRect Box = CheckBoxRect(Row(2), false);
    int Contrast = 0;
    for (int Y = Box.top(); Y <= Box.bottom(); ++Y)
        for (int X = Box.left(); X <= Box.right(); ++X)
            Contrast = std::max(Contrast, Image.pixelColor(X, Y).lightness() - 0x20);
    EXPECT_GE(Contrast, 48);
    EXPECT_EQ(Image.pixelColor(200, Row(2).center().y()), QColor(0x20, 0x20, 0x20));
}

TEST_F(RowDrawingFrame, ClassicBoxesCarryTheCheckMarkAndIgnoreThePointer) {
    UseClassicStyle();
    Build();
    ASSERT_TRUE(Frame->Inside().HasCheckBitmap);
    Move(25, Row(1).top() + 5);
    EXPECT_FALSE(Frame->Inside().Hover.Hot);
    SelectRow(Frame->Inside().List, 0);
    const QImage Image = Frame->Inside().List->viewport()->grab().toImage();
    const QPalette& Palette = Frame->Inside().List->palette();
    // The mark's lowest stroke stands 7 lines below the row top, 4 pixels right of the box.
    const auto MarkPixel = [&](int Index) {
        return Image.pixelColor(RowIndent(Index == 1) + 4, Row(Index).top() + 7);
    };
    EXPECT_EQ(MarkPixel(0), Palette.color(QPalette::Text)) << "selected and checked";
    EXPECT_EQ(MarkPixel(1), Palette.color(QPalette::Text)) << "nested and checked";
    EXPECT_EQ(MarkPixel(2), Palette.color(QPalette::Base)) << "unchecked: the window colour inside the box";
    EXPECT_EQ(Image.pixelColor(200, Row(0).center().y()), Palette.color(QPalette::Highlight));
}

// The strongest contrast between the row's window colour and a pixel of the box.
int BoxContrast(const QImage& Image, const QRect& Box, const QColor& Window) {
    int Contrast = 0;
    for (int Y = Box.top(); Y <= Box.bottom(); ++Y)
        for (int X = Box.left(); X <= Box.right(); ++X)
            Contrast = std::max(Contrast, std::abs(Image.pixelColor(X, Y).lightness() - Window.lightness()));
    return Contrast;
}

TEST_F(RowDrawingFrame, ClassicBoxesFollowAPaletteChangedAfterTheyWereBuilt) {
    UseClassicStyle();
    Build();
    QListView* List = Frame->Inside().List;
    QPalette Dark = List->palette();
    Dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    Dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    Dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    // The shades a dark theme gives: all near the row colour.
    Dark.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x10));
    Dark.setColor(QPalette::Shadow, QColor(0x00, 0x00, 0x00));
    Dark.setColor(QPalette::Light, QColor(0x40, 0x40, 0x40));
    Dark.setColor(QPalette::Midlight, QColor(0x38, 0x38, 0x38));
    List->setPalette(Dark);
    const QImage Image = List->viewport()->grab().toImage();
    EXPECT_GE(BoxContrast(Image, CheckBoxRect(Row(2), false), Dark.color(QPalette::Base)), 96)
        << "the unchecked box's outline stands out";
    EXPECT_EQ(Image.pixelColor(4, Row(0).top() + 7), Dark.color(QPalette::Text))
        << "the mark in the new text colour";
    EXPECT_EQ(Image.pixelColor(5, Row(2).top() + 7), Dark.color(QPalette::Base))
        << "inside the box: window colour";
}

TEST_F(RowDrawingFrame, TheHotBoxShowsEvenWhereTheStyleDrawsNoHover) {
    UseStyle("Fusion");
    Build();
    QListView* List = Frame->Inside().List;
    const QColor Highlight = List->palette().color(QPalette::Highlight);
    const auto HighlightIn = [&](int Index) {
        const QImage Image = List->viewport()->grab().toImage();
        const QRect Box = CheckBoxRect(Row(Index), Frame->Item(Index).Nested);
        int Count = 0;
        for (int Y = Box.top(); Y <= Box.bottom(); ++Y)
            for (int X = Box.left(); X <= Box.right(); ++X)
                Count += Image.pixelColor(X, Y) == Highlight;
        return Count;
    };
    EXPECT_EQ(HighlightIn(2), 0);
    Move(5, Row(2).top() + 5);
    ASSERT_TRUE(Frame->Inside().Hover.Hot);
    EXPECT_GE(HighlightIn(2), 12) << "a ring of the highlight colour";
    EXPECT_EQ(HighlightIn(0), 0) << "only the hot box";
}

// A row that takes no toggle is drawn as a control that takes no input: its name and its mark greyed.
TEST_F(RowDrawingFrame, FixedRowsAreDrawnGreyed) {
    UseClassicStyle();
    Build({"Plain"});
    QListView* List = Frame->Inside().List;
    QPalette Colours = List->palette();
    const QColor Text(0, 0, 0);
    const QColor Grey(0x90, 0x90, 0x90);
    Colours.setColor(QPalette::Active, QPalette::Text, Text);
    Colours.setColor(QPalette::Inactive, QPalette::Text, Text);
    Colours.setColor(QPalette::Disabled, QPalette::Text, Grey);
    List->setPalette(Colours);
    SelectRow(List, 2);
    const QImage Image = List->viewport()->grab().toImage();
    // The darkest ink of a row's name: the text colour where a stroke covers a whole pixel.
    const auto Darkest = [&](int Index) {
        int Least = 255;
        for (int Y = Row(Index).top(); Y <= Row(Index).bottom(); ++Y)
            for (int X = TextRect(Row(Index), Index == 1).left(); X < 200; ++X)
                Least = std::min(Least, Image.pixelColor(X, Y).lightness());
        return Least;
    };
    EXPECT_EQ(Darkest(0), Grey.lightness()) << "a fixed row's name in grey";
    EXPECT_EQ(Darkest(1), Text.lightness()) << "the other rows as before";
    EXPECT_EQ(Image.pixelColor(4, Row(0).top() + 7), Grey) << "the mark greyed too";
    EXPECT_EQ(Image.pixelColor(RowIndent(true) + 4, Row(1).top() + 7), Text);
}

TEST_F(RowDrawingFrame, ClassicPaintWithoutABitmapMakesOne) {
    Build();
    ASSERT_FALSE(Frame->Inside().HasCheckBitmap);
    UseClassicStyle();
    (void)Frame->Inside().List->viewport()->grab();
    EXPECT_TRUE(Frame->Inside().HasCheckBitmap);
}

// Draws a box in the state it last drew for the same object, as a style that animates each object
// from its previous state (the Vista style) does at the start of a transition.
class AnimatingStyle : public QProxyStyle {
public:
    AnimatingStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget) const override {
        const auto* Box = qstyleoption_cast<const QStyleOptionButton*>(Option);
        if (Element != PE_IndicatorCheckBox || !Box || !Box->styleObject) {
            QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
            return;
        }
        QStyleOptionButton From = *Box;
        if (const QVariant Last = Box->styleObject->property("LastDrawnState"); Last.isValid())
            From.state = QStyle::State::fromInt(Last.toInt());
        Box->styleObject->setProperty("LastDrawnState", Box->state.toInt());
        QProxyStyle::drawPrimitive(Element, &From, Painter, Widget);
    }
};

// Neighbouring rows on and off, in every style there is: each row's box is the box a lone row in its
// state gets, whatever the row above it drew.
TEST_F(RowDrawingFrame, EachBoxShowsItsOwnRowInEveryStyle) {
    QStringList Styles = QStyleFactory::keys();
    Styles << "animating";
    OriginalStyle = QApplication::style()->name();
    Classic = true; // the original style comes back at the end
    // One picture of the whole list: its rows are painted in turn, each after the one above it.
    const auto Boxes = [](TfmBaseOption& Page) {
        QListView* List = Page.Inside().List;
        const QImage Picture = List->viewport()->grab().toImage();
        std::vector<QImage> Images;
        for (int Index = 0; Index < List->model()->rowCount(); ++Index) {
            const QRect Row = List->visualRect(List->model()->index(Index, 0));
            Images.push_back(Picture.copy(CheckBoxRect(Row, false, Page.Metrics())));
        }
        return Images;
    };
    for (const QString& Style : Styles) {
        SCOPED_TRACE(Style.toStdString());
        QApplication::setStyle(Style == "animating" ? new AnimatingStyle : QStyleFactory::create(Style));
        // The state each box should show, from a page with a single row, drawn once.
        std::map<bool, QImage> Lone;
        for (const bool On : {false, true}) {
            FakeHost One;
            One.Options = {{"Row", 0}};
            if (On)
                One.Enabled = {"Row"};
            TfmBaseOption Page;
            Page.resize(429, 209);
            Page.Inside().List->setFocusPolicy(Qt::NoFocus); // no focus frame over the first row
            Page.show();
            Page.SetHost(&One);
            QApplication::processEvents();
            Lone[On] = Boxes(Page).at(0);
        }
        ASSERT_NE(Lone[false], Lone[true]);
        Host.Options.clear();
        Host.Enabled.clear();
        const std::vector<bool> States = {true, false, false, true, false, true, true, false};
        for (std::size_t I = 0; I < States.size(); ++I) {
            const std::string Name = "Row" + std::to_string(I);
            Host.Options.push_back({Name, 0});
            if (States[I])
                Host.Enabled.insert(Name);
        }
        TfmBaseOption Page;
        Page.resize(429, 209);
        Page.Inside().List->setFocusPolicy(Qt::NoFocus);
        Page.show();
        Page.SetHost(&Host);
        QApplication::processEvents();
        for (int Pass = 0; Pass < 2; ++Pass) { // a second paint starts from the last row's box
            const std::vector<QImage> Drawn = Boxes(Page);
            ASSERT_EQ(Drawn.size(), States.size());
            for (std::size_t I = 0; I < States.size(); ++I)
                EXPECT_EQ(Drawn[I], Lone[States[I]]) << "row " << I << " pass " << Pass;
        }
    }
}

} // namespace

namespace {

// A row that differs from the default copy carries a shape at its end, in the row's text colour, with the
// default's state in its tooltip; the mark follows the check.
TEST_F(RowDrawingFrame, RowsDifferentFromTheDefaultCopyCarryAMarkAtTheirEnd) {
    Build();
    OptionRowModel& Rows = Frame->Rows();
    Rows.SetDefaults({false, true}); // Plain is on: it differs; Nested is as the copy has it; Other has none
    SelectRow(Frame->Inside().List, 0);
    QListView* List = Frame->Inside().List;
    const QImage Image = List->viewport()->grab().toImage();
    const QPalette& Palette = List->palette();
    // The strongest ink inside the mark's place, measured against the row's background.
    const auto Ink = [&](int Index, const QColor& Background) {
        return BoxContrast(Image, DefaultMarkRect(Row(Index), Frame->Metrics()), Background);
    };
    EXPECT_GT(Ink(0, Palette.color(QPalette::Highlight)), 100) << "selected and different";
    EXPECT_EQ(Ink(1, Palette.color(QPalette::Base)), 0) << "as the copy has it";
    EXPECT_EQ(Ink(2, Palette.color(QPalette::Base)), 0) << "not in the copy";
    EXPECT_EQ(Rows.index(0).data(Qt::ToolTipRole).toString(), "Default copy: off");
    EXPECT_EQ(Rows.index(1).data(Qt::ToolTipRole).toString(), "");

    Rows.setData(Rows.index(1), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_TRUE(Rows.index(1).data(OptionRowModel::FromDefaultRole).toBool());
    EXPECT_EQ(Rows.index(1).data(Qt::ToolTipRole).toString(), "Default copy: on");
    Rows.SetDefaults({});
    EXPECT_FALSE(Rows.index(0).data(OptionRowModel::FromDefaultRole).toBool()) << "no copy, no mark";
}

// A fixed row keeps its reason and adds the default copy's state after it.
TEST_F(RowDrawingFrame, AFixedRowTellsBothWhyAndTheDefault) {
    Build({"Plain"});
    Frame->Rows().SetDefaults({false});
    EXPECT_EQ(Frame->Rows().index(0).data(Qt::ToolTipRole).toString(),
              QString(OptionRowModel::FixedReason) + "\nDefault copy: off");
}

} // namespace

namespace {

// The columns of X in Row where something other than Background is drawn, outside Skip.
std::pair<int, int> InkColumns(const QImage& Image, const QRect& Row, const QRect& Skip,
                               const QColor& Background) {
    int First = -1, Last = -1;
    for (int X = Row.left(); X <= Row.right(); ++X) {
        if (X >= Skip.left() && X <= Skip.right())
            continue;
        for (int Y = Row.top(); Y <= Row.bottom(); ++Y)
            if (std::abs(Image.pixelColor(X, Y).lightness() - Background.lightness()) > 60) {
                First = First < 0 ? X : First;
                Last = X;
                break;
            }
    }
    return {First, Last};
}

// Right to left, each row is its left-to-right picture mirrored, and the box's click follows its picture.
TEST_F(RowDrawingFrame, RowsMirrorRightToLeftAndTheBoxIsClickedWhereItIsDrawn) {
    for (const Qt::LayoutDirection Direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(Direction == Qt::RightToLeft ? "right to left" : "left to right");
        Frame.reset();
        Build();
        Frame->setLayoutDirection(Direction);
        Frame->Rows().SetDefaults({false, true}); // Plain differs from the copy
        QApplication::processEvents();
        QListView* List = Frame->Inside().List;
        const int W = List->viewport()->width();
        const bool Rtl = Direction == Qt::RightToLeft;
        // Where a left-to-right rectangle stands in this direction.
        const auto At = [&](const QRect& Ltr) {
            return Rtl ? QRect(W - Ltr.left() - Ltr.width(), Ltr.top(), Ltr.width(), Ltr.height()) : Ltr;
        };
        const RowMetrics M = ForList(Frame->Metrics(), *List);
        ASSERT_EQ(Row(0), QRect(0, 0, W, 16));
        EXPECT_EQ(CheckBoxRect(Row(0), false, M), At(QRect(0, 0, 15, 16)));
        EXPECT_EQ(CheckBoxRect(Row(1), true, M), At(QRect(20, 16, 15, 16)));
        EXPECT_EQ(TextRect(Row(1), true, M), At(QRect(38, 16, W - 38, 16)));
        EXPECT_EQ(DefaultMarkRect(Row(0), M), At(QRect(W - 13, 3, 9, 9)));

        // As painted: each box where its rectangle is, the name beside it, the mark at the row's far end.
        SelectRow(List, 0);
        const QImage Image = List->viewport()->grab().toImage();
        const QColor Base = List->palette().color(QPalette::Base);
        const QColor Selected = List->palette().color(QPalette::Highlight);
        for (int Index : {0, 1, 2}) {
            const QColor Background = Index == 0 ? Selected : Base;
            const QRect Box = CheckBoxRect(Row(Index), Index == 1, M);
            EXPECT_GT(BoxContrast(Image, Box, Background), 60) << "box of row " << Index;
            const auto [First, Last] = InkColumns(Image, Row(Index), Box, Background);
            ASSERT_GE(First, 0) << "name of row " << Index;
            const int FromBox = Rtl ? Box.left() - Last : First - Box.right();
            EXPECT_GT(FromBox, 0) << "row " << Index;
            EXPECT_LT(FromBox, 8) << "the name of row " << Index << " stands beside its box";
        }
        EXPECT_GT(BoxContrast(Image, DefaultMarkRect(Row(0), M), Selected), 100);

        // A click on the mirror image of the box is on the name and toggles nothing; on the box it toggles.
        const QPoint OnBox = CheckBoxRect(Row(2), false, M).center();
        const QPoint Mirror(W - 1 - OnBox.x(), OnBox.y());
        Click(List->viewport(), Mirror, Mirror);
        EXPECT_FALSE(Frame->Item(2).Checked);
        Click(List->viewport(), OnBox, OnBox);
        EXPECT_TRUE(Frame->Item(2).Checked);
    }
}

} // namespace
