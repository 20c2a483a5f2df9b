// The in-process native side: answers, files in the data directory, and
// results delivered as messages between frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "native/NativeTestSupport.h"
#include "native/Advert.h"
#include "native/desktop/DesktopNative.h"
#include "platform/app/Screen.h"
#include "native/desktop/LocalLeaderboard.h"
#include "native/NativeCtrl.h"

using namespace gemfall;
using engine::log::Level;
using native_test::LogLines;

namespace {

// A desktop backend whose messages are collected instead of posted.
class DesktopNativeTest : public native_test::NativeFixture {
protected:
    // Name and argument of each message, in the order posted. It is declared before desktop_,
    // whose callback appends to it, so it is built first and destroyed last.
    std::vector<std::pair<std::string, std::string>> posted_;
    DesktopNative desktop_{
        [this](std::string name, std::string arg) { posted_.emplace_back(std::move(name), std::move(arg)); }};

    using Messages = std::vector<std::pair<std::string, std::string>>;
    // Builds an expected message; the argument stays empty for answers that carry no value.
    static std::pair<std::string, std::string> Message(std::string_view name, std::string arg = {}) {
        return {std::string(name), std::move(arg)};
    }
};

}  // namespace

TEST_F(DesktopNativeTest, TheRemoteConfigurationIsTheFileInTheDataDirectoryOrEmpty) {
    const auto file = data_.Path() / DesktopNative::kRemoteConfigFileName;
    const std::string config = R"({"awardCount": 5, "enableGuide": false})";
    struct Case {
        std::string label;
        std::function<void()> prepare;
        std::string expected;
        int warnings;
    };
    // The cases run in this order and build on each other: "empty" truncates the file that
    // "present" wrote, and "unreadable" puts a directory in its place.
    const std::vector<Case> cases = {
        {"absent", [&] { std::filesystem::remove_all(file); }, "", 0},
        {"present", [&] { std::ofstream(file) << config; }, config, 0},
        {"empty", [&] { std::ofstream(file, std::ios::trunc).flush(); }, "", 0},
        {"unreadable",
         [&] {
             // The file left by the case before must go first, since a directory cannot be created
             // over it.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         "", 1},
    };
    for (const auto& c : cases) {
        c.prepare();
        // Created after the preparation and anew for each case, so the count covers just the one
        // call below.
        LogLines log;
        // Absent, empty and unreadable all answer with an empty string; the warning is what marks
        // the unreadable one.
        EXPECT_EQ(desktop_.InvokeString("getGameConfig", "()Ljava/lang/String;", {}), c.expected) << c.label;
        EXPECT_EQ(log.Warnings(), c.warnings) << c.label;
    }
    // The configuration is handed back as the return value, so no message may be posted for it.
    EXPECT_TRUE(posted_.empty());
}

TEST_F(DesktopNativeTest, SubmittedScoresGoToTheLeaderboardFileAndAreAnsweredByMessages) {
    const std::string sig = "(Ljava/lang/String;I)V";
    // The higher score goes first: 300 has to stay the best while 120 becomes the latest entry.
    // With the order reversed, a board that just kept the last score would pass too.
    desktop_.InvokeVoid("leaderboardsSubmitScore", sig, {std::string("CgkI9fGm3-kZEAIQAQ"), 300});
    desktop_.InvokeVoid("leaderboardsSubmitScore", sig, {std::string("CgkI9fGm3-kZEAIQAQ"), 120});
    desktop_.InvokeVoid("leaderboardsShow", "()V", {});
    desktop_.InvokeVoid("leaderboardsShowSpecific", "(Ljava/lang/String;)V", {std::string("CgkI9fGm3-kZEAIQAQ")});

    // A separate board object reads the file again, so the checks below concern what reached the
    // disk and not what the backend remembers.
    const LocalLeaderboard board(data_.Path() / LocalLeaderboard::kFileName);
    const auto* entry = board.Find("CgkI9fGm3-kZEAIQAQ");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->best, 300);
    ASSERT_EQ(entry->recent.size(), 2u);
    EXPECT_EQ(entry->recent.back().score, 120);
    // Comparing the whole list checks order and number at once: two submissions and two requests
    // to show give exactly four answers, and the submission that was not a new best is answered
    // like the other.
    EXPECT_EQ(posted_, (Messages{Message(NativeCtrl::MSG_LEADERBOARDS_SUBMIT_SCORE_RESULT),
                                 Message(NativeCtrl::MSG_LEADERBOARDS_SUBMIT_SCORE_RESULT),
                                 Message(NativeCtrl::MSG_LEADERBOARDS_SHOW_RESULT),
                                 Message(NativeCtrl::MSG_LEADERBOARDS_SHOW_SPECIFIC_RESULT)}));
}

TEST_F(DesktopNativeTest, AScoreThatCannotBeKeptIsStillAnswered) {
    // A directory that is not empty stands where the file belongs, so the new file cannot be moved
    // into place and saving fails.
    std::filesystem::create_directories(data_.Path() / LocalLeaderboard::kFileName / "in-the-way");
    LogLines log;
    desktop_.InvokeVoid("leaderboardsSubmitScore", "(Ljava/lang/String;I)V", {std::string("k"), 1});
    EXPECT_EQ(log.Count(Level::Warning, "the score was not kept"), 1);
    // The failure goes to the log and the answer is still posted, so a caller waiting for the
    // result is not left hanging.
    EXPECT_EQ(posted_, Messages{Message(NativeCtrl::MSG_LEADERBOARDS_SUBMIT_SCORE_RESULT)});
}

TEST_F(DesktopNativeTest, AdvertsAreAnsweredThroughThePolicyWithAResultMessage) {
    const std::string sig = "(Ljava/lang/String;)V";
    // No policy has been set yet, so this is the backend's initial behaviour: the answer is posted
    // before InvokeVoid returns, with the status as decimal text.
    desktop_.InvokeVoid("adsShowAdvert", sig, {std::string(Advert::ADVERT_EVENT_GAME_END)});
    EXPECT_EQ(posted_, Messages{Message(NativeCtrl::MSG_ADVERT_SHOW_RESULT, "1")});

    // A policy may answer later, as a simulated video does.
    std::vector<std::string> asked;
    std::function<void(int)> later;
    // A policy receives the advert's key and a function to call with the status. Keeping that
    // function instead of calling it postpones the answer.
    desktop_.SetAdvertPolicy([&](const std::string& key, std::function<void(int)> answer) {
        asked.push_back(key);
        later = std::move(answer);
    });
    // Drops the answer of the first half, so that an empty list below means the new request has
    // not been answered.
    posted_.clear();
    desktop_.InvokeVoid("adsShowAdvert", sig, {std::string(Advert::ADVERT_EVENT_FAIL_REVIVE)});
    EXPECT_EQ(asked, std::vector<std::string>{"advert_event_fail_revive"});
    EXPECT_TRUE(posted_.empty());
    // The message goes out when the policy calls back, here well after InvokeVoid has returned.
    later(Advert::ADVERT_STATUS_SKIP);
    EXPECT_EQ(posted_, Messages{Message(NativeCtrl::MSG_ADVERT_SHOW_RESULT, "3")});
}

TEST(DesktopBottomInset, AboutAPhonesBannerOfTheScreensHeight) {
    // The inset is five hundredths of the height: 960 gives 48 and 2340 gives 117, while 2048
    // gives 102.4 and is cut to 102. A height of zero or below gives no inset.
    const std::vector<std::pair<int, int>> cases = {{960, 48}, {2340, 117}, {2048, 102}, {0, 0}, {-5, 0}};
    for (const auto& [height, inset] : cases) EXPECT_EQ(DesktopNative::BottomInset(height), inset) << height;
}

TEST_F(DesktopNativeTest, CallsWithoutAResultAreRecordedInOrderAndNeedNoAnswer) {
    desktop_.InvokeVoid("hideSplashView", "()V", {});
    desktop_.InvokeVoid("googlePlayGamesSetup", "(Z)V", {false});
    desktop_.InvokeVoid("openRating", "(Z)V", {true});
    desktop_.InvokeVoid("ratingResult", "(I)V", {5});
    desktop_.InvokeVoid("openAppStore", "()V", {});
    desktop_.InvokeVoid("openRating", "(Z)V", {false});
    // The banner height is worked out from the current screen, so the size is fixed first: 960
    // high gives 48. The size is shared by the whole process and is reset right after the call.
    engine::Screen::SetSize(540, 960);
    EXPECT_EQ(desktop_.InvokeInt("adsGetBannerHeight", "()I", {}), 48) << "a banner's room at the bottom";
    engine::Screen::Reset();

    const auto& recorded = desktop_.Recorded();
    // Six calls without a result were made; the banner query in between returns a value and is not
    // in the record.
    ASSERT_EQ(recorded.size(), 6u);
    EXPECT_EQ(recorded[0].method, "hideSplashView");
    EXPECT_EQ(recorded[2].method, "openRating");
    EXPECT_TRUE(recorded[2].args.at(0).z);
    EXPECT_EQ(recorded[3].method, "ratingResult");
    EXPECT_EQ(recorded[3].args.at(0).i, 5);
    EXPECT_EQ(desktop_.RecordedCount("openRating"), 2u);
    EXPECT_EQ(desktop_.RecordedCount("openAppStore"), 1u);
    EXPECT_TRUE(posted_.empty());
}

TEST_F(DesktopNativeTest, TheRecordOfCallsKeepsTheLatestAndDoesNotGrowForEver) {
    // Enough calls to pass the limit several times over, so that old entries must have been
    // dropped.
    const std::size_t calls = 5 * DesktopNative::kKeptCalls;
    for (std::size_t i = 0; i < calls; ++i) desktop_.InvokeVoid("ratingResult", "(I)V", {static_cast<std::int32_t>(i)});
    const auto& recorded = desktop_.Recorded();
    // The record may run past kKeptCalls but has to stay below twice that number, so callers can
    // rely on the latest kKeptCalls entries and not on an exact size.
    EXPECT_GE(recorded.size(), DesktopNative::kKeptCalls);
    EXPECT_LT(recorded.size(), 2 * DesktopNative::kKeptCalls);
    EXPECT_EQ(recorded.back().args.at(0).i, static_cast<std::int32_t>(calls - 1)) << "the newest is kept";
    // Each call carries its own number, so first and last entry together show which stretch was
    // kept. If 150 of 500 calls remained, the first would be number 350 and the last number 499.
    EXPECT_EQ(recorded.front().args.at(0).i, static_cast<std::int32_t>(calls - recorded.size())) << "in order";
}

TEST_F(DesktopNativeTest, ArgumentsThatDoNotFitTheSignatureAreReportedAndReadAsZero) {
    struct Case {
        std::string label;
        NativeArgs args;
        int warnings;
        int expectedScore;
    };
    // A 64-bit value is already unsupported when ToNativeArg converts it, so the call itself adds
    // no warning. A float in an int's place, or no argument at all, is noticed against the
    // signature and warned about once.
    const std::vector<Case> cases = {
        {"fits", {std::string("k"), 7}, 0, 7},
        {"unsupported type goes out as zero", {std::string("k"), ToNativeArg(std::int64_t{7})}, 0, 0},
        {"wrong type", {std::string("k"), 7.5f}, 1, 0},
        {"missing", {std::string("k")}, 1, 0},
    };
    for (const auto& c : cases) {
        // The best score would otherwise carry over: the 7 of the first case would beat the zeros
        // expected from the later ones.
        std::filesystem::remove(data_.Path() / LocalLeaderboard::kFileName);
        LogLines log;
        desktop_.InvokeVoid("leaderboardsSubmitScore", "(Ljava/lang/String;I)V", c.args);
        EXPECT_EQ(log.Warnings(), c.warnings) << c.label;
        const LocalLeaderboard board(data_.Path() / LocalLeaderboard::kFileName);
        // The submission goes through even with a bad argument, so the board must exist; the next
        // line dereferences it.
        ASSERT_NE(board.Find("k"), nullptr) << c.label;
        EXPECT_EQ(board.Find("k")->best, c.expectedScore) << c.label;
    }
}

TEST_F(DesktopNativeTest, IsTheDefaultBackendAndItsAnswersArriveInTheNextFrame) {
    // Passing no backend makes the controller choose its default, which the cast below shows to be
    // the desktop one.
    auto ctrl = MakeCtrl(nullptr);
    ASSERT_NE(dynamic_cast<DesktopNative*>(&ctrl->Backend()), nullptr);
    std::vector<int> results;
    ctrl->LeaderboardsSubmitScore(ctrl->LeaderBoardId(), 50,
                                  [&](const engine::Error&, int res) { results.push_back(res); });
    // The score is submitted by now, but the callback waits in the message queue until a frame
    // runs. Code that expects the result straight after the call would find nothing.
    EXPECT_TRUE(results.empty());
    scene_.RunFrame();
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(LocalLeaderboard(data_.Path() / LocalLeaderboard::kFileName).Find(ctrl->LeaderBoardId())->best, 50);
}
