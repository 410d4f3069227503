/*
 * Maps item indexes to the ids that Qt's accessibility registry gives their interfaces,
 * registering each on first request and deleting them all on destruction.
 */
#include "frames/AccessibleChildren.h"

AccessibleChildren::~AccessibleChildren() {
    for (const auto& [Index, Id] : Ids)
        QAccessible::deleteAccessibleInterface(Id);
}

// Make runs only for an index not seen before.
QAccessibleInterface* AccessibleChildren::At(int Index, const std::function<QAccessibleInterface*()>& Make) {
    auto Found = Ids.find(Index);
    if (Found == Ids.end())
        Found = Ids.emplace(Index, QAccessible::registerAccessibleInterface(Make())).first;
    return QAccessible::accessibleInterface(Found->second);
}

int AccessibleChildren::IndexOf(const QAccessibleInterface* Child) const {
    for (const auto& [Index, Id] : Ids)
        if (QAccessible::accessibleInterface(Id) == Child)
            return Index;
    return -1;
}
