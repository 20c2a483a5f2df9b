// The replay tool end to end, in-process: the line per tap with the settled
// board, the reward line at the level's end, repeatability under a seed, and
// one clear line with exit status 2 for each kind of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tools/Replay.h"
#include "board/GameLevelInfo.h"
#include "platform/content/Resources.h"
#include "platform/util/Json.h"
#include "platform/util/Random.h"

namespace {

// The result of one run: out is the raw text, and lines holds the same text parsed, one JSON value
// per line.
struct Run {
    int status;
    std::vector<engine::Json> lines;
    std::string out, err;
};

// Feeds the input to the tool through string streams and parses what it wrote. Each output line
// must be a JSON value on its own, as parse throws on anything else and fails the test.
Run Replay(const std::string& input) {
    engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    std::istringstream in(input);
    std::ostringstream out, err;
    Run r;
    r.status = gemfall::tools::RunReplayTool(in, out, err);
    r.out = out.str();
    r.err = err.str();
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) r.lines.push_back(engine::Json::parse(line));
    // The random source and the level info are shared by the whole process, so both are put back
    // here; otherwise a seed or level from this run could carry over into the next.
    engine::RandomService::UseClock();
    gemfall::GameLevelInfo::Instance().Clear();
    return r;
}

// 4 x 3, bottom row first: a blue L of four, three greens, a lone red.
const char* const kBoard = R"("board": [[0, 0, 1, 4], [0, 1, 1, -1], [0, -1, -1, -1]])";

// Taps are [x, y] with y counted from the bottom row. The first hits the lone red at [3, 0], a
// group of one under the threshold of 3, so it scores nothing and leaves the board as it was. The
// second takes the four blues for 80 points.
TEST(ReplayTool, EachTapWritesItsGroupPointsMergeAndTheSettledBoard) {
    const auto r = Replay(std::string(R"({"xCount": 4, "yCount": 3, "threshold": 3, )") + kBoard +
                          R"(, "taps": [[3, 0], [0, 0]]})");
    ASSERT_EQ(r.status, 0) << r.err;
    // The lines are indexed below, so too few must stop the test here.
    ASSERT_GE(r.lines.size(), 2u);
    const auto& miss = r.lines[0];
    EXPECT_EQ(miss["tap"], engine::Json::parse("[3, 0]"));
    EXPECT_EQ(miss["group"], engine::Json::parse("[[3, 0]]")) << "below the threshold: scanned, not eliminated";
    EXPECT_EQ(miss["score"], 0);
    EXPECT_TRUE(miss["merge"].is_null());
    EXPECT_EQ(miss["board"], engine::Json::parse("[[0, 0, 1, 4], [0, 1, 1, -1], [0, -1, -1, -1]]"));
    EXPECT_FALSE(miss["gameOver"].get<bool>());

    const auto& hit = r.lines[1];
    // Breadth-first from the tap, neighbours right, left, up, down.
    EXPECT_EQ(hit["group"], engine::Json::parse("[[0, 0], [1, 0], [0, 1], [0, 2]]"));
    EXPECT_EQ(hit["score"], 80);
    EXPECT_EQ(hit["total"], 80);
    EXPECT_EQ(hit["merge"], 65281);
    // A green fell into the hole, then column 0 emptied and the rest slid left.
    EXPECT_EQ(hit["board"], engine::Json::parse("[[1, 1, 4, -1], [-1, 1, -1, -1], [-1, -1, -1, -1]]"));
    EXPECT_FALSE(hit["gameOver"].get<bool>()) << "the three greens are still a group";
    // The lookups by key above don't depend on member order, so the order is checked on the raw
    // text; rfind from position 0 matches only at the start.
    const std::string firstLine = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ(firstLine.rfind(R"({"tap":[3,0],"group":[[3,0]],"score":0,"total":0,"merge":null,"board":)", 0), 0u)
        << "members in the documented order: " << firstLine;
}

