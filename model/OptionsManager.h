#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One entry of an option list: the option name with the nested flag as its attached value.
// Readers treat exactly 1 as nested.
struct OptionEntry {
    std::string Name;
    int Value = 0;

    bool IsNested() const { return Value == 1; }
    bool operator==(const OptionEntry&) const = default;
};
using TOptionList = std::vector<OptionEntry>;

// An option as the registry holds it: the name lies in storage of its group, which lasts as long as the
// group, that is until the registry is cleared.
struct RegisteredOption {
    std::string_view Name;
    int Value = 0;

    bool IsNested() const { return Value == 1; }
    OptionEntry Entry() const { return {std::string(Name), Value}; }
};

class TOptionsManagerItem {
public:
    virtual ~TOptionsManagerItem() = default;

    void AddOption(std::string_view OptionName, bool Nested);
    // Room for Count more options.
    void ReserveOptions(std::size_t Count) { Entries.reserve(Entries.size() + Count); }
    const std::vector<RegisteredOption>& Options() const { return Entries; }
    // The options as a list of their own, which outlives the registry.
    TOptionList CopyOptions() const;

    std::string GroupName;

private:
    // The names one after another in a few blocks, rather than one allocation each: a large file has tens
    // of thousands. A block is never moved, so the names stay where they are.
    std::string_view KeepName(std::string_view Name);

    std::vector<RegisteredOption> Entries;
    std::vector<std::unique_ptr<char[]>> NameBlocks;
    char* NameRoom = nullptr;
    std::size_t NameRoomLeft = 0;
    std::size_t NextBlockSize = 1024;
};

class TOptionsManager {
public:
    virtual ~TOptionsManager() = default;

    void AddOption(std::string_view GroupName, std::string_view OptionName, bool Nested);
    // First group whose name equals GroupName with only a to z folded; nullptr when none.
    const TOptionsManagerItem* FindGroup(std::string_view GroupName) const;
    TOptionsManagerItem* FindGroup(std::string_view GroupName);
    TOptionsManagerItem* AddGroup();
    void GetGroupNames(std::vector<std::string>& List) const;
    void Clear();

    const std::vector<std::unique_ptr<TOptionsManagerItem>>& Groups() const { return Items; }

private:
    std::vector<std::unique_ptr<TOptionsManagerItem>> Items;
    // Folded name to the first group of that name, for the groups up to Indexed; filled as lookups
    // need it, so that thousands of groups are found without a walk over all of them.
    mutable std::unordered_map<std::string, TOptionsManagerItem*> ByName;
    mutable std::size_t Indexed = 0;
};

// The process-wide registry, created at the first call and freed at program end.
TOptionsManager& GetOptionsManager();
