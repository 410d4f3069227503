#include "TestSupport.h"
#include "cli/OptionsCli.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Lines where a search of the whole text could find a name or heading that reading line by line would not:
// names inside comments, one name the start of another, both states and nestings, a name in two groups,
// defines outside every group. The groups are listed, so that the headings are looked for first.
const std::vector<std::string> Lines = {
    "{$define Outside}",
    "  {$define Flat}",
    "{Write {$define Quiet} to silence it; ---Debugging--- is further down.}",
    "{-----Miscellaneous Options-----}",
    "{.$define Quiet}",
    "{$define QuietAll}",
    "{.$define Twice}",
    "{.$define Flat}",
    "  {$define Deep}",
    "{Deep is also {.$define Deep} up here}",
    "{-----Debugging Options-----}",
    "{$define Twice}",
    "{.$define Deep}",
    "{$ifdef Quiet}{$define Wrapped}",
    "{-----Option Grouping-----}",
    "{$define After}",
};

struct GetCase {
    const char* Label;
    std::vector<std::string> Names;
    int Exit;
    std::string Out;
    std::string Err; // a part of standard error
};
CORVALA_PRINT_LABEL(GetCase)

class GetTable : public testing::TestWithParam<GetCase> {};

// Each kind of line break gives the same answers.
TEST_P(GetTable, AnswersAsTheRowsShowThem) {
    const GetCase& Case = GetParam();
    for (const std::string Break : {"\n", "\r\n", "\r"}) {
        const TempDir Folder;
        std::string Bytes;
        for (const std::string& Line : Lines)
            Bytes += Line + Break;
        const std::string Path = Folder / "Options.inc";
        WriteAll(Path, Bytes);
        std::vector<std::string> Args = {"get", "--no-settings", "--groups",
                                         "Miscellaneous,Debugging Options", Path};
        Args.insert(Args.end(), Case.Names.begin(), Case.Names.end());
        std::ostringstream Out, Err;
        EXPECT_EQ(RunOptionsCli(Args, Out, Err), Case.Exit) << Err.str();
        EXPECT_EQ(Out.str(), Case.Out);
        EXPECT_NE(Err.str().find(Case.Err), std::string::npos) << Err.str();
        EXPECT_EQ(ReadAll(Path), Bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetTable,
    testing::Values(GetCase{"NameQuotedInACommentAbove", {"Quiet"}, 0, "off\n", ""},
                    GetCase{"NameStartingWithAnother", {"QuietAll", "Quiet"}, 0, "on\noff\n", ""},
                    // Both rows take the state of the first define line of the name.
                    GetCase{"NameInTwoGroups", {"Twice"}, 0, "off\n", ""},
                    // Nested first, and the comment quoting it has no say.
                    GetCase{"NestedRowFirst", {"Deep"}, 0, "on\n", ""},
                    // Its nested line outside the groups comes first, but the row is not nested.
                    GetCase{"OtherNestingFurtherUp", {"Flat"}, 0, "off\n", ""},
                    GetCase{"CommentQuotingADefineIsARow", {"is also {.$define Deep"}, 0, "off\n", ""},
                    // The row of that line is named Quiet.
                    GetCase{"DefineAfterAnotherDirective", {"Wrapped"}, 1, "", "no option named \"Wrapped\""},
                    GetCase{"OutsideEveryGroup", {"Outside"}, 1, "", "no option named \"Outside\""},
                    GetCase{"AfterTheDelimiter", {"After"}, 1, "", "no option named \"After\""},
                    GetCase{"PrefixOfAName", {"Quie"}, 1, "", "no option named \"Quie\""}),
    [](const testing::TestParamInfo<GetCase>& Info) { return std::string(Info.param.Label); });

} // namespace
