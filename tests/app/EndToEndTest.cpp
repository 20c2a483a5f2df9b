// The game end to end, headless, on the real main scene and the real save:
// a paused game continued from the menu, passed levels and their awards, and
// a lost game revived, paid for and given up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "native/desktop/AdvertSettings.h"
#include "support/ScratchEnvironment.h"
#include "platform/util/Json.h"

namespace {

using gemfall::testing::InDir;
using gemfall::testing::ReadJson;
using gemfall::testing::RunGame;
using gemfall::testing::WriteSave;
namespace fs = std::filesystem;

bool Contains(const engine::Json& list, const char* name) {
    for (const auto& e : list)
        if (e == name) return true;
    return false;
}

}  // namespace

TEST(EndToEnd, AGamePausedAndLeftForTheMenuContinuesWithTheSameBoard) {
    testing_support::ScratchDir dir;
    const auto out = [&](const char* name) { return (dir.Path() / name).string(); };
    // Past the tutorial and signed in today, with no game to continue.
    WriteSave(dir.Path(), {{"guideStep", 2}, {"lastSignInTime", gemfall::testing::kSignedInThatDay}});
    // Real moves: a board left before its first settled move is not saved.
    const std::string script = InDir(dir.Path(), std::string(gemfall::testing::kSameDayClock) + R"(wait 30
dump {dir}/menu.json
tap-button OnClickBtnStart
wait 5s
tap-hint
wait-idle
tap-hint
wait-idle
tap-slot 0 0
wait-idle
tap-hint
wait-idle
tap-button OnClickPause
wait 1s
dump {dir}/paused.json
tap-button OnClickExit
wait 4s
dump {dir}/left.json
tap-button OnClickBtnContinue
wait 5s
dump {dir}/continued.json
quit
)");
    RunGame(dir.Path(), script, std::nullopt);
    const auto menu = ReadJson(out("menu.json"));
    const auto paused = ReadJson(out("paused.json"));
    const auto left = ReadJson(out("left.json"));
    const auto continued = ReadJson(out("continued.json"));
    EXPECT_EQ(menu["panels"], engine::Json::parse(R"(["MAIN"])"));
    EXPECT_EQ(paused["panels"], engine::Json::parse(R"(["IN_GAME", "PAUSE"])"));
    EXPECT_EQ(left["panels"], engine::Json::parse(R"(["MAIN"])"));
    EXPECT_FALSE(Contains(menu["buttons"], "OnClickBtnContinue")) << "nothing saved yet";
    EXPECT_TRUE(Contains(left["buttons"], "OnClickBtnContinue"));
    EXPECT_EQ(continued["panels"], engine::Json::parse(R"(["IN_GAME"])"));
    EXPECT_EQ(continued["game"]["rows"], paused["game"]["rows"]);
    EXPECT_GT(paused["game"]["score"].get<int>(), 0);
    EXPECT_EQ(continued["game"]["score"], paused["game"]["score"]);
    EXPECT_EQ(continued["game"]["level"], 1);
    // A new record's items, none of them waiting for a target.
    EXPECT_EQ(paused["player"]["brush"], 1);
    EXPECT_EQ(paused["player"]["hammer"], 1);
    EXPECT_EQ(paused["player"]["refresh"], 1);
    EXPECT_TRUE(paused["game"]["itemWaiting"].is_null());
    // The save the continue button read lives in the data directory.
    EXPECT_TRUE(fs::exists(dir.Path() / "data" / "prefs.json"));
}

