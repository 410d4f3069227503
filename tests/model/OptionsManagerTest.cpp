/*
 * Checks the registry that keeps options by group: how group names are matched, what clearing
 * leaves behind and how options are copied out. Options go in through AddOption, which creates the
 * group when its name is new, and come back by FindGroup or GetGroupOptions in the order they were
 * added. The output lists start with a stale entry, so a call that appended instead of replacing
 * would show.
 */
#include "model/OptionsManager.h"
#include "model/Description.h"

#include <gtest/gtest.h>

TEST(OptionsManager, GroupNamesFoldOnlyAsciiLettersAndKeepTheFirstSpelling) {
    TOptionsManager Manager;
    Manager.AddOption("Debugging", "A", false);
    Manager.AddOption("DEBUGGING", "B", true);
    // These bytes are é and, in the next call, É in UTF-8. Folding leaves them different, so they
    // make two groups.
    Manager.AddOption("\xc3\xa9tapes", "C", false);
    Manager.AddOption("\xc3\x89TAPES", "D", false);
    // An option added twice is listed twice: A, B, A.
    Manager.AddOption("Debugging", "A", false);

    std::vector<std::string> Names{"stale"};
    Manager.GetGroupNames(Names);
    EXPECT_EQ(Names, (std::vector<std::string>{"Debugging", "\xc3\xa9tapes", "\xc3\x89TAPES"}));
    EXPECT_EQ(Manager.FindGroup("debugging")->CopyOptions(), (TOptionList{{"A", 0}, {"B", 1}, {"A", 0}}));
    EXPECT_EQ(Manager.FindGroup("Instruction Set"), nullptr);
}

TEST(OptionsManager, ClearEmptiesAndGroupsAreCreatedAnew) {
    TOptionsManager Manager;
    Manager.AddOption("Misc", "A", false);
    Manager.Clear();
    std::vector<std::string> Names{"stale"};
    Manager.GetGroupNames(Names);
    EXPECT_TRUE(Names.empty());
    Manager.AddOption("misc", "B", false);
    ASSERT_EQ(Manager.Groups().size(), 1u);
    // The spelling is now "misc", so Clear forgot the earlier "Misc" too.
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
    GetGroupOptions(Manager, "Sharing", Options);
    EXPECT_TRUE(Options.empty());
}

TEST(OptionsManager, ProcessRegistryIsOneObject) {
    EXPECT_EQ(&GetOptionsManager(), &GetOptionsManager());
}

// Names kept together in blocks stay as they were added while more follow: short and empty ones, many
// filling block after block, one longer than any block, and names that pointed into text that is gone.
TEST(OptionsManager, RegisteredNamesStayAsAddedWhileMoreAreAdded) {
    TOptionsManager Manager;
    TOptionList Added;
    for (int I = 0; I < 5000; ++I) {
        std::string Name = I == 7 ? std::string() : "Option" + std::to_string(I) + std::string(I % 40, 'x');
        if (I == 3000)
            Name = std::string(3 << 20, 'L');
        Manager.AddOption("Misc", Name, I % 4 == 3);
        // Name is moved only after AddOption has used it, and Added then serves as the independent
        // record to compare with.
        Added.push_back({std::move(Name), I % 4 == 3 ? 1 : 0});
    }
    EXPECT_EQ(Manager.FindGroup("Misc")->CopyOptions(), Added);
}
