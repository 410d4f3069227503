/*
 * Checks reading and writing of INI files mostly by comparing the complete file text after each
 * write, so an unwanted change to a comment, blank line or line ending shows up. Reads match
 * section and key names without regard to ASCII case and fall back to a given default. Writes
 * reach the disk at once, and the same object then reads the new value back. Names and values that
 * the format cannot carry are refused with an exception, leaving the file as it was.
 */
#include "platform/IniFile.h"
#include "TestSupport.h"
#include "model/Exception.h"

#include <gtest/gtest.h>

namespace {

TEST(IniFile, ReadsNamesIgnoringAsciiCaseAndSectionsInFileOrder) {
    TempDir Dir;
    WriteAll(Dir / "a.ini", "; a comment\r\n[general]\r\n  PATH = /x/y.inc \r\n[OptionName]\r\nBeta=\r\n"
                            "Alpha Options\r\n\r\nGamma=more=stuff\r\n[Other]\r\nk=v\r\n");
    const IniFile Ini(Dir / "a.ini");
    EXPECT_EQ(Ini.ReadString("General", "path", "none"), "/x/y.inc");
    EXPECT_EQ(Ini.ReadString("GENERAL", "Missing", "none"), "none");
    EXPECT_EQ(Ini.ReadString("Nowhere", "path", "none"), "none");
    // The first equals sign splits a line, so "Gamma=more=stuff" keeps the rest as its value. A
    // line without one is listed as a name with an empty value, and blank lines are skipped.
    EXPECT_EQ(Ini.ReadSectionValues("optionname"),
              (std::vector<std::string>{"Beta=", "Alpha Options=", "Gamma=more=stuff"}));
    EXPECT_TRUE(Ini.ReadSectionValues("Absent").empty());
}

TEST(IniFile, WritesChangeOnlyTheirLine) {
    TempDir Dir;
    const std::string Original =
        "; keep me\r\n[General]\r\npath=/old\r\nother = 1\r\n\r\n[OptionName]\r\nA=\r\n";
    WriteAll(Dir / "a.ini", Original);
    IniFile Ini(Dir / "a.ini");

    // The key is found despite its case, but its line takes the caller's spelling; the section
    // header keeps its own.
    Ini.WriteString("general", "PATH", "/new path/with spaces.inc");
    EXPECT_EQ(ReadAll(Dir / "a.ini"), "; keep me\r\n[General]\r\nPATH=/new path/with spaces.inc\r\nother = "
                                      "1\r\n\r\n[OptionName]\r\nA=\r\n");

    // A new key goes after the section's last filled line, ahead of the blank separator, and a new
    // section goes to the end. Both take the file's CRLF endings.
    Ini.WriteString("General", "added", "");
    Ini.WriteString("Delimiter", "Text", "---Option Grouping---");
    EXPECT_EQ(ReadAll(Dir / "a.ini"),
              "; keep me\r\n[General]\r\nPATH=/new path/with spaces.inc\r\nother = 1\r\n"
              "added=\r\n\r\n[OptionName]\r\nA=\r\n[Delimiter]\r\nText=---Option Grouping---\r\n");
    // A key present with an empty value gives the empty text, not the default.
    EXPECT_EQ(Ini.ReadString("general", "Added", "x"), "");
}

TEST(IniFile, CreatesTheFileAndEndsAnUnterminatedLastLine) {
    TempDir Dir;
    IniFile Fresh(Dir / "new.ini");
    Fresh.WriteString("General", "path", "");
    Fresh.WriteString("OptionName", "Misc", "");
    EXPECT_EQ(ReadAll(Dir / "new.ini"), "[General]\npath=\n[OptionName]\nMisc=\n");

    WriteAll(Dir / "cut.ini", "[General]\npath=/a");
    IniFile Cut(Dir / "cut.ini");
    // Without a line break added first, the two entries would run together as "path=/asecond=2".
    Cut.WriteString("General", "second", "2");
    EXPECT_EQ(ReadAll(Dir / "cut.ini"), "[General]\npath=/a\nsecond=2\n");
}

TEST(IniFile, FailedWritesRaiseTheFixedMessageAndLeaveTheFile) {
    TempDir Dir;
    std::filesystem::create_directory(Dir / "folder.ini");
    IniFile Folder(Dir / "folder.ini");
    // Caught by hand because the message is compared too. Opening a folder does not throw; the
    // write does.
    try {
        Folder.WriteString("General", "path", "x");
        FAIL() << "no error";
    } catch (const Exception& E) {
        EXPECT_EQ(std::string(E.what()), "Unable to write to " + (Dir / "folder.ini"));
    }
    WriteAll(Dir / "a.ini", "[General]\n");
    IniFile Ini(Dir / "a.ini");
    // A line break would split the value, leaving "lines" as an entry of its own.
    for (const std::string Value : {"two\nlines", "carriage\rreturn", "\r\n"}) {
        EXPECT_FALSE(IniFile::CanHold(Value)) << Value;
        EXPECT_THROW(Ini.WriteString("General", "path", Value), Exception) << Value;
    }
    EXPECT_THROW(IniFile(Dir / "missing/a.ini").WriteString("General", "path", "x"), Exception);
    EXPECT_EQ(ReadAll(Dir / "a.ini"), "[General]\n");
}

TEST(IniFile, ValuesWithBlankEndsOrQuotesReadBackAsWritten) {
    TempDir Dir;
    IniFile Ini(Dir / "a.ini");
    // Plain values lose their outer blanks when read, so these must be stored in a form that
    // brings back every blank and quote.
    for (const std::string Value : {" /tmp/a b.inc ", "\"quoted\"", "\"", "tab\t", "\x1b;[x]=y\x7f", ""}) {
        EXPECT_TRUE(IniFile::CanHold(Value)) << Value;
        Ini.WriteString("General", "path", Value);
        EXPECT_EQ(Ini.ReadString("General", "path", "x"), Value);
    }
    // Written as they are, such keys would read back as something else: "a=b" as key "a",
    // ";comment" as a comment.
    for (const std::string Key : {"a=b", " lead", "trail ", ";comment", "[x", ""})
        EXPECT_THROW(Ini.WriteString("General", Key, "v"), Exception) << Key;
    EXPECT_THROW(Ini.WriteString("Gen]eral", "k", "v"), Exception);
    // The loop's last value was empty, hence "path="; the refused writes added nothing.
    EXPECT_EQ(ReadAll(Dir / "a.ini"), "[General]\npath=\n");
}

TEST(IniFile, RandomBytesAreReadWithoutHarm) {
    TempDir Dir;
    for (unsigned Seed = 1; Seed <= 10; ++Seed) {
        const std::string Bytes = RandomBytes(2048, Seed);
        WriteAll(Dir / "r.ini", Bytes);
        IniFile Ini(Dir / "r.ini");
        (void)Ini.ReadSectionValues("OptionName");
        (void)Ini.ReadString("General", "path", "");
        Ini.WriteString("Corvala Test", "key", "value");
        EXPECT_EQ(Ini.ReadString("corvala test", "KEY", ""), "value");
        // The original bytes must remain as an unchanged prefix, even where they are not valid INI
        // text; the new section follows them.
        EXPECT_EQ(ReadAll(Dir / "r.ini").substr(0, Bytes.size()), Bytes);
    }
}

} // namespace
