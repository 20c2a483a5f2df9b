// The bridge's requests, pending callbacks and messages, with a recording backend.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "NativeTestSupport.h"
#include "native/Advert.h"
#include "native/NativeCtrl.h"
#include "services/Events.h"
#include "services/GameUtils.h"

using namespace gemfall;
using engine::log::Level;
using native_test::LogLines;
using native_test::NativeCall;

namespace {

// Drives NativeCtrl from both sides. Requests made on it are checked through the calls that the
// recording backend stores, and messages sent to it through the callbacks, events and log lines
// they cause. Each kind of request in SlotCases has one slot for a pending callback, which the
// matching message takes out and completes. Tests that start with MakeRecordedCtrl see an empty
// call list, because that helper drops the call made during creation; MakeCtrl keeps it.
class NativeCtrlTest : public native_test::NativeFixture {};

// Records each call of a callback as its result, or "error" for an error.
struct CallbackLog {
    std::vector<std::string> results;
    StdCallback Make(std::string tag) {
        // The callback holds a pointer to this log, so the log must neither move nor go away while
        // the callback can still be called.
        return [this, tag](const engine::Error& err, int res) {
            results.push_back(tag + ":" + (err ? std::string("error") : std::to_string(res)));
        };
    }
};

// One kind of request with a callback slot, and the message that answers it.
struct SlotCase {
    std::string label;
    // The callback may be null, which empties the slot.
    std::function<void(NativeCtrl&, StdCallback)> request;
    std::string message;
    std::string answer;  // the message's text
    // The three leaderboard results carry no text and complete with 0; the advert passes on the
    // number in its text, here "3" as 3.
    int expected;
};

// Three tests loop over this table, so each of their rules is checked on all four slots.
std::vector<SlotCase> SlotCases() {
    return {
        {"submit score", [](NativeCtrl& c, StdCallback cb) { c.LeaderboardsSubmitScore("board", 120, std::move(cb)); },
         std::string(NativeCtrl::MSG_LEADERBOARDS_SUBMIT_SCORE_RESULT), "", 0},
        {"show leaderboards", [](NativeCtrl& c, StdCallback cb) { c.LeaderboardsShow(std::move(cb)); },
         std::string(NativeCtrl::MSG_LEADERBOARDS_SHOW_RESULT), "", 0},
        {"show specific", [](NativeCtrl& c, StdCallback cb) { c.LeaderboardsShowSpecific("board", std::move(cb)); },
         std::string(NativeCtrl::MSG_LEADERBOARDS_SHOW_SPECIFIC_RESULT), "", 0},
        {"advert", [](NativeCtrl& c, StdCallback cb) { c.AdsShowAdvert("advert_event_back_home", std::move(cb)); },
         std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT), "3", 3},
    };
}

}  // namespace

TEST_F(NativeCtrlTest, CreationFillsTheMethodTableInOrderAndSetsUpGameServicesWithoutLogin) {
    auto ctrl = MakeCtrl(backend_);
    // The vectors are compared whole, so a changed order, a missing entry or an extra one fails as
    // much as a wrong signature.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"hideSplashView", "()V"},
        {"googlePlayGamesSetup", "(Z)V"},
        {"leaderboardsSubmitScore", "(Ljava/lang/String;I)V"},
        {"leaderboardsShow", "()V"},
        {"leaderboardsShowSpecific", "(Ljava/lang/String;)V"},
        {"openRating", "(Z)V"},
        {"openAppStore", "()V"},
        {"ratingResult", "(I)V"},
        {"adsShowAdvert", "(Ljava/lang/String;)V"},
        {"adsGetBannerHeight", "()I"},
        {"getGameConfig", "()Ljava/lang/String;"},
    };
    EXPECT_EQ(ctrl->andMethodSig, expected);
    EXPECT_EQ(NativeCtrl::Instance(), ctrl);
    // Creating the component makes exactly one backend call, the game services setup with false.
    ASSERT_EQ(backend_->calls.size(), 1u);
    EXPECT_EQ(backend_->calls[0].kind, "void");
    EXPECT_EQ(backend_->calls[0].name, "googlePlayGamesSetup");
    EXPECT_EQ(backend_->calls[0].signature, "(Z)V");
    EXPECT_EQ(backend_->calls[0].args, NativeArgs{false});
}

