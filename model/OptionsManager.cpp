/*
 * Holds option names by group, in the order they were registered. Adding an option looks its group
 * up by folded name, appends the group if there is none, and copies the name into blocks that the
 * group owns. The entries are views into those blocks, so clearing the registry ends them all.
 */
#include "model/OptionsManager.h"

#include "model/TextMatch.h"

#include <algorithm>
#include <cstring>
#include <utility>

std::string_view TOptionsManagerItem::KeepName(std::string_view Name) {
    if (Name.empty())
        return {};
    // What is left of the old block is given up: with 24 bytes left of the first 1024, a name of
    // 30 starts a block of 2048.
    if (Name.size() > NameRoomLeft) {
        // Blocks grow as the group does, so a small group stays small and a large one needs few.
        const std::size_t Size = std::max(Name.size(), NextBlockSize);
        NextBlockSize = std::min<std::size_t>(NextBlockSize * 2, 1 << 20);
        NameBlocks.push_back(std::make_unique_for_overwrite<char[]>(Size));
        NameRoom = NameBlocks.back().get();
        NameRoomLeft = Size;
    }
    std::memcpy(NameRoom, Name.data(), Name.size());
    const std::string_view Kept(NameRoom, Name.size());
    NameRoom += Name.size();
    NameRoomLeft -= Name.size();
    return Kept;
}

void TOptionsManagerItem::AddOption(std::string_view OptionName, bool Nested) {
    Entries.push_back({KeepName(OptionName), Nested ? 1 : 0});
}

TOptionList TOptionsManagerItem::CopyOptions() const {
    TOptionList List;
    List.reserve(Entries.size());
    for (const RegisteredOption& Option : Entries)
        List.push_back(Option.Entry());
    return List;
}

void TOptionsManager::AddOption(std::string_view GroupName, std::string_view OptionName, bool Nested) {
    TOptionsManagerItem* Group = FindGroup(GroupName);
    if (!Group) {
        Group = AddGroup();
        // Set before the next lookup, which files the group under the name it then has.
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
    // Catches up with groups added since the last lookup. Of "Core" and "CORE" the first keeps the
    // key, so the second is listed but never found by name.
    for (; Indexed < Items.size(); ++Indexed)
        ByName.try_emplace(Folded(Items[Indexed]->GroupName), Items[Indexed].get());
    const auto Found = ByName.find(Folded(GroupName));
    return Found == ByName.end() ? nullptr : Found->second;
}

TOptionsManagerItem* TOptionsManager::FindGroup(std::string_view GroupName) {
    return const_cast<TOptionsManagerItem*>(std::as_const(*this).FindGroup(GroupName));
}

TOptionsManagerItem* TOptionsManager::AddGroup() {
    Items.push_back(std::make_unique<TOptionsManagerItem>());
    return Items.back().get();
}

void TOptionsManager::GetGroupNames(std::vector<std::string>& List) const {
    List.clear();
    for (const auto& Group : Items)
        List.push_back(Group->GroupName);
}

void TOptionsManager::Clear() {
    Items.clear();
    ByName.clear();
    // Left as it was, it would keep new groups out of the lookup.
    Indexed = 0;
}

TOptionsManager& GetOptionsManager() {
    static TOptionsManager Manager;
    return Manager;
}
