// The product's units and which way their includes run: a unit is a source file's path without its
// extension, so a header and its source are one unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path Root = CORVALA_SOURCE_DIR;
const std::vector<std::string> Folders = {"model", "platform", "session", "frames", "app", "cli"};

using Graph = std::map<std::string, std::set<std::string>>;

std::string UnitOf(const fs::path& Relative) {
    return (Relative.parent_path() / Relative.stem()).generic_string();
}

// Every unit with the units it includes (quoted includes of files that exist), and the angle includes.
Graph ReadIncludes(std::map<std::string, std::set<std::string>>* Angled = nullptr) {
    static const std::regex Quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    static const std::regex Angle(R"(^\s*#\s*include\s*<([^>]+)>)");
    Graph Units;
    for (const std::string& Folder : Folders)
        for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Root / Folder)) {
            const std::string Ext = Entry.path().extension().string();
            if (!Entry.is_regular_file() || (Ext != ".h" && Ext != ".cpp"))
                continue;
            const std::string Unit = UnitOf(fs::relative(Entry.path(), Root));
            Units[Unit];
            std::ifstream In(Entry.path());
            for (std::string Line; std::getline(In, Line);) {
                std::smatch Match;
                if (std::regex_search(Line, Match, Quoted) && fs::exists(Root / Match[1].str())) {
                    const std::string Included = UnitOf(fs::path(Match[1].str()));
                    if (Included != Unit)
                        Units[Unit].insert(Included);
                } else if (Angled && std::regex_search(Line, Match, Angle))
                    (*Angled)[Unit].insert(Match[1].str());
            }
        }
    return Units;
}

// The groups of units that include each other, directly or round a circle (Tarjan's components).
std::vector<std::vector<std::string>> Circles(const Graph& Units) {
    std::map<std::string, int> Index, Low;
    std::vector<std::string> Stack;
    std::set<std::string> OnStack;
    std::vector<std::vector<std::string>> Found;
    int Next = 0;
    std::function<void(const std::string&)> Visit = [&](const std::string& Unit) {
        Index[Unit] = Low[Unit] = Next++;
        Stack.push_back(Unit);
        OnStack.insert(Unit);
        if (const auto It = Units.find(Unit); It != Units.end())
            for (const std::string& To : It->second) {
                if (!Index.count(To)) {
                    Visit(To);
                    Low[Unit] = std::min(Low[Unit], Low[To]);
                } else if (OnStack.count(To))
                    Low[Unit] = std::min(Low[Unit], Index[To]);
            }
        if (Low[Unit] != Index[Unit])
            return;
        std::vector<std::string> Component;
        std::string Member;
        do {
            Member = Stack.back();
            Stack.pop_back();
            OnStack.erase(Member);
            Component.push_back(Member);
        } while (Member != Unit);
        if (Component.size() > 1)
            Found.push_back(Component);
    };
    for (const auto& [Unit, Included] : Units)
        if (!Index.count(Unit))
            Visit(Unit);
    return Found;
}

std::string FolderOf(const std::string& Unit) {
    return Unit.substr(0, Unit.find('/'));
}

} // namespace

TEST(Layering, NoTwoUnitsIncludeEachOther) {
    const auto Found = Circles(ReadIncludes());
    std::string Told;
    for (const auto& Component : Found) {
        for (const std::string& Unit : Component)
            Told += Unit + " ";
        Told += "\n";
    }
    EXPECT_TRUE(Found.empty()) << Told;
}

// Includes run one way: the model knows nothing of the rest (Qt included), the platform only the model,
// the session no widgets, the frames no window and no session, the tool no widgets.
TEST(Layering, IncludesRunOneWay) {
    const std::map<std::string, std::set<std::string>> MayInclude = {
        {"model", {"model"}},
        {"platform", {"model", "platform"}},
        {"session", {"model", "platform", "session"}},
        {"frames", {"model", "platform", "frames"}},
        {"app", {"model", "platform", "session", "frames", "app"}},
        {"cli", {"model", "platform", "session", "cli"}},
    };
    std::map<std::string, std::set<std::string>> Angled;
    for (const auto& [Unit, Included] : ReadIncludes(&Angled))
        for (const std::string& To : Included)
            EXPECT_TRUE(MayInclude.at(FolderOf(Unit)).count(FolderOf(To))) << Unit << " includes " << To;
    for (const auto& [Unit, Headers] : Angled)
        for (const std::string& Header : Headers)
            EXPECT_FALSE(FolderOf(Unit) == "model" && Header.rfind("Q", 0) == 0)
                << Unit << " includes <" << Header << ">";
}
