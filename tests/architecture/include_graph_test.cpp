// The layers of the source tree, read from its #include lines: the engine
// sees no toolkit and no higher layer, the windows see neither the start-up
// nor the command-line tools, and no files of a folder include each other in
// a circle (a header and its source file count as one unit).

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

const fs::path kSourceDir = NIVRA_SOURCE_DIR;

struct Include {
    std::string file; // the including file, relative to the source folder
    std::string name; // what it includes, as written between the quotes or brackets
};

std::vector<Include> IncludesOf(const std::string& folder) {
    static const std::regex line(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    std::vector<Include> includes;
    for (const auto& entry : fs::directory_iterator(kSourceDir / folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string text;
        std::smatch match;
        while (std::getline(in, text)) {
            if (std::regex_search(text, match, line)) {
                includes.push_back({folder + "/" + entry.path().filename().string(), match[1]});
            }
        }
    }
    return includes;
}

// "ui/main_window.cpp" -> "ui/main_window".
std::string UnitOf(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

// A circle of units of the folder, or an empty list.
std::vector<std::string> FindCircle(const std::string& folder) {
    std::map<std::string, std::set<std::string>> edges;
    for (const Include& include : IncludesOf(folder)) {
        if (include.name.rfind(folder + "/", 0) == 0) {
            const std::string from = UnitOf(include.file);
            const std::string to = UnitOf(include.name);
            if (from != to) {
                edges[from].insert(to);
            }
        }
    }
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