TEST_F(NativeCtrlTest, EachRequestCallsItsMethodWithItsSignatureAndArgumentsInOrder) {
    auto ctrl = MakeRecordedCtrl();
    // The backend gives these answers back, and the lambdas for the banner height and the game
    // config check that they arrive unchanged.
    backend_->intAnswer = 96;
    backend_->stringAnswer = R"({"awardCount":4})";
    struct Case {
        std::function<void(NativeCtrl&)> request;
        NativeCall expected;
    };
    const std::vector<Case> cases = {
        {[](NativeCtrl& c) { c.HideSplashView(); }, {"void", "hideSplashView", "()V", {}}},
        {[](NativeCtrl& c) { c.GooglePlayGamesSetup(true); }, {"void", "googlePlayGamesSetup", "(Z)V", {true}}},
        {[](NativeCtrl& c) { c.LeaderboardsSubmitScore("CgkI", 4500, nullptr); },
         {"void", "leaderboardsSubmitScore", "(Ljava/lang/String;I)V", {std::string("CgkI"), 4500}}},
        {[](NativeCtrl& c) { c.LeaderboardsShow(nullptr); }, {"void", "leaderboardsShow", "()V", {}}},
        {[](NativeCtrl& c) { c.LeaderboardsShowSpecific("k", nullptr); },
         {"void", "leaderboardsShowSpecific", "(Ljava/lang/String;)V", {std::string("k")}}},
        {[](NativeCtrl& c) { c.OpenRating(true); }, {"void", "openRating", "(Z)V", {true}}},
        {[](NativeCtrl& c) { c.OpenAppStore(); }, {"void", "openAppStore", "()V", {}}},
        {[](NativeCtrl& c) { c.RatingResult(5); }, {"void", "ratingResult", "(I)V", {5}}},
        {[](NativeCtrl& c) { c.AdsShowAdvert("advert_event_show_banner", nullptr); },
         {"void", "adsShowAdvert", "(Ljava/lang/String;)V", {std::string("advert_event_show_banner")}}},
        {[](NativeCtrl& c) { EXPECT_EQ(c.AdsGetBannerHeight(), 96); }, {"int", "adsGetBannerHeight", "()I", {}}},
        {[](NativeCtrl& c) { EXPECT_EQ(c.GetGameConfig(), R"({"awardCount":4})"); },
         {"string", "getGameConfig", "()Ljava/lang/String;", {}}},
    };
    // The list is cleared for each case so that index 0 is this request's call. The size is
    // asserted first, which ends the test before an empty list could be indexed.
    for (const auto& c : cases) {
        backend_->calls.clear();
        c.request(*ctrl);
        ASSERT_EQ(backend_->calls.size(), 1u) << c.expected.name;
        const NativeCall& got = backend_->calls[0];
        EXPECT_EQ(got.kind, c.expected.kind) << c.expected.name;
        EXPECT_EQ(got.name, c.expected.name);
        EXPECT_EQ(got.signature, c.expected.signature) << c.expected.name;
        EXPECT_EQ(got.args, c.expected.args) << c.expected.name;
    }
}

