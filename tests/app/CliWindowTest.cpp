/*
 * Runs the command-line tool and the window on the same irregular text and demands that they
 * agree, both in the rows they list and in the bytes they leave after the same edits. The tool
 * runs in process with string streams for its output; the window is opened, worked with the space
 * key, saved and closed. Since both work on files, edits can be chained in either order.
 */
#include "AppSupport.h"
#include "cli/OptionsCli.h"

#include <QListView>
#include <map>
#include <sstream>

namespace {

// Lines the write-back changes beyond their dot (three spaces, one space), a comment after a define,
// and lone CR and LF breaks, which Save turns into CR LF.
const std::string Irregular = "{---Miscellaneous Options---}\r\n"
                              "{Deep down.}\n"
                              "   {$define Deep}\r\n"
                              " {.$define OneSpace}\r"
                              "{$define Tail} {note}\r\n"
                              "{.$define Round}\r\n"
                              "  {.$define RoundPages}\r\n"
                              "{---Debugging Options---}\r\n"
                              "{$define Fill}\r\n"
                              "{The end.}\r\n";

class CliAndWindow : public WindowTest {
protected:
    // Writes the text anew at each call, so every name starts from identical bytes.
    std::string File(const std::string& Name) {
        const std::string Path = Dir / Name;
        WriteAll(Path, Irregular);
        return Path;
    }
    // A failing run is reported with the tool's error text, but the test goes on with whatever was
    // printed.
    std::string Cli(const std::vector<std::string>& Args) {
        std::ostringstream Out, Err;
        EXPECT_EQ(RunOptionsCli(Args, Out, Err), 0) << Err.str();
        return Out.str();
    }
    // Opens the window on Path, sets the rows named with the space key, and saves.
    void WindowSets(const std::string& Path, const std::map<std::string, bool>& States) {
        StorePath(Path);
        Open();
        // Starts at 1 because page 0 holds no option rows.
        for (int Index = 1; Index < Window->Inside().Pages->count(); ++Index)
            for (int Row = 0; Row < Page(Index).RowCount(); ++Row)
                if (const auto Wanted = States.find(Page(Index).Item(Row).Name);
                    Wanted != States.end() && Wanted->second != Page(Index).Item(Row).Checked) {
                    // Space toggles, so only rows that differ from the wanted state get here. A
                    // name that matches no row is passed over silently.
                    SelectRow(Page(Index).Inside().List, Row);
                    Page(Index).ListBox1KeyPress(Qt::Key_Space);
                }
        Window->Inside().SaveAction->trigger();
        // Closes the window, so the next step, tool or window, starts from the saved file.
        Window.reset();
    }
};

TEST_F(CliAndWindow, ListShowsTheWindowsRows) {
    const std::string Path = File("CorvalaOptions.inc");
    StorePath(Path);
    Open();
    std::string Rows;
    for (int Index = 1; Index < Window->Inside().Pages->count(); ++Index)
        for (int Row = 0; Row < Page(Index).RowCount(); ++Row) {
            const TOptionItem& Item = Page(Index).Item(Row);
            Rows += Window->Inside().Pages->tabText(Index).toStdString() + "\t" + Item.Name + "\t" +
                    (Item.Nested ? "nested" : "-") + "\t" + (Item.Checked ? "on" : "off") + "\n";
        }
    EXPECT_EQ(Cli({"list", Path}), Rows);
    // Two empty listings would also be equal; this proves that rows were read and that the define
    // indented by three spaces counts as nested.
    EXPECT_NE(Rows.find("Deep\tnested\ton"), std::string::npos) << Rows;
}

TEST_F(CliAndWindow, EditsEndTheSameWhicheverMakesThem) {
    const std::string ByTool = File("tool.inc"), ByWindow = File("window.inc");
    Cli({"enable", ByTool, "Round"});
    WindowSets(ByWindow, {{"Round", true}});
    EXPECT_EQ(ReadAll(ByTool), ReadAll(ByWindow));

    const std::string ToolThenWindow = File("tool-window.inc"), WindowThenTool = File("window-tool.inc"),
                      WindowOnly = File("window-only.inc");
    Cli({"enable", ToolThenWindow, "Round"});
    WindowSets(ToolThenWindow, {{"OneSpace", true}});
    WindowSets(WindowThenTool, {{"OneSpace", true}});
    Cli({"enable", WindowThenTool, "Round"});
    // Both edits in one sitting give the reference for the two mixed orders.
    WindowSets(WindowOnly, {{"Round", true}, {"OneSpace", true}});
    EXPECT_EQ(ReadAll(ToolThenWindow), ReadAll(WindowOnly));
    EXPECT_EQ(ReadAll(WindowThenTool), ReadAll(WindowOnly));
    // The line " {.$define OneSpace}" with its lone CR must have lost its space and dot and gained
    // CR LF, while the note after Tail stays.
    EXPECT_NE(ReadAll(WindowOnly).find("\r\n{$define OneSpace}\r\n{$define Tail} {note}\r\n"),
              std::string::npos);
}

} // namespace
