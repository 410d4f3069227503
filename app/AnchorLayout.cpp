/*
 * Keeps a scaled design rectangle for each added control and works out its geometry for the
 * current client size. Add records the rectangle and places the control at once; Design hands the
 * record out for changes, which reach the control at the next Apply.
 */
#include "app/AnchorLayout.h"

#include "frames/DesignScale.h"

#include <QWidget>
#include <cassert>
#include <cstdlib>

namespace {

// Right to left, the design is read as its mirror image, as Qt's own layouts place their items.
QRect Placed(const QWidget* Control, const QRect& R, int ClientWidth) {
    const QWidget* Parent = Control->parentWidget();
    if (!Parent || Parent->layoutDirection() != Qt::RightToLeft)
        return R;
    // In a client 800 wide, a rectangle 100 wide at left 8 goes to left 692, so the 8 is kept on
    // the right.
    return QRect(ClientWidth - R.left() - R.width(), R.top(), R.width(), R.height());
}

} // namespace

AnchorLayout::AnchorLayout(QSize DesignSize, double Scale)
    : ScaleFactor(Scale), ScaledDesignSize(ScaleSize(DesignSize, Scale)) {}

int AnchorLayout::Scaled(int Pixels) const {
    return ScaleLength(Pixels, ScaleFactor);
}

void AnchorLayout::Add(QWidget* Control, const QRect& Design, unsigned Anchors) {
    const QRect At = ScaleRect(Design, ScaleFactor);
    Control->setGeometry(Placed(Control, At, ScaledDesignSize.width()));
    Entries.push_back({Control, At, Anchors});
}

QRect& AnchorLayout::Design(QWidget* Control) {
    for (Entry& E : Entries)
        if (E.Control == Control)
            return E.Design;
    assert(!"control not in the layout");
    std::abort();
}

void AnchorLayout::Apply(QSize Size) const {
    const int Dx = Size.width() - ScaledDesignSize.width();
    const int Dy = Size.height() - ScaledDesignSize.height();
    for (const Entry& E : Entries) {
        // Worked out from the design rectangle, not the present geometry, so repeated resizes add
        // up no drift.
        QRect R = E.Design;
        if (E.Anchors & AnchorRight)
            (E.Anchors & AnchorLeft) ? R.setWidth(R.width() + Dx) : R.moveLeft(R.left() + Dx);
        if (E.Anchors & AnchorBottom)
            (E.Anchors & AnchorTop) ? R.setHeight(R.height() + Dy) : R.moveTop(R.top() + Dy);
        E.Control->setGeometry(Placed(E.Control, R, Size.width()));
    }
}