TEST_F(NativeCtrlTest, EveryCallKindWritesADebugLineAndRefusesAMethodOutsideTheTable) {
    auto ctrl = MakeRecordedCtrl();
    {
        LogLines log;
        // The kind of call follows the Invoke method used, not the table: openRating is listed as
        // (Z)V, yet InvokeBool reaches the backend as "bool" and returns its true.
        EXPECT_TRUE(ctrl->InvokeBool("openRating", {true}));
        EXPECT_EQ(ctrl->InvokeFloat("ratingResult", {1}), 0.5f);
        EXPECT_EQ(log.Count(Level::Debug, "openRating"), 1);
        EXPECT_EQ(log.Count(Level::Debug, "ratingResult"), 1);
    }
    ASSERT_EQ(backend_->calls.size(), 2u);
    EXPECT_EQ(backend_->calls[0].kind, "bool");
    EXPECT_EQ(backend_->calls[1].kind, "float");

    backend_->calls.clear();
    // The name is checked before the backend is reached, so the call list stays empty after both
    // refusals.
    EXPECT_THROW(ctrl->InvokeVoid("noSuchMethod"), std::invalid_argument);
    EXPECT_THROW((void)ctrl->InvokeString("hideSplashview"), std::invalid_argument);  // names are exact
    EXPECT_TRUE(backend_->calls.empty());
}

TEST_F(NativeCtrlTest, AResultCompletesItsPendingCallbackOnceAndEmptiesTheSlot) {
    auto ctrl = MakeRecordedCtrl();
    for (const auto& c : SlotCases()) {
        CallbackLog log;
        c.request(*ctrl, log.Make("cb"));
        ctrl->OnNativeMessage(c.message, c.answer);
        // The slot is empty by now. Were the callback still there, this would add a second entry
        // to the results.
        ctrl->OnNativeMessage(c.message, "1");
        EXPECT_EQ(log.results, std::vector<std::string>{"cb:" + std::to_string(c.expected)}) << c.label;
    }
}

TEST_F(NativeCtrlTest, ANewerRequestReplacesThePendingCallbackWhichIsNeverCalled) {
    auto ctrl = MakeRecordedCtrl();
    for (const auto& c : SlotCases()) {
        CallbackLog log;
        c.request(*ctrl, log.Make("first"));
        // The first callback is dropped without a word, not even an error, so only "second" shows
        // up in the results.
        c.request(*ctrl, log.Make("second"));
        ctrl->OnNativeMessage(c.message, c.answer);
        EXPECT_EQ(log.results, std::vector<std::string>{"second:" + std::to_string(c.expected)}) << c.label;

        // A request without a callback empties the slot as well.
        c.request(*ctrl, log.Make("third"));
        // Had the null request left "third" in place, the next message would raise the count to 2.
        c.request(*ctrl, nullptr);
        ctrl->OnNativeMessage(c.message, c.answer);
        EXPECT_EQ(log.results.size(), 1u) << c.label;
    }
}

TEST_F(NativeCtrlTest, ACallbackThatMakesTheNextRequestOfItsKindKeepsThatRequestPending) {
    auto ctrl = MakeRecordedCtrl();
    for (const auto& c : SlotCases()) {
        CallbackLog log;
        StdCallback second = log.Make("second");
        // The slot has to be emptied before its callback runs. Clearing it afterwards would wipe
        // out the request made in here, and "second" would never be called.
        c.request(*ctrl, [&](const engine::Error&, int res) {
            log.results.push_back("first:" + std::to_string(res));
            c.request(*ctrl, second);
        });
        // The first message completes "first", the second completes the request made inside it,
        // and the third finds nothing pending.
        ctrl->OnNativeMessage(c.message, c.answer);
        ctrl->OnNativeMessage(c.message, c.answer);
        ctrl->OnNativeMessage(c.message, c.answer);
        const std::string r = std::to_string(c.expected);
        EXPECT_EQ(log.results, (std::vector<std::string>{"first:" + r, "second:" + r})) << c.label;
    }
}

