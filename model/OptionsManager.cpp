#include "model/OptionsManager.h"

#include "model/TextMatch.h"

#include <utility>

void TOptionsManagerItem::AddOption(std::string_view OptionName, bool Nested) {
    FOptions.push_back({std::string(OptionName), Nested ? 1 : 0});
}

void TOptionsManager::AddOption(std::string_view GroupName, std::string_view OptionName, bool Nested) {
    TOptionsManagerItem* Group = FindGroup(GroupName);
    if (!Group) {
        Group = AddGroup();
        Group->GroupName = GroupName;
    }
    Group->AddOption(OptionName, Nested);
}

const TOptionsManagerItem* TOptionsManager::FindGroup(std::string_view GroupName) const {
    for (const auto& Group : FGroups)
        if (SameTextAscii(Group->GroupName, GroupName))
            return Group.get();
    return nullptr;
}

TOptionsManagerItem* TOptionsManager::FindGroup(std::string_view GroupName) {
    return const_cast<TOptionsManagerItem*>(std::as_const(*this).FindGroup(GroupName));
}

TOptionsManagerItem* TOptionsManager::AddGroup() {
    FGroups.push_back(std::make_unique<TOptionsManagerItem>());
    return FGroups.back().get();
}

void TOptionsManager::GetGroupNames(std::vector<std::string>& List) const {
    List.clear();
    for (const auto& Group : FGroups)
        List.push_back(Group->GroupName);
}

void TOptionsManager::Clear() {
    FGroups.clear();
}

TOptionsManager& GetOptionsManager() {
    static TOptionsManager Manager;
    return Manager;
}
