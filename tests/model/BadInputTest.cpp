#include "TestSupport.h"
#include "model/Description.h"
#include "model/GroupScan.h"
#include "model/OptionState.h"
#include "model/OptionsManager.h"
#include "model/TextMatch.h"

#include <gtest/gtest.h>

namespace {

// Every registered option read, described and written back as read: nothing may change.
void ExerciseEverything(const std::string& Bytes) {
    RawTextBuffer Buffer = RawTextBuffer::FromBytes(Bytes);
    const std::size_t LineCount = Buffer.LineCount();
    TOptionsManager Manager;
    WalkOptionGroups(Buffer, DefaultGroupNames(), DefaultGroupDelimiter, Manager);
    const RawTextBuffer Before = Buffer;
    std::vector<std::string> Lines;
    for (const auto& Group : Manager.Groups())
        for (const RegisteredOption& Entry : Group->Options()) {
            GetOptionDescription(Buffer, Entry.Name, Lines, Entry.IsNested());
            SetOptionState(Buffer, Entry.Name, IsOptionEnabled(Buffer, Entry.Name, Entry.IsNested()),
                           Entry.IsNested());
        }
    EXPECT_EQ(Buffer.LineCount(), LineCount);
    // Only define lines already in canonical indentation stay byte for byte; others may be re-indented.
    for (std::size_t I = 0; I < LineCount; ++I) {
        if (Buffer.Line(I) != Before.Line(I)) {
            EXPECT_EQ(TrimLeftText(Buffer.Line(I)), TrimLeftText(Before.Line(I)));
        }
    }
}

TEST(BadInput, EmptyRandomAndHugeInputsAreHandled) {
    ExerciseEverything("");
    for (unsigned Seed = 1; Seed <= 20; ++Seed)
        ExerciseEverything(RandomBytes(4096, Seed));
    // Random bytes among real headings and defines, so the scan registers odd names.
    std::string Mixed = "---Miscellaneous Options---\n";
    for (unsigned Seed = 1; Seed <= 50; ++Seed)
        Mixed += "{$define " + RandomBytes(Seed % 9, Seed) + "}" + RandomBytes(Seed % 5, Seed + 99) + "\n";
    ExerciseEverything(Mixed);
    ExerciseEverything("---Miscellaneous Options---\r\n{$define " + std::string(1 << 20, 'x') + "}\r\n");
}

} // namespace
