// Every include in src/ runs downward: a folder's code includes its own folder
// and the layers listed before it in src/layers.txt, never one after. The
// build enforces the same list; this names each offending line at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(GEMFALL_SOURCE_DIR) / "src";

// Layer name -> its place, lowest first.
std::map<std::string, int> ReadLayers() {
    std::map<std::string, int> rank;
    std::ifstream in(kSource / "layers.txt");
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // The carriage return is trimmed too, so a list saved with Windows line ends gives the
        // same names.
        const auto last = line.find_last_not_of(" \t\r");
        // The place is the map's size before the insertion: 0 for the first name, 1 for the next.
        // A repeated name keeps its first place and uses up no number.
        rank.emplace(line.substr(first, last - first + 1), static_cast<int>(rank.size()));
    }
    return rank;
}

TEST(Layers, EveryFolderOfTheSourceIsALayer) {
    const auto rank = ReadLayers();
    // Stops here on an unreadable or empty list, which would otherwise report the folders one by
    // one.
    ASSERT_FALSE(rank.empty()) << "src/layers.txt lists no layer";
    for (const auto& entry : fs::directory_iterator(kSource)) {
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(rank.count(entry.path().filename().string()))
            << "src/" << entry.path().filename().string() << " is not placed in src/layers.txt";
    }
}

TEST(Layers, NoIncludeRunsUpward) {
    const auto rank = ReadLayers();
    // Captures the first folder of a quoted include: "ui/widgets/NumChange.h" gives ui. Angle
    // brackets and quoted names without a slash do not match.
    const std::regex include(R"(^\s*#\s*include\s*"([^/"]+)/[^"]*")");
    std::vector<std::string> upward;
    for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        // A file lying directly in src yields its own file name here, and is passed over unless
        // the list names it.
        const std::string layer = fs::relative(entry.path(), kSource).begin()->string();
        const auto own = rank.find(layer);
        if (own == rank.end()) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const auto target = rank.find(m[1].str());
            // Only a strictly higher place counts: from place 2, including place 2 or 0 passes and
            // place 3 is reported. Targets that are not layers are ignored.
            if (target != rank.end() && target->second > own->second)
                upward.push_back(fs::relative(entry.path(), kSource).string() + ":" + std::to_string(number) + ": " +
                                 layer + " includes " + m[1].str());
        }
    }
    // Gathered into one message, so a single run shows the complete list of offending lines.
    std::string all;
    for (const auto& u : upward) all += "\n  " + u;
    EXPECT_TRUE(upward.empty()) << "includes that run upward:" << all;
}

}  // namespace
