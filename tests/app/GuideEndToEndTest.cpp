// The tutorial end to end, headless, on the real main scene and the real
// save: a new player follows the hand through both lessons and plays on, a
// lesson left half way is played again from its first step, and the remote
// configuration can switch the lessons off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "EndToEndSupport.h"
#include "platform/util/Json.h"
#include "support/ScratchEnvironment.h"

namespace {

using engine::Json;
using gemfall::testing::InDir;
using gemfall::testing::ReadJson;
using gemfall::testing::RunGame;
using gemfall::testing::SavedRecord;
using gemfall::testing::WriteSave;

// The shipped tutorial board of `level`, rows bottom first like the dump's.
Json GuideBoard(int level) {
    // The file is keyed by level number as text, hence the conversion. `at` throws on a missing
    // level, so a lost board fails the test with an exception instead of being compared as null.
    return ReadJson(std::filesystem::path(GEMFALL_TEST_ASSETS) / "Config" / "GuideMap.json").at(std::to_string(level));
}

}  // namespace

TEST(GuideEndToEnd, ANewPlayerFollowsBothLessonsAndThenPlaysLevelTwosOwnBoard) {
    testing_support::ScratchDir dir;
    RunGame(dir.Path(), InDir(dir.Path(), R"(wait 30
tap-button OnClickBtnStart
wait 2s
dump {dir}/lesson1.json
follow-guide
dump {dir}/lesson1-end.json
wait 4s
dump {dir}/level1.json
play-level
wait 14s
dump {dir}/lesson2.json
follow-guide
wait 4s
dump {dir}/level2.json
quit
)"),
            std::nullopt);
    const auto lesson1 = ReadJson(dir.Path() / "lesson1.json");
    const auto lesson1End = ReadJson(dir.Path() / "lesson1-end.json");
    const auto level1 = ReadJson(dir.Path() / "level1.json");
    const auto lesson2 = ReadJson(dir.Path() / "lesson2.json");
    const auto level2 = ReadJson(dir.Path() / "level2.json");

    EXPECT_EQ(lesson1["game"]["guide"]["prompt"], "ONE_INPUT_ELIMINATE1");
    EXPECT_TRUE(lesson1["game"]["guide"]["hand"].contains("slot"));
    EXPECT_EQ(lesson1["game"]["rows"], GuideBoard(1));
    EXPECT_EQ(lesson1["player"]["state"], "GUIDE");
    EXPECT_EQ(lesson1End["game"]["shownScore"], 0) << "the lesson's groups count nothing up on the HUD either";

    EXPECT_TRUE(level1["game"]["guide"].is_null());
    EXPECT_EQ(level1["player"]["guideStep"], 1);
    EXPECT_EQ(level1["game"]["level"], 1);
    EXPECT_EQ(level1["game"]["score"], 0) << "the lesson's taps scored nothing";
    EXPECT_NE(level1["game"]["rows"], GuideBoard(1)) << "level 1's own board";

    EXPECT_EQ(lesson2["game"]["level"], 2);
    EXPECT_EQ(lesson2["game"]["guide"]["prompt"], "TOW_SHOW_HINT");
    EXPECT_EQ(lesson2["game"]["rows"], GuideBoard(2));

    EXPECT_TRUE(level2["game"]["guide"].is_null());
    EXPECT_EQ(level2["game"]["inputMode"], "NORMAL");
    EXPECT_EQ(level2["player"]["guideStep"], 2);
    EXPECT_NE(level2["game"]["rows"], GuideBoard(2));
    EXPECT_EQ(level2["game"]["score"], lesson2["game"]["score"]) << "the second lesson scored nothing either";
    for (const char* item : {"brush", "hammer", "refresh"})
        EXPECT_EQ(level2["player"][item], 1) << item << ": the lesson's items cost nothing";
    EXPECT_EQ(level2["player"]["stars"], 0);

    const Json record = SavedRecord(dir.Path());
    EXPECT_EQ(record["guideStep"], 2);
    EXPECT_EQ(record["gameLevel"], 2);
    EXPECT_EQ(record["hammerNum"], 1);
}

