#include "frames/AccessibleChildren.h"

AccessibleChildren::~AccessibleChildren() {
    for (const auto& [Index, Id] : FIds)
        QAccessible::deleteAccessibleInterface(Id);
}

QAccessibleInterface* AccessibleChildren::At(int Index, const std::function<QAccessibleInterface*()>& Make) {
    auto Found = FIds.find(Index);
    if (Found == FIds.end())
        Found = FIds.emplace(Index, QAccessible::registerAccessibleInterface(Make())).first;
    return QAccessible::accessibleInterface(Found->second);
}

int AccessibleChildren::IndexOf(const QAccessibleInterface* Child) const {
    for (const auto& [Index, Id] : FIds)
        if (QAccessible::accessibleInterface(Id) == Child)
            return Index;
    return -1;
}
