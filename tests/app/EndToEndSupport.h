#pragma once
// Scripted runs of the real main scene, headless, with the save in a scratch
// data directory: the helpers the end-to-end tests share.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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

// The script with every "{dir}" replaced by dir.
inline std::string InDir(const std::filesystem::path& dir, std::string script) {
    const std::string mark = "{dir}";
    for (auto at = script.find(mark); at != std::string::npos; at = script.find(mark, at))
        script.replace(at, mark.size(), dir.string());
    return script;
}

}  // namespace gemfall::testing