// Three taps give four lines: two taps that clear the blues (80) and the greens (45), the reward
// line once the level is over, then the third tap on the empty board.
TEST(ReplayTool, TheLevelsLastTapIsFollowedByTheRewardLineAndASeedRepeatsIt) {
    const std::string input = std::string(R"({"xCount": 4, "yCount": 3, "threshold": 3, )") + kBoard +
                              R"(, "taps": [[0, 0], [0, 0], [0, 0]], "seed": 7})";
    const auto r = Replay(input);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u) << r.out;
    const auto& last = r.lines[1];
    EXPECT_EQ(last["group"], engine::Json::parse("[[0, 0], [1, 0], [1, 1]]"));
    EXPECT_EQ(last["total"], 80 + 45) << "the running score before the reward run";
    // With the greens gone the first two columns are empty, so the red slides from column 2 to
    // column 0.
    EXPECT_EQ(last["board"], engine::Json::parse("[[4, -1, -1, -1], [-1, -1, -1, -1], [-1, -1, -1, -1]]"));
    EXPECT_TRUE(last["gameOver"].get<bool>());
    ASSERT_TRUE(r.lines[2].contains("reward"));
    const auto& reward = r.lines[2]["reward"];
    // The leftover red is the one bubble removed, at a cost of 20; 1980 remains and all of it
    // moves to the score, making the final total 80 + 45 + 1980 = 2105.
    EXPECT_EQ(reward["removed"], engine::Json::parse("[[0, 0]]"));
    EXPECT_EQ(reward["costs"], engine::Json::parse("[20]"));
    EXPECT_EQ(reward["remaining"], 1980);
    EXPECT_EQ(reward["transferred"], 1980);
    // After the run the board is empty and the total includes the reward.
    EXPECT_EQ(r.lines[3]["group"], engine::Json::array());
    EXPECT_EQ(r.lines[3]["board"], engine::Json::parse("[[-1, -1, -1, -1], [-1, -1, -1, -1], [-1, -1, -1, -1]]"));
    EXPECT_EQ(r.lines[3]["total"], 80 + 45 + 1980);
    // Compares the whole text of a second run with the same seed, which also relies on Replay
    // putting the shared state back.
    EXPECT_EQ(Replay(input).out, r.out);
}

TEST(ReplayTool, BadInputGetsOneLineNamingTheProblemAndStatusTwo) {
    struct Case {
        const char* name;
        std::string input;
        // A part of the message that tells this problem from the others.
        std::string mentions;
    };
    // Leaves the object open, so each case adds its own board and taps and closes it.
    const std::string head = R"({"xCount": 2, "yCount": 2, "threshold": 3, )";
    // Rows, columns and taps are counted from 0 in the messages: with a width of 2 the columns are
    // 0 and 1, so [2, 0] is outside, and as the second tap it is named tap 1.
    const std::vector<Case> cases = {
        {"not JSON", "{\"xCount\": 2,", "not JSON"},
        {"not an object", "[1, 2]", "one JSON object"},
        {"missing size", R"({"yCount": 2, "threshold": 3, "board": [], "taps": []})", "\"xCount\" is missing"},
        {"ragged board", head + R"("board": [[0, 1], [0]], "taps": []})", "board row 1 has 1 entries"},
        {"too few rows", head + R"("board": [[0, 1]], "taps": []})", "has 1 rows"},
        {"colour out of range", head + R"("board": [[0, 5], [0, 1]], "taps": []})", "row 0, column 1: 5"},
        {"colour not a number", head + R"("board": [[0, "red"], [0, 1]], "taps": []})", "row 0, column 1"},
        {"tap outside", head + R"("board": [[0, 1], [0, 1]], "taps": [[0, 0], [2, 0]]})", "tap 1 [2, 0] is outside"},
        {"tap not a pair", head + R"("board": [[0, 1], [0, 1]], "taps": [[0]]})", "tap 0 must be [x, y]"},
        {"bad seed", head + R"("board": [[0, 1], [0, 1]], "taps": [], "seed": -3})", "\"seed\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Replay(c.input);
        EXPECT_EQ(r.status, 2);
        // Holds for the case with a valid first tap too: no line for that tap may appear before
        // the bad one is reported.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err.find("gemfall-replay: "), 0u) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // Exactly one newline, so the report is a single finished line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
