// The daily sign-in end to end, headless, on the real main scene, the real
// save and the desktop's rating policy, with the wall clock set by the
// script: leaving a game on a new day opens the sign-in, Collect pays the
// day's stars, leaving again that day asks the desktop for a rating instead,
// and the next UTC+8 day (16:00 UTC) offers the next day of the ladder. The
// back key closes it on a day with nothing to collect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "platform/util/Json.h"
#include "support/ScratchEnvironment.h"

namespace {

using engine::Json;
using gemfall::testing::InDir;
using gemfall::testing::ReadJson;
using gemfall::testing::RunGame;
using gemfall::testing::WriteSave;

bool Contains(const Json& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), Json(entry)) != list.end();
}

// A move, the pause panel, and back to the menu.
const char* kPlayAndLeave = R"(tap-hint
wait-idle
tap-button OnClickPause
wait 1s
tap-button OnClickExit
wait 5s
)";

}  // namespace

TEST(SignInEndToEnd, LeavingOnANewDayOffersTheSignInAndTheSameDayAsksForARating) {
    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), {{"guideStep", 2}, {"signInCount", 6}, {"starNum", 1}});
    const std::string leave = kPlayAndLeave;
    RunGame(dir.Path(),
            InDir(dir.Path(), "clock 2026-12-25T15:30:00Z\nwait 30\ntap-button OnClickBtnStart\nwait 5s\n" + leave +
                                  "dump {dir}/first.json\ntap-button OnClickGet\nwait 3s\ndump {dir}/collected.json\n"
                                  "tap-button OnClickBtnContinue\nwait 5s\n" +
                                  leave +
                                  "dump {dir}/again.json\n"
                                  "clock 2026-12-25T16:30:00Z\ntap-button OnClickBtnContinue\nwait 5s\n" +
                                  leave + "dump {dir}/nextDay.json\nquit\n"),
            std::nullopt);
    const auto first = ReadJson(dir.Path() / "first.json");
    const auto collected = ReadJson(dir.Path() / "collected.json");
    const auto again = ReadJson(dir.Path() / "again.json");
    const auto nextDay = ReadJson(dir.Path() / "nextDay.json");
    EXPECT_TRUE(Contains(first["panels"], "SIGN_IN"));
    EXPECT_EQ(collected["panels"], Json::parse(R"(["MAIN"])"));
    EXPECT_EQ(collected["player"]["stars"], 101) << "day 7 of the ladder";
    EXPECT_FALSE(Contains(again["panels"], "SIGN_IN")) << "collected today already";
    EXPECT_TRUE(Contains(nextDay["panels"], "SIGN_IN")) << "16:30 UTC is the next day in UTC+8";

    const Json record = gemfall::testing::SavedRecord(dir.Path());
    EXPECT_EQ(record["signInCount"], 0) << "the ladder wrapped";
    // The collection's request and the second leave's, both automatic, reached the desktop's policy.
    const auto rating = ReadJson(dir.Path() / "data" / "rating.json");
    EXPECT_EQ(rating["autoRequests"], 2);
    EXPECT_FALSE(rating.contains("lastShown")) << "too few games for the prompt to open";
}

// The menu's Ranking on the desktop opens the game's own leaderboard view over the menu, closed by its button.
TEST(LeaderboardEndToEnd, RankingOpensTheDesktopsLeaderboardViewAndItsButtonOrEscapeClosesIt) {
    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), {{"guideStep", 2}});
    std::ofstream(dir.Path() / "data" / "leaderboard.json")
        << R"({"boards": {"leaderboard": {"best": 5230, "recent": [{"score": 5230, "time": 134424144000000000}]}}})";
    RunGame(dir.Path(), InDir(dir.Path(), R"(wait 30
tap-button OnClickBtnLeaderboard
wait 1s
dump {dir}/view.json
tap-button OnClickClose
wait 1s
dump {dir}/closed.json
tap-button OnClickBtnLeaderboard
wait 1s
key escape
wait 1s
dump {dir}/escaped.json
key escape
wait 1s
dump {dir}/menu.json
quit
)"),
            std::nullopt);
    EXPECT_EQ(ReadJson(dir.Path() / "view.json")["panels"], Json::parse(R"(["MAIN", "LEADERBOARD"])"));
    EXPECT_EQ(ReadJson(dir.Path() / "closed.json")["panels"], Json::parse(R"(["MAIN"])"));
    EXPECT_EQ(ReadJson(dir.Path() / "escaped.json")["panels"], Json::parse(R"(["MAIN"])"));
    EXPECT_EQ(ReadJson(dir.Path() / "menu.json")["panels"], Json::parse(R"(["MAIN"])"))
        << "with no view open, the key does nothing on the menu";
}

// The back key closes the sign-in only where its close button shows, a day with nothing to collect, and the
// close takes nothing from the ladder or the stars; a day that offers stars keeps the panel for Collect.
TEST(SignInEndToEnd, TheBackKeyClosesTheSignInOnlyOnADayWithNothingToCollect) {
    struct Case {
        const char* name;
        std::int64_t lastSignInTime;
        Json panels;
    };
    const std::vector<Case> cases = {
        {"collected today", gemfall::testing::kSignedInThatDay, Json::parse(R"(["MAIN"])")},
        {"stars to collect", 0, Json::parse(R"(["MAIN", "SIGN_IN"])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir dir;
        WriteSave(dir.Path(),
                  {{"guideStep", 2}, {"signInCount", 3}, {"starNum", 7}, {"lastSignInTime", c.lastSignInTime}});
        RunGame(dir.Path(),
                InDir(dir.Path(), std::string(gemfall::testing::kSameDayClock) +
                                      "wait 30\ntap-button OnClickSignIn\nwait 1s\nkey escape\nwait 2s\n"
                                      "dump {dir}/escaped.json\nquit\n"),
                std::nullopt);
        const auto escaped = ReadJson(dir.Path() / "escaped.json");
        EXPECT_EQ(escaped["panels"], c.panels);
        EXPECT_EQ(escaped["player"]["stars"], 7);
        const Json record = gemfall::testing::SavedRecord(dir.Path());
        EXPECT_EQ(record["signInCount"], 3);
        EXPECT_EQ(record["lastSignInTime"], c.lastSignInTime);
        EXPECT_EQ(record["starNum"], 7);
    }
}
