// The level table and the tutorial boards: lookups, the tutorial window, and
// the errors that malformed documents give.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "board/GameLevelInfo.h"
#include "platform/content/Resources.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"

namespace gemfall::test {
namespace {

// Loads level targets and tutorial boards from JSON text into the one GameLevelInfo instance, then
// checks lookups and load errors. Because that instance is shared, it is cleared before and after
// each test, and a table loaded by one test cannot answer a lookup in another. Lookups report a
// missing level through 0 or a null pointer, whereas a malformed document throws while loading and
// leaves the earlier data in place.
class LevelInfo : public ::testing::Test {
protected:
    void SetUp() override { info.Clear(); }
    void TearDown() override { info.Clear(); }
    GameLevelInfo& info = GameLevelInfo::Instance();
};

TEST_F(LevelInfo, IsNoneUntilLoaded) {
    EXPECT_FALSE(info.LevelInfo());
    EXPECT_FALSE(info.GuideMap());
    // Asking before a table is loaded is allowed: the lookup has to cope with the absent document
    // instead of reading from it.
    EXPECT_EQ(info.GetGameLevelInfo(1), 0);
    EXPECT_EQ(info.GetGuideMap(0, 1), nullptr);
}

TEST_F(LevelInfo, TargetOfALevelOrZeroWithADebugLine) {
    info.LoadLevelInfo(R"({"1": 1000, "2": 2500, "3": 2500, "4": 99999})");
    // Capture starts after the load, and the list is emptied for each case, so a count covers one
    // lookup only.
    testing_support::LogCapture log;
    const struct {
        int level;
        int target;
        bool logged;
    } cases[] = {{1, 1000, false}, {2, 2500, false}, {3, 2500, false}, {4, 99999, false},
                 {5, 0, true},     {11, 0, true},    {0, 0, true},     {-1, 0, true}};
    for (const auto& c : cases) {
        log.all.clear();
        EXPECT_EQ(info.GetGameLevelInfo(c.level), c.target) << "level " << c.level;
        const auto lines = log.Texts();
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u) << "level " << c.level;
        // The size check above does not stop the test, so the first line is read only if there is
        // one.
        if (c.logged && !lines.empty()) {
            EXPECT_NE(lines[0].find("level:" + std::to_string(c.level)), std::string::npos) << lines[0];
        }
    }
}

TEST_F(LevelInfo, TutorialBoardOnlyWhileTheLevelIsUnfinishedAndCovered) {
    info.LoadGuideMap(R"({"1": [[0, 1], [-1, 2]], "2": [[3, 4], [4, 3]]})");
    // A board comes back when the level is above the guide step and not above the number of maps,
    // here 2. Step 1 with level 2 fits, step 2 with level 2 is already finished, and level 3 is
    // past the count whatever the step. Level 0 fails even at step 0, because it is not above it.
    const struct {
        int guideStep;
        int level;
        std::optional<int> board;  // which member comes back
    } cases[] = {
        {0, 1, 1},
        {1, 1, std::nullopt},
        {1, 2, 2},
        {0, 2, 2},
        {2, 2, std::nullopt},
        {0, 3, std::nullopt},
        {5, 3, std::nullopt},
        {0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const engine::Json* board = info.GetGuideMap(c.guideStep, c.level);
        SCOPED_TRACE("guide step " + std::to_string(c.guideStep) + ", level " + std::to_string(c.level));
        if (!c.board) {
            EXPECT_EQ(board, nullptr);
            continue;
        }
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(*board, info.GuideMap()->at(std::to_string(*c.board)));
    }
}

TEST_F(LevelInfo, CountOfMapsBoundsTheTutorialLevelsEvenWithGaps) {
    // Two members: level 3 is beyond the count although "3" exists; level 2 is missing.
    info.LoadGuideMap(R"({"1": [[0]], "3": [[1]]})");
    EXPECT_NE(info.GetGuideMap(0, 1), nullptr);
    // Level 2 is within the count, so the lookup by key must itself accept that the member is
    // absent.
    EXPECT_EQ(info.GetGuideMap(0, 2), nullptr);
    EXPECT_EQ(info.GetGuideMap(0, 3), nullptr);
}

struct BadDocument {
    std::string name;
    bool guide;  // which loader
    std::string text;
    std::string message;  // part of the error
};

TEST_F(LevelInfo, MalformedDocumentsFailWithTheirPlaceAndKeepThePreviousOne) {
    const std::vector<BadDocument> cases = {
        {"syntax", false, R"({"1": 10,})", "line 1"},
        {"not an object", false, "[10, 20]", "expected an object of levels, got array"},
        {"leading zero", false, R"({"01": 10})", "level \"01\": a member name must be a level number"},
        {"sign", false, R"({"+1": 10})", "level \"+1\""},
        {"not a number", false, R"({"one": 10})", "level \"one\""},
        {"zero level", false, R"({"0": 10})", "level \"0\""},
        {"string target", false, R"({"1": "10"})", "level \"1\""},
        {"fractional target", false, R"({"1": 10.5})", "level \"1\""},
        {"negative target", false, R"({"1": -5})", "negative"},
        // A level missing from the run would pass at once with target 0.
        {"empty table", false, "{}", "holds no level; level \"1\" is needed"},
        {"no level 1", false, R"({"2": 10})", "level \"1\" is missing"},
        {"a gap", false, R"({"1": 10, "2": 20, "4": 40})", "level \"3\" is missing; the 3 levels must be numbered 1 to 3"},
        {"falling target", false, "{\n  \"1\": 10,\n  \"2\": 5\n}", "line 3: level \"2\": target 5 is below level 1's 10"},
        {"line of a wrong type", false, "{\n  \"1\": 10,\n\n  \"2\": \"20\"\n}", "line 4: level \"2\""},
        {"map not an array", true, R"({"1": {"a": 1}})", "level \"1\": expected a non-empty array of rows"},
        {"empty map", true, R"({"1": []})", "non-empty array"},
        {"row not an array", true, R"({"1": [[0], 3]})", "level \"1\" row 1: expected an array"},
        {"uneven rows", true, R"({"2": [[0, 1], [1]]})", "level \"2\" row 1: has 1 entries, row 0 has 2"},
        {"colour too high", true, R"({"1": [[0, 5]]})", "row 0 column 1: 5 is neither a colour index"},
        {"colour too low", true, R"({"1": [[-2]]})", "-2 is neither"},
        {"entry not an integer", true, R"({"1": [[true]]})", "row 0 column 0"},
        {"guide key", true, R"({"x": [[0]]})", "level \"x\""},
    };
    // The target 7 differs from the 10 that many of the bad tables give level 1. A loader that
    // stored entries before checking the whole document would therefore show up as 10 in the
    // lookup after the error.
    info.LoadLevelInfo(R"({"1": 7})");
    info.LoadGuideMap(R"({"1": [[0]]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            if (c.guide)
                info.LoadGuideMap(c.text, "Config/GuideMap");
            else
                info.LoadLevelInfo(c.text, "Config/GameLevel");
            // Reached only when the load returns normally, which would mean that the bad document
            // was accepted.
            ADD_FAILURE() << "no error";
        } catch (const engine::JsonError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.guide ? "Config/GuideMap" : "Config/GameLevel"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
        EXPECT_EQ(info.GetGameLevelInfo(1), 7);
        EXPECT_NE(info.GetGuideMap(0, 1), nullptr);
    }
}

TEST_F(LevelInfo, ShippedTablesLoad) {
    engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    const auto levels = engine::Resources::LoadText("Config/GameLevel");
    if (!levels) GTEST_SKIP() << "no level table shipped yet";
    info.LoadLevelInfo(*levels);
    // Targets are cumulative: they never fall from one level to the next.
    int previous = 0;
    for (int level = 1; info.LevelInfo()->contains(std::to_string(level)); ++level) {
        const int target = info.GetGameLevelInfo(level);
        // Stricter than the loader, which takes equal neighbours such as 2500 and 2500: shipped
        // targets must rise at every level, and the first must be above 0.
        EXPECT_GT(target, previous) << "level " << level;
        previous = target;
    }
    if (const auto maps = engine::Resources::LoadText("Config/GuideMap")) info.LoadGuideMap(*maps);
}

}  // namespace
}  // namespace gemfall::test
