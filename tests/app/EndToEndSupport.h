#pragma once
// Scripted runs of the real main scene, headless, with the save in a scratch
// data directory: the helpers the end-to-end tests share.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/HeadlessRunner.h"
#include "native/desktop/AdvertSettings.h"
#include "platform/app/Screen.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/util/Json.h"
#include "platform/util/Random.h"
#include "services/UserData.h"

namespace gemfall::testing {

inline engine::Json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return engine::Json::parse(in);
}

// The player record a run left in dir/data, unwrapped from the store.
inline engine::Json SavedRecord(const std::filesystem::path& dir) {
    return engine::Json::parse(ReadJson(dir / "data" / "prefs.json").at("userData").get<std::string>());
}

// Runs a script on the real main scene with its save in dir/data, boards
// seeded so a run repeats, and restores the process-wide state afterwards.
inline void RunGame(const std::filesystem::path& dir, const std::string& script,
                    std::optional<gemfall::AdvertMode> adverts) {
    engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    engine::Prefab::ClearCache();
    gemfall::UserData::SetInstance(nullptr);
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "script.txt") << script;
    gemfall::app::Options options;
    options.headless = true;
    options.script = (dir / "script.txt").string();
    options.dataDir = (dir / "data").string();
    options.adverts = adverts;
    engine::RandomService::Seed(2026);
    // The runner's services are back to their defaults when it is gone.
    gemfall::app::HeadlessRunner runner(options);
    EXPECT_EQ(runner.Run(), 0);
}

// Scripts that leave a game for the menu meet the day's sign-in unless the player has collected it: a script
// starting with kSameDayClock plays on the day of a record whose lastSignInTime is kSignedInThatDay
// (2026-12-25 12:00 and 10:00 UTC, one UTC+8 day).
inline constexpr const char* kSameDayClock = "clock 2026-12-25T12:00:00Z\n";
inline constexpr std::int64_t kSignedInThatDay = 134426664000000000;

// A saved record in dir/data, as the game writes it.
inline void WriteSave(const std::filesystem::path& dir, const engine::Json& record) {
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json") << engine::Json{{"userData", record.dump()}}.dump();
}

// A player in level 3 (level 2 ended at its target), past the tutorial, with
// the day's stars collected: a board under way, no panel but the game's.
inline engine::Json LevelThreeUnderWay() {
    return {{"guideStep", 2},      {"gameLevel", 3}, {"state", 1},
            {"score", 2030},       {"startScore", 2030}, {"starNum", 20},
            {"lastSignInTime", kSignedInThatDay}};
}

// The level-3 record continued from the menu on its day, its board settled.
inline const std::string kContinueLevelThree =
    std::string(kSameDayClock) + "wait 2s\ntap-button OnClickBtnContinue\nwait 5s\n";

// The board's rows ("game"."rows" of a dump) once `script` has run with the
// record in dir/data.
inline engine::Json BoardRowsAfter(const std::filesystem::path& dir, const engine::Json& record,
                                   const std::string& script) {
    WriteSave(dir, record);
    RunGame(dir, script + "dump " + (dir / "board.json").string() + "\n", std::nullopt);
    return ReadJson(dir / "board.json").at("game").at("rows");
}

using Cell = std::pair<int, int>;

// The same-coloured pieces connected to `start` on a dump's rows (rows[y][x]).
inline std::set<Cell> SameColourGroup(const engine::Json& rows, Cell start) {
    const auto at = [&rows](Cell c) -> const engine::Json& {
        return rows[static_cast<std::size_t>(c.second)][static_cast<std::size_t>(c.first)];
    };
    const int colour = at(start);
    std::set<Cell> group{start};
    std::vector<Cell> todo{start};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (const Cell& n : {Cell{x + 1, y}, Cell{x - 1, y}, Cell{x, y + 1}, Cell{x, y - 1}})
            if (n.second >= 0 && n.second < static_cast<int>(rows.size()) && n.first >= 0 &&
                n.first < static_cast<int>(rows[0].size()) && at(n) == colour && group.insert(n).second)
                todo.push_back(n);
    }
    return group;
}

// The script with every "{dir}" replaced by dir.
inline std::string InDir(const std::filesystem::path& dir, std::string script) {
    const std::string mark = "{dir}";
    for (auto at = script.find(mark); at != std::string::npos; at = script.find(mark, at))
        script.replace(at, mark.size(), dir.string());
    return script;
}

}  // namespace gemfall::testing
