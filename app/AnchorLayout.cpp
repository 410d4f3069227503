#include "app/AnchorLayout.h"

#include <QWidget>
#include <cassert>
#include <cstdlib>

void AnchorLayout::Add(QWidget* Control, const QRect& Design, unsigned Anchors) {
    Control->setGeometry(Design);
    FEntries.push_back({Control, Design, Anchors});
}

QRect& AnchorLayout::Design(QWidget* Control) {
    for (Entry& E : FEntries)
        if (E.Control == Control)
            return E.Design;
    assert(!"control not in the layout");
    std::abort();
}

void AnchorLayout::Apply(QSize Size) const {
    const int Dx = Size.width() - FDesignSize.width();
    const int Dy = Size.height() - FDesignSize.height();
    for (const Entry& E : FEntries) {
        QRect R = E.Design;
        if (E.Anchors & AnchorRight)
            (E.Anchors & AnchorLeft) ? R.setWidth(R.width() + Dx) : R.moveLeft(R.left() + Dx);
        if (E.Anchors & AnchorBottom)
            (E.Anchors & AnchorTop) ? R.setHeight(R.height() + Dy) : R.moveTop(R.top() + Dy);
        E.Control->setGeometry(R);
    }
}
