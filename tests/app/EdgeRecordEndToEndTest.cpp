// Hand-edited saves at the integer edges, played end to end on the real main
// scene: the record loads corrected instead of being thrown away, and the
// game's sums on the corrected values (a tap, a level's reward, a revive's
// price, the end panel's stars) stay exact and never wrap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "EndToEndSupport.h"
#include "common/RecordLimits.h"
#include "native/desktop/AdvertSettings.h"
#include "support/ScratchEnvironment.h"
#include "platform/util/Json.h"
#include "services/UserData.h"

namespace gemfall::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMost = 2147483647;

using gemfall::testing::ReadJson;

// Plays `script` ("{dir}" standing for the scratch folder) on the real main scene with `record` saved in
// dir/data, boards seeded so a run repeats, rewarded videos granted at once.
void PlaySaved(const fs::path& dir, const engine::Json& record, const std::string& script) {
    gemfall::testing::WriteSave(dir, record);
    gemfall::testing::RunGame(dir, gemfall::testing::InDir(dir, script), AdvertMode::INSTANT);
}

engine::Json Saved(const fs::path& dir) {
    return engine::Json::parse(ReadJson(dir / "data" / "prefs.json")["userData"].get<std::string>());
}

// A saved 10 x 10 board with one blue group of three at the bottom left and nothing else: one tap ends the
// level with no piece left, so the whole reward is paid.
engine::Json BoardOfOneGroup() {
    engine::Json cells = engine::Json::array();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            cells.push_back({{"type", y == 0 && x < 3 ? 0 : -1}, {"slotCoord", {{"x", x}, {"y", y}}}});
    return cells;
}

}  // namespace

TEST(EdgeRecordEndToEnd, AScoreEditedToTheIntLimitPlaysOnFromTheHighestScoreARecordHolds) {
    testing_support::ScratchDir dir;
    PlaySaved(dir.Path(),
              {{"gameLevel", 1},
               {"score", kMost},
               {"startScore", kMost},
               {"highestScore", kMost},
               {"state", 1},
               {"starNum", 9},
               {"slotsInfo", BoardOfOneGroup()}},
              R"(wait 30
tap-button OnClickBtnContinue
wait 5s
dump {dir}/continued.json
tap-hint
wait 12s
dump {dir}/passed.json
quit
)");
    constexpr int most = RecordLimits::kMaxScore;
    const auto continued = ReadJson(dir.Path() / "continued.json");
    EXPECT_EQ(continued["game"]["level"], 1);
    EXPECT_EQ(continued["game"]["score"], most);
    EXPECT_EQ(continued["game"]["shownScore"], most);
    EXPECT_EQ(continued["player"]["highestScore"], most);
    EXPECT_EQ(continued["player"]["stars"], 9) << "the rest of the record is kept";

    // The tap's 45 points and the level's reward of 2000, exactly; the level is passed.
    const auto passed = ReadJson(dir.Path() / "passed.json");
    EXPECT_EQ(passed["game"]["level"], 2);
    EXPECT_EQ(passed["game"]["score"], most + 45 + 2000);
    EXPECT_EQ(passed["game"]["shownScore"], most + 45 + 2000);
    const auto saved = Saved(dir.Path());
    EXPECT_EQ(saved["score"], most + 45 + 2000);
    EXPECT_EQ(saved["startScore"], most + 45 + 2000);
    EXPECT_EQ(saved["gameLevel"], 2);
}

// A revive count edited to the int limit loads as the record's bound, and the paid revive costs what that
// bound says: 10 stars for the first paid revive and two more for each one after it.
TEST(EdgeRecordEndToEnd, AReviveCountAtTheIntLimitIsPricedByTheRecordsBound) {
    testing_support::ScratchDir dir;
    PlaySaved(dir.Path(),
              {{"gameLevel", 200},
               {"score", 0},
               {"state", 3},
               {"reviveCount", kMost},
               {"starNum", kMost},
               {"slotsInfo", engine::Json::array()}},
              R"(wait 30
tap-button OnClickBtnContinue
wait 3s
dump {dir}/lost.json
tap-button OnClickRevive
wait 7s
dump {dir}/revived.json
quit
)");
    constexpr int revives = RecordLimits::kMaxReviveCount;
    const auto lost = ReadJson(dir.Path() / "lost.json");
    EXPECT_EQ(lost["panels"], engine::Json::parse(R"(["IN_GAME", "FAIL"])"));
    EXPECT_EQ(lost["player"]["reviveCount"], revives);
    const auto revived = ReadJson(dir.Path() / "revived.json");
    EXPECT_EQ(revived["panels"], engine::Json::parse(R"(["IN_GAME"])"));
    EXPECT_EQ(revived["player"]["stars"], kMost - (10 + 2 * (revives - 1)));
    EXPECT_EQ(revived["player"]["reviveCount"], revives + 1);
    EXPECT_EQ(revived["game"]["level"], 200);
}

// Every star an int holds, and a game on level 200 given up: the end panel's 200 stars and their double stop
// at the limit instead of wrapping to a debt.
TEST(EdgeRecordEndToEnd, AGameGivenUpWithEveryStarKeepsEveryStar) {
    testing_support::ScratchDir dir;
    PlaySaved(
        dir.Path(),
        {{"gameLevel", 200}, {"score", 0}, {"state", 3}, {"starNum", kMost}, {"slotsInfo", engine::Json::array()}},
        R"(wait 30
tap-button OnClickBtnContinue
wait 3s
tap-button OnClickClose
wait 3s
dump {dir}/ended.json
tap-button OnClickDouble
wait 8s
dump {dir}/menu.json
quit
)");
    const auto ended = ReadJson(dir.Path() / "ended.json");
    EXPECT_EQ(ended["panels"], engine::Json::parse(R"(["IN_GAME", "END"])"));
    EXPECT_EQ(ended["player"]["stars"], kMost);
    const auto menu = ReadJson(dir.Path() / "menu.json");
    // A new day's sign-in waits over the menu, uncollected.
    EXPECT_EQ(menu["panels"], engine::Json::parse(R"(["MAIN", "SIGN_IN"])"));
    EXPECT_EQ(menu["player"]["stars"], kMost);
    EXPECT_EQ(Saved(dir.Path())["starNum"], kMost);
}

}  // namespace gemfall::test
