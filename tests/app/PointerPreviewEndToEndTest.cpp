// The pointer preview on the real scene: hovering a group that a tap would
// burst lights exactly its slots, a smaller group lights nothing, and the tap
// itself leaves nothing lit on the pieces it bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EndToEndSupport.h"
#include "support/ScratchEnvironment.h"

namespace {

using gemfall::testing::BoardRowsAfter;
using gemfall::testing::Cell;
using gemfall::testing::kContinueLevelThree;
using gemfall::testing::LevelThreeUnderWay;
using gemfall::testing::ReadJson;
using gemfall::testing::RunGame;
using gemfall::testing::SameColourGroup;
using gemfall::testing::WriteSave;

// The lit slots as (x, y) pairs. A set makes the comparison with SameColourGroup independent of
// the order in which the dump lists them.
std::set<Cell> Lit(const engine::Json& dump) {
    std::set<Cell> out;
    for (const auto& c : dump.at("game").at("preview")) out.insert({c[0].get<int>(), c[1].get<int>()});
    return out;
}

TEST(PointerPreview, HoveringLightsTheGroupATapWouldBurstAndNothingElse) {
    const engine::Json record = LevelThreeUnderWay();
    const std::string start = kContinueLevelThree;

    // The seeded board, read first to pick a large group and a lone piece.
    testing_support::ScratchDir first;
    const engine::Json rows = BoardRowsAfter(first.Path(), record, start);
    std::set<Cell> large, lone;
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x].get<int>() < 0) continue;
            const auto group = SameColourGroup(rows, {static_cast<int>(x), static_cast<int>(y)});
            if (group.size() >= 3 && group.size() > large.size()) large = group;
            if (group.size() == 1 && lone.empty()) lone = group;
        }
    ASSERT_GE(large.size(), 3u);
    ASSERT_FALSE(lone.empty());
    const Cell big = *large.begin(), single = *lone.begin();
    const auto at = [](Cell c) { return std::to_string(c.first) + " " + std::to_string(c.second); };

    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), record);
    const auto dump = [&](const char* name) { return "dump " + (dir.Path() / name).string() + "\n"; };
    RunGame(dir.Path(),
            start + "dump " + (dir.Path() / "before.json").string() + "\n" + dump("none.json") + "hover-slot " +
                at(big) + "\n" + dump("large.json") + "hover-slot " + at(single) + "\n" + dump("lone.json") +
                "hover-slot " + at(big) + "\ntap-slot " + at(big) + "\n" + dump("tapped.json"),
            std::nullopt);
    ASSERT_EQ(ReadJson(dir.Path() / "before.json").at("game").at("rows"), rows) << "the same seeded board";
    EXPECT_TRUE(Lit(ReadJson(dir.Path() / "none.json")).empty()) << "no pointer yet";
    EXPECT_EQ(Lit(ReadJson(dir.Path() / "large.json")), large);
    EXPECT_TRUE(Lit(ReadJson(dir.Path() / "lone.json")).empty()) << "a lone piece is not a move";
    EXPECT_TRUE(Lit(ReadJson(dir.Path() / "tapped.json")).empty()) << "the burst group is no longer a target";
}

}  // namespace