TEST(GuideEndToEnd, ALessonLeftHalfWayIsPlayedAgainFromItsFirstStep) {
    testing_support::ScratchDir dir;
    // Level 1's lesson: the first group tapped, then the app is left.
    RunGame(dir.Path(), InDir(dir.Path(), R"(wait 30
tap-button OnClickBtnStart
wait 2s
tap-hint
wait 3s
dump {dir}/half.json
quit
)"),
            std::nullopt);
    EXPECT_EQ(ReadJson(dir.Path() / "half.json")["game"]["guide"]["prompt"], "ONE_INPUT_ELIMINATE2");
    Json record = SavedRecord(dir.Path());
    EXPECT_EQ(record["state"], 4) << "GUIDE";
    EXPECT_TRUE(record["slotsInfo"].empty()) << "no tutorial board in the record";
    EXPECT_EQ(record["guideStep"], 0);

    RunGame(dir.Path(), InDir(dir.Path(), R"(wait 30
tap-button OnClickBtnContinue
wait 2s
dump {dir}/again.json
quit
)"),
            std::nullopt);
    const auto again = ReadJson(dir.Path() / "again.json");
    EXPECT_EQ(again["game"]["guide"]["prompt"], "ONE_INPUT_ELIMINATE1");
    EXPECT_EQ(again["game"]["rows"], GuideBoard(1));

    // Level 2's lesson, left after its hammer: the hammer is still owned and the lesson starts over.
    WriteSave(dir.Path(), {{"gameLevel", 2}, {"score", 1005}, {"startScore", 1005}, {"state", 4}, {"guideStep", 1}});
    RunGame(dir.Path(), InDir(dir.Path(), R"(wait 30
tap-button OnClickBtnContinue
wait 2s
tap-slot 0 0
wait 1s
dump {dir}/items.json
tap-button OnClickHammer
wait 1s
dump {dir}/hammer.json
tap-slot 2 4
wait 2s
dump {dir}/hammered.json
quit
)"),
            std::nullopt);
    // While the hand is on a piece the box speaks of that piece, not of the button pressed before.
    const auto items = ReadJson(dir.Path() / "items.json");
    EXPECT_EQ(items["game"]["guide"]["prompt"], "TOW_ITEM1_CHOOSE");
    EXPECT_EQ(items["game"]["guide"]["hand"]["button"], "OnClickHammer");
    const auto hammer = ReadJson(dir.Path() / "hammer.json");
    EXPECT_EQ(hammer["game"]["guide"]["prompt"], "TOW_INPUT_ITEM1");
    EXPECT_EQ(hammer["game"]["guide"]["hand"]["slot"], Json::array({2, 4}));
    const auto hammered = ReadJson(dir.Path() / "hammered.json");
    EXPECT_EQ(hammered["game"]["guide"]["prompt"], "TOW_INPUT_ELIMINATE1");
    EXPECT_EQ(hammered["game"]["guide"]["hand"]["slot"].size(), 2u) << "the group the hammer made";
    record = SavedRecord(dir.Path());
    EXPECT_EQ(record["hammerNum"], 1);
    EXPECT_EQ(record["state"], 4);
    EXPECT_TRUE(record["slotsInfo"].empty());
    RunGame(dir.Path(), InDir(dir.Path(), R"(wait 30
tap-button OnClickBtnContinue
wait 2s
dump {dir}/again2.json
quit
)"),
            std::nullopt);
    const auto again2 = ReadJson(dir.Path() / "again2.json");
    EXPECT_EQ(again2["game"]["guide"]["prompt"], "TOW_SHOW_HINT");
    EXPECT_EQ(again2["game"]["rows"], GuideBoard(2));
    EXPECT_EQ(again2["game"]["level"], 2);
}

TEST(GuideEndToEnd, TheRemoteConfigurationCanSwitchTheLessonsOff) {
    testing_support::ScratchDir dir;
    // An output stream does not create folders. Without this line the write would fail silently
    // and the lessons would stay on.
    std::filesystem::create_directories(dir.Path() / "data");
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the game starts and reads it.
    std::ofstream(dir.Path() / "data" / "remote-config.json") << R"({"enableGuide": false})";
    RunGame(dir.Path(), InDir(dir.Path(), R"(wait 30
tap-button OnClickBtnStart
wait 3s
dump {dir}/start.json
quit
)"),
            std::nullopt);
    const auto start = ReadJson(dir.Path() / "start.json");
    EXPECT_TRUE(start["game"]["guide"].is_null());
    EXPECT_EQ(start["game"]["inputMode"], "NORMAL");
    EXPECT_NE(start["game"]["rows"], GuideBoard(1));
    EXPECT_EQ(start["player"]["guideStep"], 0) << "off is not done: a later configuration may turn it on";
}

// Passing level 1 saves level 2 in play with no board yet; the lesson's own save comes after the
// level's advert. A stop in between must not skip the lesson.
TEST(GuideEndToEnd, AStopBetweenAPassedLevelAndItsLessonStillGivesTheLesson) {
    testing_support::ScratchDir dir;
    // State 1 with an empty `slotsInfo` is the record of that stop. It differs from the half-way
    // lesson saved above, which has state 4, so here the lesson has to follow from the level and
    // `guideStep` 1.
    WriteSave(dir.Path(), {{"gameLevel", 2},
                           {"score", 1005},
                           {"startScore", 1005},
                           {"state", 1},
                           {"guideStep", 1},
                           {"slotsInfo", Json::array()}});
    RunGame(dir.Path(), InDir(dir.Path(), R"(wait 30
tap-button OnClickBtnContinue
wait 2s
dump {dir}/continued.json
quit
)"),
            std::nullopt);
    const auto continued = ReadJson(dir.Path() / "continued.json");
    EXPECT_EQ(continued["game"]["guide"]["prompt"], "TOW_SHOW_HINT");
    EXPECT_EQ(continued["game"]["rows"], GuideBoard(2));
    EXPECT_EQ(continued["game"]["level"], 2);
}