TEST_F(NativeCtrlTest, TheAdvertResultIsReadAsADecimalIntegerAndAnythingElseIsAFailure) {
    auto ctrl = MakeRecordedCtrl();
    struct Case {
        std::string text;
        int expected;
        bool warned;
    };
    const int error = Advert::ADVERT_STATUS_ERROR;
    // Blanks around the number and one leading sign are accepted, but the whole text must be a
    // number: "3x" and "2.5" fail rather than giving 3 or 2. 99999999999 fails because it does not
    // fit a 32-bit int.
    const std::vector<Case> cases = {
        {"1", 1, false},      {"3", 3, false},      {"-7", -7, false},    {" 4\n", 4, false},
        {"+2", 2, false},     {"", error, true},    {"abc", error, true}, {"3x", error, true},
        {"2.5", error, true}, {"+-3", error, true}, {"0x2", error, true}, {"99999999999", error, true},
    };
    for (const auto& c : cases) {
        CallbackLog log;
        ctrl->AdsShowAdvert("advert_event_fail_revive", log.Make("cb"));
        // Opened after the request, so only lines written while the result is read are counted.
        LogLines lines;
        ctrl->AppAdvertShowResult(c.text);
        // Text that can't be read still completes the callback, with the error status, so the
        // caller is not left waiting.
        EXPECT_EQ(log.results, std::vector<std::string>{"cb:" + std::to_string(c.expected)}) << '"' << c.text << '"';
        EXPECT_EQ(lines.Count(Level::Warning, "advert result"), c.warned ? 1 : 0) << '"' << c.text << '"';
    }
}

TEST_F(NativeCtrlTest, TheRatingMessageEmitsTheOpenRatingEventWithoutArguments) {
    auto ctrl = MakeRecordedCtrl();
    std::vector<EventArgs*> seen;
    // Only the address of this variable matters; it is the key that the handler is made with.
    const int key = 0;
    const auto handler = EventFunc::Keyed(&key, [&](EventArgs* args) { seen.push_back(args); });
    Events::On(Events::EVENT_UI_OPEN_RATING, handler);
    ctrl->OnNativeMessage(NativeCtrl::MSG_RATING_OPEN_GAME_UI, "");
    // Handlers are registered through static calls and this one writes to a local list, so it must
    // be removed before the test returns.
    Events::Off(Events::EVENT_UI_OPEN_RATING, handler);
    // One entry holding a null pointer means that the event came exactly once and without
    // arguments.
    EXPECT_EQ(seen, std::vector<EventArgs*>{nullptr});
    EXPECT_TRUE(backend_->calls.empty());
}

TEST_F(NativeCtrlTest, AnUnknownMessageIsLoggedAndDropped) {
    auto ctrl = MakeRecordedCtrl();
    CallbackLog log;
    ctrl->AdsShowAdvert("k", log.Make("cb"));
    LogLines lines;
    // The unknown name must leave the pending advert callback alone, which the last message of
    // this test confirms by completing it.
    ctrl->OnNativeMessage("AppAdvertShowResults", "1");
    EXPECT_EQ(lines.Count(Level::Warning, "AppAdvertShowResults"), 1);
    EXPECT_TRUE(log.results.empty());
    ctrl->OnNativeMessage(NativeCtrl::MSG_ADVERT_SHOW_RESULT, "1");  // still pending
    EXPECT_EQ(log.results, std::vector<std::string>{"cb:1"});
}

TEST_F(NativeCtrlTest, DestructionClearsTheInstanceAndAbandonsTheFlowsStillWaiting) {
    auto ctrl = MakeRecordedCtrl();
    // Taskify starts the request by method name and gives a task for its result. No message
    // answers it here, so it is still pending when the node is destroyed.
    auto advert = GameUtils::Taskify<int>(engine::TypeOf<NativeCtrl>(), "AdsShowAdvert", ctrl,
                                          engine::ArgList{std::string("advert_event_mission_end")});
    ASSERT_TRUE(advert.IsPending());
    engine::Node::DestroyImmediate(node_);
    // Destroying the node must settle the task as abandoned, since no result can reach it any
    // more.
    EXPECT_TRUE(advert.IsAbandoned());
    EXPECT_FALSE(NativeCtrl::Instance());
}

