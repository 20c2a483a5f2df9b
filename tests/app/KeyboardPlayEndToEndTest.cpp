// Playing by keyboard on the real scene: the first key shows the cursor in the
// board's middle, the arrows walk it (stopping at the edges), Enter taps the
// slot under it as a touch would, and the mouse sends it away.
#include <gtest/gtest.h>

#include <cstdlib>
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
using gemfall::testing::kSameDayClock;
using gemfall::testing::kSignedInThatDay;
using gemfall::testing::LevelThreeUnderWay;
using gemfall::testing::ReadJson;
using gemfall::testing::RunGame;
using gemfall::testing::SameColourGroup;
using gemfall::testing::WriteSave;

// Null while no cursor shows, otherwise an [x, y] pair in board slots. at() throws when a key is
// missing, so a malformed dump fails the test instead of passing as "no cursor".
engine::Json Cursor(const engine::Json& dump) {
    return dump.at("game").at("cursor");
}

TEST(KeyboardPlay, ArrowsWalkTheCursorAndEnterTapsUnderIt) {
    const engine::Json record = LevelThreeUnderWay();
    const std::string start = kContinueLevelThree;

    testing_support::ScratchDir first;
    const engine::Json rows = BoardRowsAfter(first.Path(), record, start);
    // The nearest slot to the middle (5, 5) whose group a tap bursts.
    Cell target{-1, -1};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (static_cast<int>(SameColourGroup(rows, {x, y}).size()) >= 3 &&
                (target.first < 0 ||
                 std::abs(x - 5) + std::abs(y - 5) < std::abs(target.first - 5) + std::abs(target.second - 5)))
                target = {x, y};
    ASSERT_GE(target.first, 0);

    std::string walk;
    for (int x = 5; x < target.first; ++x) walk += "key right\n";
    for (int x = 5; x > target.first; --x) walk += "key left\n";
    for (int y = 5; y < target.second; ++y) walk += "key up\n";
    for (int y = 5; y > target.second; --y) walk += "key down\n";
    std::string edge;
    for (int i = 0; i < 12; ++i) edge += "key left\n";

    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), record);
    const auto dump = [&](const char* name) { return "dump " + (dir.Path() / name).string() + "\n"; };
    RunGame(dir.Path(),
            start + dump("hidden.json") + "key down\n" + dump("shown.json") + walk + dump("walked.json") +
                "key enter\nwait 1\nwait-idle\n" + dump("tapped.json") + "hover 10 10\n" + dump("mouse.json") +
                "key up\n" + edge + dump("edge.json"),
            std::nullopt);
    EXPECT_TRUE(Cursor(ReadJson(dir.Path() / "hidden.json")).is_null()) << "no cursor before a key";
    EXPECT_EQ(Cursor(ReadJson(dir.Path() / "shown.json")), (engine::Json{5, 5})) << "the first key only shows it";
    EXPECT_EQ(Cursor(ReadJson(dir.Path() / "walked.json")), (engine::Json{target.first, target.second}));
    const auto tapped = ReadJson(dir.Path() / "tapped.json");
    EXPECT_GT(tapped.at("game").at("score").get<int>(), record.at("score").get<int>())
        << "Enter burst the group under the cursor";
    EXPECT_NE(tapped.at("game").at("rows"), rows);
    EXPECT_TRUE(Cursor(ReadJson(dir.Path() / "mouse.json")).is_null()) << "the mouse sends it away";
    EXPECT_EQ(Cursor(ReadJson(dir.Path() / "edge.json")).at(0), 0) << "it stops at the board's edge";
}

}  // namespace

namespace {

// One run goes from the menu into play, the pause panel and back, and each check compares two
// snapshots. Comparing before with after keeps the test free of the default sound settings.
TEST(KeyboardPlay, EscapePausesAndBacksOutAndMAndSSwitchTheSound) {
    const engine::Json record = LevelThreeUnderWay();
    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), record);
    const auto dump = [&](const char* name) { return "dump " + (dir.Path() / name).string() + "\n"; };
    // A wait separates each key from its dump, so the snapshot shows the key's effect. M is
    // pressed twice in all, once in the menu and once after resuming, while S is pressed once, in
    // the pause panel.
    RunGame(dir.Path(),
            std::string(kSameDayClock) + "wait 2s\n" + dump("menu.json") + "key escape\nwait 1s\n" +
                dump("menu-escaped.json") + "key m\nwait 2\n" + dump("menu-m.json") +
                "tap-button OnClickBtnContinue\nwait 5s\nkey escape\nwait 1s\n" + dump("paused.json") +
                "key s\nwait 2\n" + dump("paused-s.json") + "key escape\nwait 1s\n" + dump("resumed.json") +
                "key m\nwait 2\n" + dump("play-m.json"),
            std::nullopt);
    const auto at = [&](const char* name) { return ReadJson(dir.Path() / name); };
    const auto panels = [&](const char* name) { return at(name).at("panels"); };
    // Compared with the earlier snapshot, not a fixed list, so the check holds whichever panels
    // the menu has open.
    EXPECT_EQ(panels("menu-escaped.json"), panels("menu.json")) << "the menu has no way back";
    EXPECT_NE(at("menu-m.json").at("player").at("music"), at("menu.json").at("player").at("music"));
    EXPECT_EQ(panels("paused.json"), (engine::Json{"IN_GAME", "PAUSE"})) << "Escape in play pauses";
    EXPECT_NE(at("paused-s.json").at("player").at("soundEffects"), at("paused.json").at("player").at("soundEffects"));
    // The whole list must match, so a pause panel still open would fail here.
    EXPECT_EQ(panels("resumed.json"), (engine::Json{"IN_GAME"})) << "and backs out of the pause panel";
    // Equality here means a second flip, because the menu-m check has already shown that the first
    // press changed the setting: on, off, on, or the reverse.
    EXPECT_EQ(at("play-m.json").at("player").at("music"), at("menu.json").at("player").at("music"))
        << "M in play, with no switch on screen, flips the music back";
}

}  // namespace

