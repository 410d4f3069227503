/*
 * Builds options files as plain text, line by line with CR LF breaks, for the benchmarks. One
 * generator draws names, comments and states from a seeded random sequence; the other is a plain
 * count with no chance in it, and writes the matching settings text in the same loop so that both
 * list the same groups.
 */
#include "generator/OptionsGenerator.h"

#include <random>
#include <vector>

namespace {

const char* const Groups[] = {"Miscellaneous Options", "Debugging Options", "Memory Leak Reporting",
                              "Instruction Set Options", "Memory Manager Sharing Options"};
// Sentence picks among exactly 24 words and the names among 16 stems, so those numbers must change
// with the arrays.
const char* const Words[] = {"block", "pool",  "arena", "page",   "cache", "thread", "lock",  "trace",
                             "leak",  "guard", "align", "small",  "large", "fill",   "check", "share",
                             "map",   "free",  "quick", "report", "heap",  "chunk",  "slot",  "count"};
const char* const Stems[] = {"Block", "Pool",  "Arena", "Page", "Cache", "Thread", "Lock", "Trace",
                             "Leak",  "Guard", "Align", "Fill", "Check", "Share",  "Map",  "Slot"};

} // namespace

std::string GenerateOptionsFile(int Scale, unsigned Seed) {
    std::mt19937 Random(Seed);
    // The same Seed repeats the same picks, but a call added or moved changes all the text after
    // it. Count must be above 0.
    const auto Pick = [&](int Count) { return static_cast<int>(Random() % static_cast<unsigned>(Count)); };
    const auto Sentence = [&](int WordCount) {
        std::string Text;
        for (int W = 0; W < WordCount; ++W)
            Text += std::string(W ? " " : "") + Words[Pick(24)];
        return Text;
    };
    std::string Text =
        "{\r\nOptions of an invented memory manager, generated for the benchmarks.\r\n}\r\n\r\n";
    int Serial = 0;
    std::string Previous;
    for (const char* Group : Groups) {
        Text += "{----------------------" + std::string(Group) + "----------------------}\r\n\r\n";
        for (int Option = 0; Option < 16 * Scale; ++Option) {
            const bool Nested = Option % 4 == 3;
            const std::string Indent = Nested ? "  " : "";
            // Every third name is the one above it without its "Extra", so names contain names.
            std::string Name = std::string(Stems[Pick(16)]) + Stems[Pick(16)] + std::to_string(Serial);
            // The 5 is the length of "Extra". Option restarts at 0 in each group, so a third name
            // always follows an "Extra" one: PageLock1Extra, then PageLock1. Its own drawn stems
            // are dropped, and the serial number keeps names from repeating.
            if (Option % 3 == 1)
                Name += "Extra";
            else if (Option % 3 == 2)
                Name = Previous.substr(0, Previous.size() - 5);
            Previous = Name;
            ++Serial;
            const int CommentLines = 2 + Pick(5);
            for (int L = 0; L < CommentLines; ++L) {
                std::string Line = Indent + (L == 0 ? "{" : "") + Sentence(4 + Pick(6));
                // About one line in three ends a sentence early; the last always does, and also
                // closes the brace opened on the first.
                if (Pick(3) == 0 || L + 1 == CommentLines)
                    Line += ".";
                if (L + 1 == CommentLines)
                    Line += "}";
                Text += Line + "\r\n";
            }
            // The dot before $define turns the line into an ordinary comment, which is how an
            // option is switched off; about half are.
            Text += Indent + (Pick(2) ? "{$define " : "{.$define ") + Name + "}" +
                    (Pick(8) == 0 ? " {note}" : "") + "\r\n";
            // Serial has already moved on, so the first option is followed by Plain1 and Wide1.
            Text += "\r\n{$ifdef " + Name + "}\r\n  {$undef Plain" + std::to_string(Serial) +
                    "}\r\n  {$undef Wide" + std::to_string(Serial) + "}\r\n{$endif}\r\n\r\n";
        }
    }
    Text += "{-------------------------Option Grouping-------------------------}\r\n\r\n";
    // This define comes after the delimiter, outside the five groups.
    Text += "{$ifdef Anything}\r\n  {$define Derived}\r\n{$endif}\r\n";
    return Text;
}

ManyGroups GenerateManyGroups(int Groups) {
    ManyGroups Result;
    Result.SettingsFile = "[OptionName]\r\n";
    Result.OptionsFile = "{\r\nMany small groups, generated for the benchmarks.\r\n}\r\n\r\n";
    for (int G = 0; G < Groups; ++G) {
        const std::string Name = "Group " + std::to_string(G) + " Options";
        const std::string Option = "Setting" + std::to_string(G);
        Result.SettingsFile += Name + "=\r\n";
        // Odd groups start with their first option on, and the nested one is always off: group 3
        // has Setting3 on and Setting3Too off.
        Result.OptionsFile += "{----------" + Name + "----------}\r\n\r\n{Turns " + Option + " on.}\r\n" +
                              (G % 2 ? "{$define " : "{.$define ") + Option + "}\r\n\r\n  {Only with " +
                              Option + ".}\r\n  {.$define " + Option + "Too}\r\n\r\n";
    }
    // The delimiter has fewer dashes than the line written below, which therefore contains it.
    Result.SettingsFile += "[Delimiter]\r\nText=---Option Grouping---\r\n";
    Result.OptionsFile += "{----------Option Grouping----------}\r\n";
    return Result;
}
