/*
 * Checks the registry that gathers options under named groups. Groups keep the order and spelling
 * of their first use, names match without regard to ASCII case, and the queries replace whatever
 * the caller's list held.
 */
#include "model/OptionsManager.h"
#include "model/Description.h"

#include <gtest/gtest.h>

TEST(OptionsManager, GroupNamesFoldOnlyAsciiLettersAndKeepTheFirstSpelling) {
    TOptionsManager Manager;
    Manager.AddOption("Debugging", "A", false);
    Manager.AddOption("DEBUGGING", "B", true);
    // In UTF-8 these two names begin with a small and a capital accented E. Folding leaves bytes
    // outside ASCII alone, so they make two groups.
    Manager.AddOption("\xc3\xa9tapes", "C", false);
    Manager.AddOption("\xc3\x89TAPES", "D", false);
    Manager.AddOption("Debugging", "A", false);

    std::vector<std::string> Names{"stale"};
    Manager.GetGroupNames(Names);
    EXPECT_EQ(Names, (std::vector<std::string>{"Debugging", "\xc3\xa9tapes", "\xc3\x89TAPES"}));
    // An option added twice is listed twice, in the order added, with its state as 0 or 1.
    EXPECT_EQ(Manager.FindGroup("debugging")->Options(), (TOptionList{{"A", 0}, {"B", 1}, {"A", 0}}));
    EXPECT_EQ(Manager.FindGroup("Instruction Set"), nullptr);
}

TEST(OptionsManager, ClearEmptiesAndGroupsAreCreatedAnew) {
    TOptionsManager Manager;
    Manager.AddOption("Misc", "A", false);
    Manager.Clear();
    std::vector<std::string> Names{"stale"};
    Manager.GetGroupNames(Names);
    EXPECT_TRUE(Names.empty());
    // Clear dropped the spelling Misc as well, so the new group is named misc.
    Manager.AddOption("misc", "B", false);
    ASSERT_EQ(Manager.Groups().size(), 1u);
    EXPECT_EQ(Manager.Groups()[0]->GroupName, "misc");
}

TEST(OptionsManager, EmptyGroupNameMatchesOnlyEmpty) {
    TOptionsManager Manager;
    Manager.AddOption("", "A", false);
    EXPECT_NE(Manager.FindGroup(""), nullptr);
    EXPECT_EQ(Manager.FindGroup(" "), nullptr);
}

TEST(OptionsManager, GetGroupOptionsCopiesOrEmpties) {
    TOptionsManager Manager;
    Manager.AddOption("Memory Leak Reporting", "ReportLeaks", false);
    Manager.AddOption("Memory Leak Reporting", "ReportLeaksByClass", true);
    TOptionList Options{{"stale", 1}};
    GetGroupOptions(Manager, "memory LEAK reporting", Options);
    EXPECT_EQ(Options, (TOptionList{{"ReportLeaks", 0}, {"ReportLeaksByClass", 1}}));
    // An unknown group must not leave the previous answer in the list.
    GetGroupOptions(Manager, "Sharing", Options);
    EXPECT_TRUE(Options.empty());
}

TEST(OptionsManager, ProcessRegistryIsOneObject) {
    EXPECT_EQ(&GetOptionsManager(), &GetOptionsManager());
}
