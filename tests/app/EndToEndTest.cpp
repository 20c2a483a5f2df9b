// The game end to end, headless: start at the menu, start a game, play a few
// taps, pause, leave for the menu, find the continue button, continue, and
// find the same board and score. Runs the real main scene and the real save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "platform/ScratchEnvironment.h"
#include "platform/app/Screen.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/util/Json.h"
#include "platform/util/Random.h"
#include "native/AdvertSettings.h"
#include "services/UserData.h"

namespace {

namespace fs = std::filesystem;

engine::Json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return engine::Json::parse(in);
}

TEST(EndToEnd, AGamePausedAndLeftForTheMenuContinuesWithTheSameBoard) {
    testing_support::ScratchDir dir;
    engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    engine::Prefab::ClearCache();
    gemfall::UserData::SetInstance(nullptr);
    const fs::path script = dir.Path() / "e2e.txt";
    const auto out = [&](const char* name) { return (dir.Path() / name).string(); };
    std::ofstream(script) << "wait 30\n"
                             "dump " << out("menu.json") << "\n"
                             "tap-button OnClickBtnStart\n"
                             "wait 5s\n"
                             // Real moves: a board left before its first settled move is not saved.
                             "tap-hint\nwait-idle\n"
                             "tap-hint\nwait-idle\n"
                             "tap-slot 0 0\nwait-idle\n"
                             "tap-hint\nwait-idle\n"
                             "tap-button OnClickPause\n"
                             "wait 1s\n"
                             "dump " << out("paused.json") << "\n"
                             "tap-button OnClickExit\n"
                             "wait 4s\n"
                             "dump " << out("left.json") << "\n"
                             "tap-button OnClickBtnContinue\n"
                             "wait 5s\n"
                             "dump " << out("continued.json") << "\n"
                             "quit\n";
    gemfall::app::Options options;
    options.headless = true;
    options.script = script.string();
    options.dataDir = (dir.Path() / "data").string();
    {
        gemfall::app::HeadlessRunner runner(options);
        ASSERT_EQ(runner.Run(), 0);
    }
    const auto menu = ReadJson(out("menu.json"));
    const auto paused = ReadJson(out("paused.json"));
    const auto left = ReadJson(out("left.json"));
    const auto continued = ReadJson(out("continued.json"));
    EXPECT_EQ(menu["panels"], engine::Json::parse(R"(["MAIN"])"));
    EXPECT_EQ(paused["panels"], engine::Json::parse(R"(["IN_GAME", "PAUSE"])"));
    EXPECT_EQ(left["panels"], engine::Json::parse(R"(["MAIN"])"));
    EXPECT_EQ(continued["panels"], engine::Json::parse(R"(["IN_GAME"])"));
    EXPECT_EQ(continued["game"]["rows"], paused["game"]["rows"]);
    EXPECT_GT(paused["game"]["score"].get<int>(), 0);
    EXPECT_EQ(continued["game"]["score"], paused["game"]["score"]);
    EXPECT_EQ(continued["game"]["level"], 1);
    // The save the continue button read lives in the data directory.
    EXPECT_TRUE(fs::exists(dir.Path() / "data" / "prefs.json"));

    engine::KeyValueStore::SetDefault(nullptr);
    engine::SetDataDir({});
    gemfall::UserData::SetInstance(nullptr);
    engine::Screen::Reset();
}

// Plays levels with the largest group each time (boards seeded, so the run repeats) and
// reports the open panels once each level has ended.
std::vector<engine::Json> PlayLevels(const fs::path& dir, int levels, const std::string& remoteConfig) {
    engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    engine::Prefab::ClearCache();
    gemfall::UserData::SetInstance(nullptr);
    fs::create_directories(dir / "data");
    if (!remoteConfig.empty()) std::ofstream(dir / "data" / "remote-config.json") << remoteConfig;
    std::ofstream script(dir / "levels.txt");
    script << "wait 30\ntap-button OnClickBtnStart\nwait 5s\n";
    for (int n = 1; n <= levels; ++n)
        script << "play-level\nwait 8s\ndump " << (dir / ("level" + std::to_string(n) + ".json")).string() << "\n";
    script.close();
    gemfall::app::Options options;
    options.headless = true;
    options.script = (dir / "levels.txt").string();
    options.dataDir = (dir / "data").string();
    options.adverts = gemfall::AdvertMode::INSTANT;
    engine::RandomService::Seed(2026);
    {
        gemfall::app::HeadlessRunner runner(options);
        EXPECT_EQ(runner.Run(), 0);
    }
    engine::RandomService::UseClock();
    std::vector<engine::Json> dumps;
    for (int n = 1; n <= levels; ++n) dumps.push_back(ReadJson(dir / ("level" + std::to_string(n) + ".json")));
    engine::KeyValueStore::SetDefault(nullptr);
    engine::SetDataDir({});
    gemfall::UserData::SetInstance(nullptr);
    engine::Screen::Reset();
    return dumps;
}

bool AwardOpen(const engine::Json& dump) {
    for (const auto& p : dump["panels"])
        if (p == "AWARD") return true;
    return false;
}

}  // namespace

TEST(EndToEnd, TheAwardPanelFirstOpensAfterTheConfiguredNumberOfPassedLevels) {
    struct Case {
        const char* name;
        std::string remoteConfig;
        int levels;
        int firstAward;
    };
    const std::vector<Case> cases = {
        {"default: after level 4", "", 4, 4},
        {"awardCount 5: after level 6", R"({"awardCount": 5})", 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir dir;
        const auto dumps = PlayLevels(dir.Path(), c.levels, c.remoteConfig);
        for (int n = 1; n <= c.levels; ++n) {
            const auto& d = dumps[static_cast<size_t>(n - 1)];
            EXPECT_EQ(AwardOpen(d), n == c.firstAward) << "after level " << n << ": " << d["panels"].dump();
            if (n < c.firstAward) EXPECT_EQ(d["game"]["level"], n + 1) << "levels before it go straight on";
        }
    }
}
