// Advert requests as tasks: the lock and unlock events around the native
// request, the status code, and the failure when there is no bridge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "native/Advert.h"
#include "native/NativeCtrl.h"
#include "services/Events.h"

using namespace gemfall;

namespace {

// The key is taken by value so that it lives in the coroutine frame across the wait. The journal
// is only pointed to and must outlive the flow. The body runs up to the co_await within the call
// itself, which is why the tests can check the journal right after it.
engine::Task<int> AwaitAdvert(std::string key, std::vector<std::string>* journal) {
    const int code = co_await Advert::Instance().ShowAdvert(std::move(key));
    journal->push_back("resumed " + std::to_string(code));
    co_return code;
}

// Journals the two advert events and every native call, in one order.
class AdvertTest : public native_test::NativeFixture {
protected:
    void SetUp() override {
        NativeFixture::SetUp();
        Events::On(Events::EVENT_ADVERT_LOCK, lock_);
        Events::On(Events::EVENT_ADVERT_UNLOCK, unlock_);
        // Native calls go into the same list as the events, so one comparison checks their order
        // against each other.
        backend_->onCall = [this](const native_test::NativeCall& call) { journal_.push_back("native " + call.name); };
    }
    void TearDown() override {
        // The handlers capture this, so they must be off before the fixture is destroyed.
        Events::Off(Events::EVENT_ADVERT_LOCK, lock_);
        Events::Off(Events::EVENT_ADVERT_UNLOCK, unlock_);
        NativeFixture::TearDown();
    }

    std::vector<std::string> journal_;
    // Keyed ties the handler to an address, which lets Off find what On added; the two handlers
    // use different addresses. A plus sign marks an event that came with arguments, so the
    // expected plain names also check that there were none.
    const EventFunc lock_ =
        EventFunc::Keyed(&journal_, [this](EventArgs* a) { journal_.push_back(a ? "lock+" : "lock"); });
    const EventFunc unlock_ =
        EventFunc::Keyed(&unlock_, [this](EventArgs* a) { journal_.push_back(a ? "unlock+" : "unlock"); });
};

}  // namespace

TEST_F(AdvertTest, LockPrecedesTheRequestAndUnlockFollowsTheAnswerForEveryKey) {
    auto ctrl = MakeRecordedCtrl();
    const std::vector<std::string_view> keys = {
        Advert::ADVERT_EVENT_SHOW_BANNER, Advert::ADVERT_EVENT_HIDE_BANNER,
        Advert::ADVERT_EVENT_BACK_HOME,   Advert::ADVERT_EVENT_SIGN_IN_DOUBLE,
        Advert::ADVERT_EVENT_MISSION_END, Advert::ADVERT_EVENT_MISSION_END_DOUBLE,
        Advert::ADVERT_EVENT_FAIL_REVIVE, Advert::ADVERT_EVENT_FAIL_GET_STAR,
        Advert::ADVERT_EVENT_GAME_END,    Advert::ADVERT_EVENT_GAME_END_DOUBLE,
    };
    int code = 0;
    for (const auto key : keys) {
        // Runs 1, 2, 3, 4, 5 and then 1 again, since 5 % 5 + 1 is 1. Neighbouring keys thus get
        // different codes, and an answer left over from the key before would show.
        code = code % 5 + 1;
        journal_.clear();
        backend_->calls.clear();
        auto flow = AwaitAdvert(std::string(key), &journal_);
        // No frame has run yet: the lock and the native request happen inside the call, and the
        // flow is now waiting.
        EXPECT_EQ(journal_, (std::vector<std::string>{"lock", "native adsShowAdvert"})) << key;
        ASSERT_EQ(backend_->calls.size(), 1u);
        EXPECT_EQ(backend_->calls[0].args, NativeArgs{std::string(key)});

        // The message is only queued here and reaches the flow in the frame below. Unlock must be
        // journaled before the flow resumes, so code after the co_await already runs unlocked.
        NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT), std::to_string(code));
        scene_.RunFrame();
        EXPECT_EQ(journal_, (std::vector<std::string>{"lock", "native adsShowAdvert", "unlock",
                                                      "resumed " + std::to_string(code)}))
            << key;
        ASSERT_TRUE(flow.IsDone());
        EXPECT_EQ(flow.Result(), code);
    }
}

TEST_F(AdvertTest, WithoutANativeCtrlTheRequestFailsAtOnceNamingTheMissingReceiver) {
    ASSERT_FALSE(NativeCtrl::Instance());
    auto flow = Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_FAIL_REVIVE));
    // Failed without any frame having run, so the error is not left for a later answer to deliver.
    ASSERT_TRUE(flow.IsFailed());
    const auto* missing = flow.GetError().As<engine::MissingArgumentError>();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->ParamName(), "NativeCtrl");
    // The lock event is raised before the bridge is looked for, so it is journaled even though the
    // request fails.
    EXPECT_EQ(journal_, std::vector<std::string>{"lock"});
}

TEST_F(AdvertTest, ASecondRequestTakesOverTheAnswerAndTheFirstFlowNeverResumes) {
    auto ctrl = MakeRecordedCtrl();
    // Drops whatever native calls the creation of the control journaled.
    journal_.clear();
    auto first = AwaitAdvert(std::string(Advert::ADVERT_EVENT_SIGN_IN_DOUBLE), &journal_);
    auto second = AwaitAdvert(std::string(Advert::ADVERT_EVENT_FAIL_GET_STAR), &journal_);
    // The second request replaces the waiting callback, so nothing is left that could resume the
    // first flow.
    EXPECT_TRUE(first.IsAbandoned());
    // Called directly instead of posted, so the second flow resumes at once and no frame is
    // needed. One answer gives one unlock, although two locks were raised.
    ctrl->AppAdvertShowResult("1");
    EXPECT_EQ(second.Result(), 1);
    EXPECT_EQ(journal_, (std::vector<std::string>{"lock", "native adsShowAdvert", "lock", "native adsShowAdvert",
                                                  "unlock", "resumed 1"}));
}

TEST_F(AdvertTest, OnTheDesktopAFlowCanChainAdvertsOneAnswerPerFrame) {
    // With no backend, each request is answered with 1 in the next frame.
    MakeCtrl(nullptr);
    std::vector<std::string> journal;
    // The journal is passed as a parameter and not captured: the closure is a temporary that is
    // gone after this statement, while parameters are kept in the coroutine frame across both
    // waits.
    auto flow = [](std::vector<std::string>* j) -> engine::Task<int> {
        const int a = co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_MISSION_END));
        j->push_back("first " + std::to_string(a));
        const int b = co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_SHOW_BANNER));
        j->push_back("second " + std::to_string(b));
        co_return a + b;
    }(&journal);
    scene_.RunFrame();
    // The second request is made during this frame, and its answer waits for the next one.
    EXPECT_EQ(journal, std::vector<std::string>{"first 1"});
    scene_.RunFrame();
    ASSERT_TRUE(flow.IsDone());
    EXPECT_EQ(flow.Result(), 2);
}
