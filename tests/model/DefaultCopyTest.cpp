/*
 * Checks how a loaded options document compares with a default copy handed over as plain text.
 * Compared loads a fixed text, scans it into groups and flattens each resulting row into one
 * string, which the table test matches against whole expected lists, so order and row count matter
 * too. The second test changes the document between scan and comparison. The scan has to come
 * before the comparison, because the groups it is given decide which rows there are.
 */
#include "model/DefaultCopy.h"

#include "model/OptionsDocument.h"

#include <gtest/gtest.h>

namespace {

const std::string Text =
    "---A---\n{.$define One}\n  {$define Two}\n---B---\n{$define Three}\n{.$define One}\n";

// What each row reads as: its state in the document, then in the default copy (- for none).
std::vector<std::string> Compared(const std::string& DefaultCopy) {
    TOptionsManager Registry;
    OptionsDocument Document(Registry);
    Document.Load("/x/a.inc", Text);
    // No line of the text holds "===", so the last group, B, runs to the end.
    Document.ScanGroups({"A", "B"}, "===");
    std::vector<std::string> Rows;
    for (const DefaultCopyRow& R : CompareWithDefaultCopy(Document, DefaultCopy)) {
        // "0A1 Two nested on/on" is group index 0, group A, row 1 in that group, then both states.
        // Default is tested before it is read, since it is empty when the copy lacks the option;
        // such a row shows "-" and does not count as differing.
        Rows.push_back(std::to_string(R.GroupIndex) + R.Group + std::to_string(R.Row) + " " + R.Option.Name +
                       (R.Option.IsNested() ? " nested " : " ") + (R.Current ? "on" : "off") + "/" +
                       (R.Default ? (*R.Default ? "on" : "off") : "-") + (R.Differs() ? " differs" : ""));
    }
    return Rows;
}

TEST(DefaultCopy, EachRowOfTheDocumentBesideItsOptionInTheCopy) {
    const struct {
        const char* Label;
        std::string DefaultCopy;
        std::vector<std::string> Rows;
    } Cases[] = {
        {"the same text",
         Text,
         {"0A0 One off/off", "0A1 Two nested on/on", "1B0 Three on/on", "1B1 One off/off"}},
        {"a state flipped: every row of that option differs",
         "{$define One}\n  {$define Two}\n{.$define Three}\n",
         {"0A0 One off/on differs", "0A1 Two nested on/on", "1B0 Three on/off differs",
          "1B1 One off/on differs"}},
        {"no headings are needed, and an empty copy holds nothing",
         "",
         {"0A0 One off/-", "0A1 Two nested on/-", "1B0 Three on/-", "1B1 One off/-"}},
        {"indented anew, still the same option",
         "  {$define One}\n{.$define Two}\n",
         {"0A0 One off/on differs", "0A1 Two nested on/off differs", "1B0 Three on/-",
          "1B1 One off/on differs"}},
        {"only an own define line decides",
         "{Quotes {$define One} and {.$define Three}.}\n{$define OneMore}\n{.$define One} trailing\n"
         "{$ifdef Three}\n",
         {"0A0 One off/off", "0A1 Two nested on/-", "1B0 Three on/-", "1B1 One off/off"}},
        {"CR LF breaks and no last break",
         "{$define One}\r\n  {$define Two}\r\n{$define Three}",
         {"0A0 One off/on differs", "0A1 Two nested on/on", "1B0 Three on/on", "1B1 One off/on differs"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        EXPECT_EQ(Compared(Case.DefaultCopy), Case.Rows);
    }
}

// The document's text decides the current state, written or not: the same call serves a tool that has
// just set a row.
TEST(DefaultCopy, CurrentIsTheDocumentsText) {
    TOptionsManager Registry;
    OptionsDocument Document(Registry);
    Document.Load("/x/a.inc", Text);
    // The heading of B serves as the delimiter, which leaves just the two rows of A.
    Document.ScanGroups({"A"}, "---B---");
    Document.SetOptionState("One", true, false);
    const std::vector<DefaultCopyRow> Rows = CompareWithDefaultCopy(Document, Text);
    ASSERT_EQ(Rows.size(), 2u);
    EXPECT_TRUE(Rows[0].Current);
    // An empty Default would not equal false, so this also proves that the copy has the option.
    EXPECT_EQ(Rows[0].Default, false);
    EXPECT_TRUE(Rows[0].Differs());
    EXPECT_FALSE(Rows[1].Differs());
}

} // namespace
