// The game end to end, headless: start at the menu, start a game, play a few
// taps, pause, leave for the menu, find the continue button, continue, and
// find the same board and score. Runs the real main scene and the real save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/HeadlessRunner.h"
#include "platform/ScratchEnvironment.h"
#include "platform/app/Screen.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/util/Json.h"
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

}  // namespace