namespace {

TEST(KeyboardPlay, TheFocusRingWalksAPanelsButtonsInReadingOrderAndEnterPressesOne) {
    const engine::Json record = LevelThreeUnderWay();
    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), record);
    const auto dump = [&](const std::string& name) { return "dump " + (dir.Path() / name).string() + "\n"; };
    std::string script = std::string(kSameDayClock) + "wait 2s\n" + dump("menu.json");
    for (int i = 0; i < 8; ++i) script += "key down\n" + dump("walk" + std::to_string(i) + ".json");
    script += "key down\n" + dump("wrapped.json") + "key up\nkey up\nkey up\nkey up\nkey up\n" + dump("continue.json") +
              "key enter\nwait 5s\n" + dump("play.json");
    RunGame(dir.Path(), script, std::nullopt);
    const auto at = [&](const std::string& name) { return ReadJson(dir.Path() / name); };

    EXPECT_TRUE(at("menu.json").at("focus").is_null()) << "no ring before a key";
    const engine::Json order = {"OnClickMusic",   "OnClickSoundEffect",    "OnClickBtnStart", "OnClickBtnContinue",
                                "OnClickBtnShop", "OnClickBtnLeaderboard", "OnClickPraise",   "OnClickSignIn"};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at("walk" + std::to_string(i) + ".json").at("focus"), order[i]);
    }
    EXPECT_EQ(at("wrapped.json").at("focus"), "OnClickMusic") << "past the last, the first";
    EXPECT_EQ(at("continue.json").at("focus"), "OnClickBtnContinue") << "and back up around the start";
    EXPECT_EQ(at("play.json").at("panels"), (engine::Json{"IN_GAME"})) << "Enter pressed Continue";
    EXPECT_TRUE(at("play.json").at("focus").is_null()) << "the game takes the arrows itself";
}

}  // namespace

namespace {

TEST(KeyboardPlay, ALevelPlayedByKeyboardAlone) {
    // Level 1 past its tutorial: a small target, so the largest groups pass it.
    const engine::Json record = {{"guideStep", 2},
                                 {"gameLevel", 1},
                                 {"state", 1},
                                 {"score", 0},
                                 {"startScore", 0},
                                 {"starNum", 20},
                                 {"lastSignInTime", kSignedInThatDay}};
    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), record);
    // In the order the focus test checks, the third down reaches OnClickBtnStart, so Enter starts
    // play without any tap-button. A button added ahead of it would send Enter elsewhere. The last
    // wait leaves time for the level change before the dump.
    RunGame(dir.Path(),
            std::string(kSameDayClock) +
                "wait 2s\nkey down\nkey down\nkey down\nkey enter\nwait 5s\nplay-level keys\n" + "wait 12s\ndump " +
                (dir.Path() / "after.json").string() + "\n",
            std::nullopt);
    const auto after = ReadJson(dir.Path() / "after.json");
    // The save starts at level 1, so any higher level proves a pass.
    EXPECT_GE(after.at("game").at("level").get<int>(), 2) << "the level was passed by keys alone";
}

}  // namespace

namespace {

// Escape on the fail panel must not give the game up, and the revive with it: the panel stays for a decision,
// which the focus ring and Enter still make.
TEST(KeyboardPlay, EscapeLeavesTheFailPanelOpenAndCloseGivesUpOnlyWhenPressed) {
    testing_support::ScratchDir dir;
    WriteSave(
        dir.Path(),
        {{"guideStep", 2}, {"gameLevel", 200}, {"state", 3}, {"reviveCount", 0}, {"lastSignInTime", kSignedInThatDay}});
    const auto dump = [&](const char* name) { return "dump " + (dir.Path() / name).string() + "\n"; };
    RunGame(dir.Path(),
            std::string(kSameDayClock) + "wait 30\ntap-button OnClickBtnContinue\nwait 5s\n" + dump("fail.json") +
                "key escape\nwait 3s\n" + dump("escaped.json") + "key down\n" + dump("focused.json") +
                "key enter\nwait 3s\n" + dump("closed.json"),
            std::nullopt);
    const auto at = [&](const char* name) { return ReadJson(dir.Path() / name); };
    ASSERT_EQ(at("fail.json").at("panels"), (engine::Json{"IN_GAME", "FAIL"}));
    const auto escaped = at("escaped.json");
    EXPECT_EQ(escaped.at("panels"), (engine::Json{"IN_GAME", "FAIL"})) << "no end panel";
    EXPECT_EQ(escaped.at("player").at("state"), "REVIVE") << "the game is still there to revive";
    EXPECT_EQ(escaped.at("buttons"), at("fail.json").at("buttons")) << "the same choices";
    EXPECT_EQ(at("focused.json").at("focus"), "OnClickClose") << "the top button, in the dialog's corner";
    const auto closed = at("closed.json");
    EXPECT_EQ(closed.at("panels"), (engine::Json{"IN_GAME", "END"}));
    EXPECT_EQ(closed.at("player").at("state"), "NONE");
}

}  // namespace