// The menu's music and sound switches save the record while no game is
// played; the saved game must come back whole: level, score and board, and
// the HUD shows the saved score, not the level's start score.
TEST(EndToEnd, TheMenusSwitchesLeaveASavedGameThatContinuesWithItsLevelScoreAndBoard) {
    testing_support::ScratchDir dir;
    engine::Json slots = engine::Json::array();
    engine::Json rows = engine::Json::array();
    for (int y = 0; y < 10; ++y) {
        engine::Json row = engine::Json::array();
        for (int x = 0; x < 10; ++x) {
            // Two-by-two blocks of a colour: many moves left, and no level end on continue.
            const int type = y >= 8 ? -1 : (x / 2 + y / 2) % 5;
            slots.push_back({{"type", type}, {"slotCoord", {{"x", x}, {"y", y}}}});
            row.push_back(type);
        }
        rows.push_back(std::move(row));
    }
    WriteSave(
        dir.Path(),
        {{"gameLevel", 7}, {"score", 5000}, {"startScore", 4500}, {"state", 1}, {"starNum", 3}, {"slotsInfo", slots}});
    const std::string script = InDir(dir.Path(), R"(wait 30
tap-button OnClickMusic
tap-button OnClickSoundEffect
tap-button OnClickMusic
wait 10
dump {dir}/menu.json
tap-button OnClickBtnContinue
wait 5s
dump {dir}/continued.json
quit
)");
    RunGame(dir.Path(), script, std::nullopt);
    const auto continued = ReadJson(dir.Path() / "continued.json");
    EXPECT_EQ(continued["panels"], engine::Json::parse(R"(["IN_GAME"])"));
    EXPECT_EQ(continued["game"]["level"], 7);
    EXPECT_EQ(continued["game"]["score"], 5000);
    EXPECT_EQ(continued["game"]["shownScore"], 5000);
    EXPECT_EQ(continued["game"]["rows"], rows);
    const auto stored =
        engine::Json::parse(ReadJson(dir.Path() / "data" / "prefs.json")["userData"].get<std::string>());
    EXPECT_EQ(stored["music"], true) << "switched off and on again";
    EXPECT_EQ(stored["soundEffects"], false);
}

namespace {

// Plays levels with the largest group each time and reports the open panels
// once each level has ended. The game is continued at level 1 with a score far
// above every target, so each level passes whatever its board deals.
std::vector<engine::Json> PlayLevels(const fs::path& dir, int levels, const std::string& remoteConfig) {
    // A player past the tutorial: levels 1 and 2 are played on their real boards.
    WriteSave(dir, {{"guideStep", 2},
                    {"gameLevel", 1},
                    {"state", 1},
                    {"score", 10000000},
                    {"startScore", 10000000},
                    {"slotsInfo", engine::Json::array()}});
    if (!remoteConfig.empty()) std::ofstream(dir / "data" / "remote-config.json") << remoteConfig;
    std::ostringstream script;
    script << "wait 30\ntap-button OnClickBtnContinue\nwait 5s\n";
    for (int n = 1; n <= levels; ++n)
        script << "play-level\nwait 8s\ndump " << (dir / ("level" + std::to_string(n) + ".json")).string() << "\n";
    RunGame(dir, script.str(), gemfall::AdvertMode::INSTANT);
    std::vector<engine::Json> dumps;
    for (int n = 1; n <= levels; ++n) dumps.push_back(ReadJson(dir / ("level" + std::to_string(n) + ".json")));
    return dumps;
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
            EXPECT_EQ(Contains(d["panels"], "AWARD"), n == c.firstAward)
                << "after level " << n << ": " << d["panels"].dump();
            if (n < c.firstAward) {
                EXPECT_EQ(d["game"]["level"], n + 1) << "levels before it go straight on";
            }
        }
    }
}

