#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// Sides of the window a control keeps its distance to as the window is resized.
enum Anchor : unsigned { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

// Places controls by their rectangles at a design client size, each following its anchors: anchored on
// both opposite sides it stretches, on the far side only it moves, else it stays. The design is given at
// the reference font and laid out at Scale. Right to left, the design's left is the client's right.
class AnchorLayout {
public:
    explicit AnchorLayout(QSize DesignSize, double Scale = 1.0);

    double Scale() const { return ScaleFactor; }
    // A design length at this layout's scale.
    int Scaled(int Pixels) const;
    // The design client size, scaled.
    QSize DesignSize() const { return ScaledDesignSize; }
    // Design is at the reference font; the control is placed at its scaled rectangle.
    void Add(QWidget* Control, const QRect& Design, unsigned Anchors);
    // The control's scaled design rectangle, to be changed before the next Apply. The control must have been
    // added.
    QRect& Design(QWidget* Control);
    // Sets every control's geometry for a client of Size, in the direction of each control's parent.
    void Apply(QSize Size) const;

private:
    struct Entry {
        QWidget* Control;
        QRect Design;
        unsigned Anchors;
    };
    double ScaleFactor;
    QSize ScaledDesignSize;
    std::vector<Entry> Entries;
};
