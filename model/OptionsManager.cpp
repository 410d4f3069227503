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

namespace {

std::string Folded(std::string_view Name) {
    std::string Key(Name);
    for (char& C : Key)
        if (C >= 'a' && C <= 'z')
            C = static_cast<char>(C - 'a' + 'A');
    return Key;
}

} // namespace

const TOptionsManagerItem* TOptionsManager::FindGroup(std::string_view GroupName) const {
    for (; FIndexed < FGroups.size(); ++FIndexed)
        FByName.try_emplace(Folded(FGroups[FIndexed]->GroupName), FGroups[FIndexed].get());
    const auto Found = FByName.find(Folded(GroupName));
    return Found == FByName.end() ? nullptr : Found->second;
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
    FByName.clear();
    FIndexed = 0;
}

TOptionsManager& GetOptionsManager() {
    static TOptionsManager Manager;
    return Manager;
}
