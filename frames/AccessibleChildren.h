#pragma once

#include <QAccessible>
#include <functional>
#include <map>

// The interfaces of a widget's items for assistive technology, each made when first asked for and kept
// at its index for as long as the widget's own interface lives.
class AccessibleChildren {
public:
    AccessibleChildren() = default;
    AccessibleChildren(const AccessibleChildren&) = delete;
    AccessibleChildren& operator=(const AccessibleChildren&) = delete;
    ~AccessibleChildren();

    QAccessibleInterface* At(int Index, const std::function<QAccessibleInterface*()>& Make);
    int IndexOf(const QAccessibleInterface* Child) const;

private:
    std::map<int, QAccessible::Id> Ids;
};
