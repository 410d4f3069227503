#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// Sides of the window a control keeps its distance to as the window is resized.
enum Anchor : unsigned { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

// Places controls by their rectangles at a design client size, each following its anchors: anchored on
// both opposite sides it stretches, on the far side only it moves, else it stays.
class AnchorLayout {
public:
    explicit AnchorLayout(QSize DesignSize) : FDesignSize(DesignSize) {}

    QSize DesignSize() const { return FDesignSize; }
    void Add(QWidget* Control, const QRect& Design, unsigned Anchors);
    // The control's design rectangle, to be changed before the next Apply. The control must have been added.
    QRect& Design(QWidget* Control);
    // Sets every control's geometry for a client of Size.
    void Apply(QSize Size) const;

private:
    struct Entry {
        QWidget* Control;
        QRect Design;
        unsigned Anchors;
    };
    QSize FDesignSize;
    std::vector<Entry> FEntries;
};