TEST_F(NativeCtrlTest, MessagesPostedFromAnotherThreadArriveOnTheMainThreadAtTheStartOfTheNextFrame) {
    auto ctrl = MakeRecordedCtrl();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> order;
    // Stays empty unless the callback runs, so a message that never arrived can't pass for one
    // delivered on the main thread.
    std::optional<std::thread::id> calledOn;
    ctrl->AdsShowAdvert("advert_event_sign_in_double", [&](const engine::Error&, int res) {
        order.push_back("advert " + std::to_string(res));
        calledOn = std::this_thread::get_id();
    });
    const auto hook = scene_.AddHook(engine::FramePhase::Early, [&] { order.push_back("early hook"); });

    std::thread native([] { NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT), "1"); });
    // After the join the message is surely queued, so the empty list below shows that it is
    // waiting and not merely late.
    native.join();
    EXPECT_TRUE(order.empty());  // nothing is delivered outside a frame

    scene_.RunFrame();
    // The scene belongs to the fixture and outlives this test body, while the hook writes to a
    // local list.
    scene_.RemoveHook(hook);
    // The queue is drained before the early hooks run, so the advert result comes first within the
    // same frame.
    EXPECT_EQ(order, (std::vector<std::string>{"advert 1", "early hook"}));
    EXPECT_EQ(calledOn, mainThread);
}

TEST_F(NativeCtrlTest, AMessageWithNoNativeCtrlIsLoggedAndDropped) {
    // No NativeCtrl is made in this test. Posting still works, because the instance is only needed
    // when the frame delivers the message.
    NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_RATING_OPEN_GAME_UI), "");
    LogLines lines;
    scene_.RunFrame();
    EXPECT_EQ(lines.Count(Level::Warning, "there is no NativeCtrl"), 1);
    // The message is dropped for good, not kept for a NativeCtrl created later.
    EXPECT_EQ(engine::MainThreadQueue::PendingCount(), 0u);
}

TEST_F(NativeCtrlTest, TheLeaderboardIdComesFromTheSettingsFileOrItsDefault) {
    struct Case {
        std::optional<std::string> file;  // none: no settings file
        std::string expected;
        bool warned;
    };
    const std::string fallback(NativeSettings::kDefaultLeaderboardId);
    // A missing file or a missing key falls back to the default silently. A value that is present
    // but empty or not a string, a root that is not an object, and broken JSON fall back with one
    // warning.
    const std::vector<Case> cases = {
        {std::nullopt, fallback, false},
        {R"({"leaderboardId": "CgkIzzzzzzzzEAIQAQ"})", "CgkIzzzzzzzzEAIQAQ", false},
        {R"({"other": 1})", fallback, false},
        {R"({"leaderboardId": ""})", fallback, true},
        {R"({"leaderboardId": 18})", fallback, true},
        {R"(["CgkIzzzzzzzzEAIQAQ"])", fallback, true},
        {R"({"leaderboardId": )", fallback, true},
    };
    EXPECT_EQ(fallback.size(), 18u);
    for (const auto& c : cases) {
        // Removes what the previous case wrote; remove only returns false when there is no file.
        std::filesystem::remove(data_.Path() / NativeSettings::kFileName);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the NativeCtrl is created.
        if (c.file) std::ofstream(data_.Path() / NativeSettings::kFileName) << *c.file;
        // Opened before creation, so a warning is counted whether the settings are read then or at
        // the first LeaderBoardId call.
        LogLines lines;
        auto ctrl = MakeRecordedCtrl();
        EXPECT_EQ(ctrl->LeaderBoardId(), c.expected) << c.file.value_or("(none)");
        EXPECT_EQ(lines.Warnings(), c.warned ? 1 : 0) << c.file.value_or("(none)");
        // MakeCtrl overwrites node_ on the next turn and TearDown destroys only the last one, so
        // each turn removes its own node.
        engine::Node::DestroyImmediate(node_);
    }
}