// A player deep in the game (level 200, far out of reach) loses three times:
// skips the free revive's video and is told to watch it, watches it and
// revives, loses again and pays 10 of 12 stars, loses a third time with too
// few stars for 12 and gives up: the end panel pays 200 stars and the menu
// has no continue button, in memory and in the saved record.
TEST(EndToEnd, ALostGameRevivesByVideoThenForStarsAndEndsAtTheMenu) {
    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), {{"gameLevel", 200},
                           {"score", 0},
                           {"startScore", 0},
                           {"state", 1},
                           {"starNum", 12},
                           {"lastSignInTime", gemfall::testing::kSignedInThatDay},
                           {"slotsInfo", engine::Json::array()}});
    const auto out = [&](const char* name) { return dir.Path() / (std::string(name) + ".json"); };
    const std::string script = InDir(dir.Path(), std::string(gemfall::testing::kSameDayClock) + R"(wait 30
tap-button OnClickBtnContinue
wait 5s
play-level
wait 8s
dump {dir}/lost1.json
tap-button OnClickRevive
wait 1s
tap-button OnClickSkipVideo
wait 2s
dump {dir}/skipped.json
tap-button OnClickRevive
wait 7s
dump {dir}/revived.json
play-level
wait 8s
dump {dir}/lost2.json
tap-button OnClickRevive
wait 5s
dump {dir}/paid.json
play-level
wait 8s
dump {dir}/lost3.json
tap-button OnClickClose
wait 3s
dump {dir}/ended.json
tap-button OnClickGet
wait 8s
dump {dir}/menu.json
quit
)");
    RunGame(dir.Path(), script, gemfall::AdvertMode::VIDEO);

    struct Step {
        const char* dump;
        const char* panels;
        const char* state;
        int stars;
        int reviveCount;
    };
    const Step steps[] = {
        {"lost1", R"(["IN_GAME", "FAIL"])", "REVIVE", 12, 0}, {"skipped", R"(["IN_GAME", "FAIL"])", "REVIVE", 12, 0},
        {"revived", R"(["IN_GAME"])", "IN_GAME", 12, 1},      {"lost2", R"(["IN_GAME", "FAIL"])", "REVIVE", 12, 1},
        {"paid", R"(["IN_GAME"])", "IN_GAME", 2, 2},          {"lost3", R"(["IN_GAME", "FAIL"])", "REVIVE", 2, 2},
        {"ended", R"(["IN_GAME", "END"])", "NONE", 202, 2},   {"menu", R"(["MAIN"])", "NONE", 202, 2},
    };
    std::map<std::string, engine::Json> dumps;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.dump);
        const auto d = ReadJson(out(s.dump));
        EXPECT_EQ(d["panels"], engine::Json::parse(s.panels));
        EXPECT_EQ(d["player"]["state"], s.state);
        EXPECT_EQ(d["player"]["stars"], s.stars);
        EXPECT_EQ(d["player"]["reviveCount"], s.reviveCount);
        dumps[s.dump] = d;
    }
    // The free revive offers no price and no stars-for-a-video; a paid one does.
    EXPECT_FALSE(Contains(dumps["lost1"]["buttons"], "OnClickAd"));
    EXPECT_TRUE(Contains(dumps["lost1"]["buttons"], "OnClickRevive"));
    EXPECT_TRUE(Contains(dumps["lost2"]["buttons"], "OnClickAd"));
    EXPECT_TRUE(Contains(dumps["lost2"]["buttons"], "OnClickRevive"));
    EXPECT_FALSE(Contains(dumps["lost3"]["buttons"], "OnClickRevive")) << "2 stars cannot pay 12";
    // A revive replays level 200 from the score it started with.
    EXPECT_EQ(dumps["revived"]["game"]["level"], 200);
    EXPECT_EQ(dumps["revived"]["game"]["score"], 0);
    EXPECT_EQ(dumps["paid"]["game"]["level"], 200);
    EXPECT_FALSE(Contains(dumps["menu"]["buttons"], "OnClickBtnContinue"));
    EXPECT_TRUE(Contains(dumps["menu"]["buttons"], "OnClickBtnStart"));

    const auto saved = ReadJson(dir.Path() / "data" / "prefs.json");
    const auto record = engine::Json::parse(saved["userData"].get<std::string>());
    EXPECT_EQ(record["state"], 0);
    EXPECT_EQ(record["starNum"], 202);
}
