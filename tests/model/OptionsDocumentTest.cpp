/*
 * Loads a short text into a document, scans it into groups and checks what the document then
 * answers about its options. The registry is handed in from outside, so a test can put a group in
 * beforehand and see that the scan drops it. The second test follows one change through its order
 * of calls: SetOptionState, BytesToWrite, then Written.
 */
#include "model/OptionsDocument.h"

#include "model/Description.h"

#include <gtest/gtest.h>

namespace {

// The dot in {.$define One} means switched off, so group A reads as One 0 and Two 1; group B is
// empty. Two is indented, which makes it nested.
const std::string Text = "---A---\n{About one.}\n{.$define One}\n  {About two.}\n  {$define Two}\n---B---\n";

TEST(OptionsDocument, AnswersFromItsTextAndRegistry) {
    TOptionsManager Registry;
    Registry.AddOption("Stale", "Gone", false);
    OptionsDocument Document(Registry);
    EXPECT_EQ(Document.SourcePath(), "");
    Document.Load("/x/a.inc", Text);
    Document.ScanGroups({"A", "B"}, "===");
    EXPECT_EQ(Document.SourcePath(), "/x/a.inc");
    TOptionList Options;
    Document.GetGroupOptions("A", Options);
    EXPECT_EQ(Options, (TOptionList{{"One", 0}, {"Two", 1}}));
    EXPECT_EQ(Registry.FindGroup("Stale"), nullptr);
    EXPECT_FALSE(Document.IsOptionEnabled("One", false));
    EXPECT_TRUE(Document.IsOptionEnabled("Two", true));
    EXPECT_FALSE(Document.IsOptionEnabled("Two", false)); // the nesting is part of the name
    std::vector<std::string> Lines{"stale"};
    Document.GetOptionDescription("Two", Lines, true);
    std::vector<std::string> FromBuffer;
    GetOptionDescription(Document.Buffer(), "Two", FromBuffer, true);
    EXPECT_EQ(Lines, FromBuffer);
    EXPECT_EQ(Lines.front().substr(0, 10), "About two.");
}

TEST(OptionsDocument, KnowsWhatWasLastReadOrWritten) {
    TOptionsManager Registry;
    OptionsDocument Document(Registry);
    Document.Load("/x/a.inc", Text);
    Document.ScanGroups({"A", "B"}, "===");
    EXPECT_EQ(Document.LastKnownText(), Text);
    // The last argument is the nesting: One is not indented, hence false, while Two further down
    // needs true.
    Document.SetOptionState("One", true, false);
    EXPECT_EQ(Document.LastKnownText(), Text); // a change not yet written is not on disk

    std::string Bytes = Document.BytesToWrite();
    EXPECT_NE(Bytes.find("\n{$define One}\n"), std::string::npos);
    // Until this call the document still counts the loaded text as the one on disk.
    Document.Written();
    EXPECT_EQ(Document.LastKnownText(), Bytes);
    EXPECT_EQ(Document.Buffer().CopyLines(), RawTextBuffer::FromBytes(Bytes).CopyLines());
    EXPECT_EQ(Document.SourcePath(), "/x/a.inc");
    TOptionList Options;
    Document.GetGroupOptions("A", Options);
    EXPECT_EQ(Options.size(), 2u); // a write keeps the groups
    // The written text goes on answering, and the next write starts from it.
    EXPECT_TRUE(Document.IsOptionEnabled("One", false));
    Document.SetOptionState("Two", false, true);
    EXPECT_EQ(Document.BytesToWrite(),
              "---A---\n{About one.}\n{$define One}\n  {About two.}\n  {.$define Two}\n---B---\n");
}

} // namespace
