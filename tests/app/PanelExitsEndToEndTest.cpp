// Every panel, in each of its states, lets the player out: on the real main
// scene, headless, each state is reached as a player reaches it, then one way
// out is tried (a tap on a button the player can see and press, or the back
// key) and within a few seconds of game time the panel must be gone, closed
// or replaced by the next screen, with something left on screen to press.
// The notices take no tap: each goes away on its own when its clip ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "native/desktop/AdvertSettings.h"
#include "platform/util/Json.h"
#include "support/ScratchEnvironment.h"

namespace {

using engine::Json;
using gemfall::AdvertMode;
using gemfall::testing::InDir;
using gemfall::testing::kSameDayClock;
using gemfall::testing::kSignedInThatDay;
using gemfall::testing::ReadJson;
using gemfall::testing::RunGame;
using gemfall::testing::WriteSave;

// A player past the tutorial with today's stars collected, so that leaving a game meets no sign-in, and with
// `changes` on top.
Json Player(const Json& changes = Json::object()) {
    Json record = {{"guideStep", 2}, {"lastSignInTime", kSignedInThatDay}, {"starNum", 20}};
    record.update(changes);
    return record;
}

const Json kCollectable = Player({{"lastSignInTime", 0}});
const Json kFreeRevive = Player({{"state", 3}, {"gameLevel", 200}, {"reviveCount", 0}});
const Json kPaidRevive = Player({{"state", 3}, {"gameLevel", 200}, {"reviveCount", 1}});
const Json kRevivePriceTooHigh = Player({{"state", 3}, {"gameLevel", 200}, {"reviveCount", 1}, {"starNum", 0}});
// Level 5 has the floating video offer.
const Json kVideoLevel = Player({{"state", 1}, {"gameLevel", 5}});

const std::string kMenu = "wait 30\n";
const std::string kDaily = kMenu + "tap-button OnClickSignIn\nwait 1s\n";
const std::string kPlay = kMenu + "tap-button OnClickBtnContinue\nwait 5s\n";
const std::string kSkipVideo = "wait 1s\ntap-button OnClickSkipVideo\nwait 0.5s\n";

struct PanelState {
    const char* name;
    Json record;
    std::optional<AdvertMode> adverts;
    std::string reach;  // script lines from start-up to the state
    std::string open;   // the panel as the dump names it, or a notice in its "tips"
    std::string exit;   // "tap-button HANDLER", "key escape", or empty: a notice, which goes by itself
};

// clang-format off
const std::vector<PanelState> kPanelStates = {
    {"sign-in with today's stars to collect", kCollectable, {}, kDaily, "SIGN_IN", "tap-button OnClickGet"},
    {"sign-in collected today, its close button", Player(), {}, kDaily, "SIGN_IN", "tap-button OnClickClose"},
    {"sign-in collected today, the back key", Player(), {}, kDaily, "SIGN_IN", "key escape"},
    {"fail, the free revive", kFreeRevive, AdvertMode::INSTANT, kPlay, "FAIL", "tap-button OnClickRevive"},
    {"fail, a paid revive", kPaidRevive, {}, kPlay, "FAIL", "tap-button OnClickRevive"},
    {"fail, a paid revive it cannot afford", kRevivePriceTooHigh, {}, kPlay, "FAIL", "tap-button OnClickClose"},
    {"award", Player({{"state", 2}, {"gameLevel", 5}}), {}, kPlay, "AWARD", "tap-button OnClickGet"},
    {"video award", kVideoLevel, {}, kPlay + "tap-button OnClickVideo\nwait 1s\n",
     "AWARD_AD", "tap-button onClickExitBtn"},
    {"end", kRevivePriceTooHigh, {}, kPlay + "tap-button OnClickClose\nwait 3s\n", "END", "tap-button OnClickGet"},
    {"pause", kVideoLevel, {}, kPlay + "tap-button OnClickPause\nwait 1s\n", "PAUSE", "key escape"},
    {"rating prompt", Player(), {}, kMenu + "tap-button OnClickPraise\nwait 1s\n", "PRAISE", "key escape"},
    {"leaderboard", Player(), {}, kMenu + "tap-button OnClickBtnLeaderboard\nwait 1s\n", "LEADERBOARD", "key escape"},
    {"colour picker", kVideoLevel, {}, kPlay + "tap-button OnClickBrush\nwait 5\ntap-slot 0 0\nwait 0.5s\n",
     "COLOR_SELECT", "key escape"},
    {"notice: no video for now", kCollectable, AdvertMode::NONE, kDaily + "tap-button OnClickDouble\nwait 5\n",
     "ZAN_SHI_WU", ""},
    {"notice: too few stars", Player({{"state", 1}, {"gameLevel", 5}, {"brushNum", 0}, {"starNum", 0}}), {},
     kPlay + "tap-button OnClickBrush\nwait 5\n", "STAR_BU_ZU", ""},
    {"notice: video not watched", kCollectable, AdvertMode::VIDEO, kDaily + "tap-button OnClickDouble\n" + kSkipVideo,
     "MEI_KAN_WAN", ""},
    {"notice: revive video not watched", kFreeRevive, AdvertMode::VIDEO,
     kPlay + "tap-button OnClickRevive\n" + kSkipVideo, "FUHUO_MEI_KAN_WAN", ""},
    {"notice: the rewards received", kCollectable, {}, kDaily + "tap-button OnClickGet\nwait 5\n", "REWARD", ""},
};
// clang-format on

// Game time a way out may take, exit clips and the next screen's entrance included.
const std::string kWithin = "wait 5s\n";

bool Lists(const Json& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), Json(entry)) != list.end();
}

bool IsShowing(const Json& dump, const std::string& what) {
    return Lists(dump.at("panels"), what) || Lists(dump.at("tips"), what);
}

// What a player sees of a dump: the panels, the notices and the buttons to press.
std::string SeenOnScreen(const Json& dump) {
    return "panels " + dump.at("panels").dump() + ", tips " + dump.at("tips").dump() + ", buttons " +
           dump.at("buttons").dump();
}

TEST(PanelExits, EveryPanelInEachOfItsStatesHasAWayOutThePlayerCanReach) {
    for (const PanelState& state : kPanelStates) {
        SCOPED_TRACE(state.name);
        testing_support::ScratchDir dir;
        WriteSave(dir.Path(), state.record);
        RunGame(dir.Path(),
                InDir(dir.Path(), std::string(kSameDayClock) + state.reach + "dump {dir}/before.json\n" + state.exit +
                                      "\n" + kWithin + "dump {dir}/after.json\nquit\n"),
                state.adverts);
        const Json before = ReadJson(dir.Path() / "before.json");
        ASSERT_TRUE(IsShowing(before, state.open)) << "not reached: " << SeenOnScreen(before);
        const std::string tap = "tap-button ";
        if (state.exit.starts_with(tap)) {
            EXPECT_TRUE(Lists(before.at("buttons"), state.exit.substr(tap.size())))
                << "no such button to tap: " << SeenOnScreen(before);
        }
        if (!std::filesystem::exists(dir.Path() / "after.json")) {
            ADD_FAILURE() << "the way out could not be taken";
            continue;
        }
        const Json after = ReadJson(dir.Path() / "after.json");
        EXPECT_FALSE(IsShowing(after, state.open)) << "still there after " << kWithin << SeenOnScreen(after);
        EXPECT_FALSE(after.at("buttons").empty()) << "nothing left to press: " << SeenOnScreen(after);
    }
}

}  // namespace
