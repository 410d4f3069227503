#pragma once

#include "frames/TabList.h"
#include "frames/TabScroll.h"

#include <QStyleOptionTab>
#include <QWidget>
#include <vector>

// A painted row over a list of tabs that someone else keeps and changes: laid out in one pass over the
// tabs when they, the font or the width change; painted and hit-tested only where it is in sight. It
// changes no tab itself: a click or a step is reported, and the keeper of the list makes it current.
// Tabs that do not fit scroll, with two arrow buttons at the row's end as a tab bar has them; captions
// shorten only as far as the style's tab bar would shorten them, or when one tab alone is wider than
// the row.
class PageTabRow : public QWidget {
    Q_OBJECT

public:
    PageTabRow(const TabList& Tabs, QWidget* Parent);

    const TabList& Tabs() const { return Entries; }
    // What a pointer over any tab's mark shows.
    void SetMarkToolTip(const QString& Text) { MarkToolTip = Text; }
    // As a click on the tab: what assistive technology's press does.
    void Press(int Index) { emit clicked(Index); }
    // Tells assistive technology which tab has the focus, when the row has it and the tab is in sight.
    void AnnounceFocus();

    void Invalidate();
    void CurrentChanged();
    void MarkChanged(int Index);
    // The width that shows every caption whole, with room for a mark beside each.
    int WholeWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The row's height once a tab shows, whether one does now or not.
    int ShownHeight() const;
    // In this widget's coordinates; empty for a hidden tab.
    QRect TabRect(int Index) const;
    // Where the tabs can be seen: all of the row, or what the arrow buttons leave of it.
    QRect TabArea() const;
    int TabAt(QPoint Position) const;
    QString ShownText(int Index) const;

signals:
    // A tab was clicked, whether or not it can be made current.
    void clicked(int Index);
    // A key or the wheel asks for Index, one that can be made current.
    void stepped(int Index);

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void EnsureHints() const;
    void EnsureLayout() const;
    void KeepCurrentInSight();
    // Scrolls the least that brings the tab whole into sight.
    void MakeVisible(int Index);
    // An arrow button's step: the next tab cut off or out of sight on that side is brought in.
    void ScrollStep(bool Forward);
    // Where the style puts a scrolling row's part.
    QRect StylePart(QStyle::SubElement Part) const;
    void UpdateArrows();
    // A style's part of the row, from the row's start as if it ran left to right.
    QRect Logical(QStyle::SubElement Part) const;
    void HoverUnderPointer();
    QStyleOptionTab Option(int Index) const;
    QRect MarkRect(int Index) const;
    int Hint(const QString& Text) const;
    void Measure(std::size_t Index) const;
    QString ShownText(const QStyleOptionTab& Tab) const;
    QSize MarkSize() const;

    const TabList& Entries;
    QString MarkToolTip;
    // What the tabs want, kept until they or the font change.
    mutable bool HintsDirty = true;
    mutable std::vector<int> Hints;
    mutable std::vector<int> MinWidths;
    // Sums in 64 bits: with enough tabs of long captions they pass what an int holds.
    mutable long long TotalHint = 0;
    mutable int TabHeight = 0; // nought while no tab shows
    mutable int ShownTabHeight = 0;
    mutable QStyleOptionTab PlainTab; // the style's view of a plain tab, for measuring
    mutable int HSpace = 0;
    mutable int MarkRoom = 0;
    mutable Qt::TextElideMode Elide = Qt::ElideNone; // how far the style's tab bar shortens captions
    // Where they are, kept until the width changes too.
    mutable bool LayoutDirty = true;
    mutable TabStrip Strip;
    ScrollArrows Arrows;
    int HoverIndex = -1;
    QPoint WheelRest;
};
