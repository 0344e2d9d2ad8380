// The layers of the source tree, read from its #include lines (every folder
// read with its subfolders): the engine sees no toolkit and no higher layer,
// each engine library includes only the engine libraries its CMakeLists.txt
// declares (nivra_engine_library(NAME USES ...)), those declarations form no
// circle, the windows see neither the start-up nor the command-line tools,
// and no files of a folder include each other in a circle (a header and its
// source file count as one unit).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = NIVRA_SOURCE_DIR;

struct Include {
    std::string file; // the including file, relative to the source folder
    std::string name; // what it includes, as written between the quotes or brackets
};

std::vector<Include> IncludesOf(const std::string& folder) {
    static const std::regex line(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string text;
        std::smatch match;
        while (std::getline(in, text)) {
            if (std::regex_search(text, match, line)) {
                includes.push_back(
                    {fs::relative(entry.path(), kSourceDir).generic_string(), match[1]});
            }
        }
    }
    return includes;
}

// "ui/main_window.cpp" -> "ui/main_window".
std::string UnitOf(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

using Graph = std::map<std::string, std::set<std::string>>;

// A circle of the graph, or an empty list.
std::vector<std::string> FindCircle(Graph edges) {
    std::map<std::string, int> state; // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> circle;
    std::function<bool(const std::string&)> visit = [&](const std::string& unit) {
        state[unit] = 1;
        path.push_back(unit);
        for (const std::string& next : edges[unit]) {
            if (state[next] == 1) {
                circle.assign(std::find(path.begin(), path.end(), next), path.end());
                circle.push_back(next);
                return true;
            }
            if (state[next] == 0 && visit(next)) {
                return true;
            }
        }
        path.pop_back();
        state[unit] = 2;
        return false;
    };
    for (const auto& [unit, targets] : edges) {
        if (state[unit] == 0 && visit(unit)) {
            break;
        }
    }
    return circle;
}

// A circle of units of the folder, or an empty list.
std::vector<std::string> FindCircle(const std::string& folder) {
    Graph edges;
    for (const Include& include : IncludesOf(folder)) {
        if (include.name.rfind(folder + "/", 0) == 0) {
            const std::string from = UnitOf(include.file);
            const std::string to = UnitOf(include.name);
            if (from != to) {
                edges[from].insert(to);
            }
        }
    }
    return FindCircle(std::move(edges));
}

std::string Joined(const std::vector<std::string>& units) {
    std::string text;
    for (const std::string& unit : units) {
        text += (text.empty() ? "" : " -> ") + unit;
    }
    return text;
}

class NoIncludeCircle : public ::testing::TestWithParam<std::string> {};

TEST_P(NoIncludeCircle, InFolder) {
    const std::vector<std::string> circle = FindCircle(GetParam());
    EXPECT_TRUE(circle.empty()) << Joined(circle);
}

INSTANTIATE_TEST_SUITE_P(SourceFolders, NoIncludeCircle,
                         ::testing::Values("engine", "ui", "cli", "app"));

// The engine libraries (the folders of engine/) with the libraries each
// declares it uses in its CMakeLists.txt.
Graph DeclaredEngineUses() {
    static const std::regex call(R"(nivra_engine_library\(\s*([a-z_]+)([^)]*)\))");
    static const std::regex word(R"([A-Za-z_:0-9]+)");
    Graph uses;
    for (const auto& entry : fs::directory_iterator(kSourceDir / "engine")) {
        if (!entry.is_directory()) {
            continue;
        }
        const std::string folder = entry.path().filename().string();
        std::ifstream in(entry.path() / "CMakeLists.txt");
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        std::smatch match;
        EXPECT_TRUE(std::regex_search(text, match, call) && match[1] == folder)
            << "engine/" << folder << "/CMakeLists.txt declares no nivra_engine_library(" << folder
            << " ...)";
        std::set<std::string>& used = uses[folder];
        const std::string arguments = match.size() > 2 ? match[2].str() : std::string();
        bool inUses = false;
        for (auto it = std::sregex_iterator(arguments.begin(), arguments.end(), word);
             it != std::sregex_iterator(); ++it) {
            const std::string w = it->str();
            if (w == "USES" || w == "LINKS") {
                inUses = w == "USES";
            } else if (inUses) {
                used.insert(w);
            }
        }
    }
    return uses;
}

TEST(EngineLibraries, IncludeOnlyTheLibrariesTheyDeclare) {
    const Graph uses = DeclaredEngineUses();
    ASSERT_FALSE(uses.empty());
    static const std::regex library(R"(^engine/([^/]+)/)");
    for (const Include& include : IncludesOf("engine")) {
        std::smatch from;
        std::smatch to;
        ASSERT_TRUE(std::regex_search(include.file, from, library))
            << include.file << " lies outside the engine's library folders";
        if (!std::regex_search(include.name, to, library) || from[1] == to[1]) {
            continue;
        }
        const auto declared = uses.find(from[1]);
        EXPECT_TRUE(declared != uses.end() && declared->second.count(to[1]) == 1)
            << include.file << " includes " << include.name << ", but nivra_" << from[1]
            << " does not declare that it uses " << to[1];
    }
}

TEST(EngineLibraries, DeclareNoCircle) {
    const std::vector<std::string> circle = FindCircle(DeclaredEngineUses());
    EXPECT_TRUE(circle.empty()) << Joined(circle);
}

struct LayerRule {
    std::string folder;
    std::vector<std::string> forbiddenPrefixes;
};

class LayerSeesNothingAbove : public ::testing::TestWithParam<LayerRule> {};

TEST_P(LayerSeesNothingAbove, InItsIncludes) {
    const LayerRule& rule = GetParam();
    for (const Include& include : IncludesOf(rule.folder)) {
        for (const std::string& prefix : rule.forbiddenPrefixes) {
            EXPECT_NE(include.name.rfind(prefix, 0), 0u)
                << include.file << " includes " << include.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LayerSeesNothingAbove,
    ::testing::Values(LayerRule{"engine", {"ui/", "app/", "cli/", "Q", "qcustomplot"}},
                      LayerRule{"ui", {"app/", "cli/"}}, LayerRule{"cli", {"ui/", "app/", "Q"}}),
    [](const ::testing::TestParamInfo<LayerRule>& info) { return info.param.folder; });

} // namespace
