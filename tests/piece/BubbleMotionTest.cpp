// The piece's own fall and sideways slide: the closed-form path, arrival and
// bounce, retargeting and superseding, the frame order of the two motions and
// their adaptation into tasks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Types.h"
#include "piece/Bubble.h"
#include "platform/async/Task.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/time/Clock.h"
#include "platform/time/Time.h"
#include "services/GameUtils.h"

using namespace engine;
using namespace gemfall;

namespace {

// A power of two, so frame times add up exactly.
constexpr double kStep = 1.0 / 64.0;
constexpr float kAccel = 8.0f;
constexpr float kJump = 0.25f;
constexpr float kJumpTime = 0.125f;  // 8 frames per half
constexpr int kBounceFrames = 16;

enum class Kind { Drop, Merge };
const char* Name(Kind k) { return k == Kind::Drop ? "Drop" : "Merge"; }

class BubbleMotion : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(GEMFALL_TEST_ASSETS);
        piece_ = Instantiate(Prefab::Load("Prefabs/Bubble"), scene_.Root());
        bubble_ = piece_->GetComponent<Bubble>();
        ASSERT_TRUE(bubble_);
        bubble_->dropAcceleration = bubble_->mergeAcceleration = kAccel;
        bubble_->dropJumpHeight = bubble_->mergeJumpOffset = kJump;
        bubble_->dropJumpTime = bubble_->mergeJumpTime = kJumpTime;
        piece_->SetLocalPosition({0, 10, 0});
        scene_.RunFrame();  // the piece's first frame: Start has run
    }
    void TearDown() override { Time::SetTimeScale(1); }

    void Move(Kind k, Vec3 target, bool jump, StdCallback cb) {
        if (k == Kind::Drop)
            bubble_->Drop(target, jump, std::move(cb));
        else
            bubble_->Merge(target, jump, std::move(cb));
    }
    // Where the motion started from (10, 10) stands after `t` seconds of free fall.
    static Vec2 FreeFall(Kind k, Vec2 start, double t) {
        const auto d = static_cast<float>(0.5 * static_cast<double>(kAccel) * t * t);
        return k == Kind::Drop ? Vec2{start.x, start.y - d} : Vec2{start.x - d, start.y};
    }
    // A callback that counts its calls and checks the piece is idle when it comes.
    StdCallback Counter(int& calls) {
        return [this, &calls](const Error& err, int res) {
            EXPECT_FALSE(err);
            EXPECT_EQ(res, 0);
            EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
            EXPECT_FALSE(bubble_->IsDropping());
            EXPECT_FALSE(bubble_->IsMerging());
            ++calls;
        };
    }
    void ExpectAt(Vec2 p, float tol = 1e-4f) const {
        EXPECT_NEAR(piece_->LocalPosition().x, p.x, tol);
        EXPECT_NEAR(piece_->LocalPosition().y, p.y, tol);
    }

    Scene scene_{std::make_unique<ManualClock>(kStep)};
    Ref<Node> piece_;
    Ref<Bubble> bubble_;
};

const std::vector<Kind> kKinds = {Kind::Drop, Kind::Merge};

TEST_F(BubbleMotion, FollowsTheClosedFormPathAndKeepsTheOtherAxis) {
    struct Case {
        Kind kind;
        float timeScale;
        int frames;
    };
    const std::vector<Case> cases = {
        {Kind::Drop, 1, 1}, {Kind::Drop, 1, 20}, {Kind::Drop, 2, 20}, {Kind::Drop, 0.5f, 20},
        {Kind::Merge, 1, 1}, {Kind::Merge, 1, 20}, {Kind::Merge, 2, 20}, {Kind::Merge, 0.5f, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.kind)) + " scale " + std::to_string(c.timeScale) + " frames " +
                     std::to_string(c.frames));
        piece_->SetLocalPosition({10, 10, 0});
        Time::SetTimeScale(c.timeScale);
        int calls = 0;
        // Far away, so the motion is still in free fall at the end.
        Move(c.kind, {-100, -100, 0}, false, Counter(calls));
        EXPECT_EQ(bubble_->State(), c.kind == Kind::Drop ? BubbleState::DROP : BubbleState::MERGE);
        scene_.RunFrames(c.frames);
        ExpectAt(FreeFall(c.kind, {10, 10}, c.frames * kStep * static_cast<double>(c.timeScale)));
        EXPECT_EQ(calls, 0);
        // Retargeted to where it is, to end this case: it bounces there and the first callback is dropped.
        Time::SetTimeScale(1);
        Move(c.kind, Vec3(piece_->LocalPosition().XY()), false, {});
        scene_.RunFrames(kBounceFrames + 4);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
    }
}

TEST_F(BubbleMotion, ArrivesOnTheFrameItPassesTheTargetAndSnapsToIt) {
    for (const Kind k : kKinds) {
        SCOPED_TRACE(Name(k));
        piece_->SetLocalPosition({10, 10, 0});
        // The distance covered after n frames is 0.5 * a * (n * step)^2; aim between frames 9 and 10.
        const float between = 0.5f * kAccel * static_cast<float>((9.5 * kStep) * (9.5 * kStep));
        const Vec3 target = k == Kind::Drop ? Vec3{10, 10 - between, 0} : Vec3{10 - between, 10, 0};
        int calls = 0;
        Move(k, target, false, Counter(calls));
        scene_.RunFrames(9);
        EXPECT_EQ(calls, 0);
        scene_.RunFrame();
        EXPECT_EQ(calls, 1);
        ExpectAt(target.XY(), 1e-6f);
        scene_.RunFrames(5);
        EXPECT_EQ(calls, 1);
        ExpectAt(target.XY(), 1e-6f);
    }
}

// A target at or above (drop) / at or right of (merge) the start is reached on the first frame.
TEST_F(BubbleMotion, ATargetNotAheadArrivesOnTheFirstFrameAndStillBouncesWhenAsked) {
    struct Case {
        Kind kind;
        Vec3 target;
        bool jump;
    };
    const std::vector<Case> cases = {
        {Kind::Drop, {10, 10, 0}, false}, {Kind::Drop, {10, 12, 0}, false},
        {Kind::Drop, {10, 10, 0}, true},  {Kind::Drop, {10, 12, 0}, true},
        {Kind::Merge, {10, 10, 0}, false}, {Kind::Merge, {12, 10, 0}, false},
        {Kind::Merge, {10, 10, 0}, true},  {Kind::Merge, {12, 10, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.kind)) + (c.jump ? " jump" : " no jump") + " to " +
                     std::to_string(c.target.x) + "," + std::to_string(c.target.y));
        piece_->SetLocalPosition({10, 10, 0});
        int calls = 0;
        Move(c.kind, c.target, c.jump, Counter(calls));
        scene_.RunFrame();
        if (!c.jump) {
            EXPECT_EQ(calls, 1);
            ExpectAt(c.target.XY(), 1e-6f);
            continue;
        }
        EXPECT_EQ(calls, 0);
        float peak = c.kind == Kind::Drop ? piece_->LocalPosition().y : piece_->LocalPosition().x;
        for (int i = 0; i < kBounceFrames + 4 && calls == 0; ++i) {
            scene_.RunFrame();
            peak = std::max(peak, c.kind == Kind::Drop ? piece_->LocalPosition().y : piece_->LocalPosition().x);
        }
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(peak, (c.kind == Kind::Drop ? c.target.y : c.target.x) + kJump, 1e-3f);
        ExpectAt(c.target.XY(), 1e-5f);
    }
}

TEST_F(BubbleMotion, TheBounceLastsBothHalvesAndReportsOnceAtItsEnd) {
    for (const Kind k : kKinds) {
        SCOPED_TRACE(Name(k));
        piece_->SetLocalPosition({10, 10, 0});
        const Vec3 target = k == Kind::Drop ? Vec3{10, 9, 0} : Vec3{9, 10, 0};
        int calls = 0;
        Move(k, target, true, Counter(calls));
        int frames = 0;
        while (calls == 0 && frames < 200) {
            scene_.RunFrame();
            ++frames;
        }
        ASSERT_EQ(calls, 1);
        // Free fall of 1 unit at a = 8 takes 0.5 s = 32 frames; then the two halves of the bounce.
        EXPECT_GE(frames, 32 + kBounceFrames - 1);
        EXPECT_LE(frames, 32 + kBounceFrames + 2);
        scene_.RunFrames(10);
        EXPECT_EQ(calls, 1);
        ExpectAt(target.XY(), 1e-5f);
    }
}

TEST_F(BubbleMotion, RetargetingDuringTheFallKeepsItsSpeedBouncesAndReportsOnlyToTheNewCallback) {
    for (const Kind k : kKinds) {
        SCOPED_TRACE(Name(k));
        piece_->SetLocalPosition({10, 10, 0});
        int first = 0, second = 0;
        Move(k, k == Kind::Drop ? Vec3{10, 0, 0} : Vec3{0, 10, 0}, false, Counter(first));
        scene_.RunFrames(10);
        // The new request says no bounce; a retargeted fall bounces anyway.
        const Vec3 target = k == Kind::Drop ? Vec3{10, 5, 0} : Vec3{5, 10, 0};
        Move(k, target, false, Counter(second));
        scene_.RunFrames(10);
        ExpectAt(FreeFall(k, {10, 10}, 20 * kStep));  // same start, same clock: no restart
        // A bounce shows as frames between reaching the target and the report, spent above it.
        std::optional<int> arrived;
        bool bounced = false;
        int frame = 0;
        for (; frame < 200 && second == 0; ++frame) {
            scene_.RunFrame();
            const Vec3 p = piece_->LocalPosition();
            const float along = k == Kind::Drop ? p.y - target.y : p.x - target.x;
            if (!arrived && along < 1e-5f) arrived = frame;
            bounced = bounced || (arrived && along > 1e-3f);
        }
        EXPECT_EQ(second, 1);
        EXPECT_EQ(first, 0);
        ASSERT_TRUE(arrived);
        EXPECT_TRUE(bounced);
        EXPECT_GE(frame - *arrived, kBounceFrames - 1);
        ExpectAt(target.XY(), 1e-5f);
    }
}

TEST_F(BubbleMotion, ARequestDuringTheBounceStartsAFreshFallFromWhereThePieceIs) {
    for (const Kind k : kKinds) {
        SCOPED_TRACE(Name(k));
        piece_->SetLocalPosition({10, 10, 0});
        int first = 0, second = 0;
        Move(k, {10, 10, 0}, true, Counter(first));
        scene_.RunFrames(4);  // arrived on the first frame, now part-way up the bounce
        const Vec2 from = piece_->LocalPosition().XY();
        ASSERT_GT(k == Kind::Drop ? from.y : from.x, 10.01f);
        Move(k, {0, 0, 0}, false, Counter(second));
        scene_.RunFrames(3);
        ExpectAt(FreeFall(k, from, 3 * kStep));  // the old bounce no longer moves it
        scene_.RunFrames(300);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 1);
        ExpectAt(k == Kind::Drop ? Vec2{from.x, 0} : Vec2{0, from.y}, 1e-5f);
    }
}

TEST_F(BubbleMotion, TheCallbackMayStartTheNextMotion) {
    int calls = 0;
    bubble_->Drop({0, 9, 0}, false, [&](const Error&, int) {
        ++calls;
        bubble_->Drop({0, 8, 0}, false, Counter(calls));
    });
    scene_.RunFrames(200);
    EXPECT_EQ(calls, 2);
    ExpectAt({0, 8}, 1e-6f);
}

TEST_F(BubbleMotion, EachFrameStepsTheDropBeforeTheMerge) {
    piece_->SetLocalPosition({10, 10, 0});
    std::vector<std::string> order;
    // Both targets are not ahead: both arrive on the same frame.
    bubble_->Merge({10, 10, 0}, false, [&](const Error&, int) { order.push_back("merge"); });
    bubble_->Drop({10, 10, 0}, false, [&](const Error&, int) { order.push_back("drop"); });
    scene_.RunFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"drop", "merge"}));
}

TEST_F(BubbleMotion, AFallAndASlideAtOnceEachMoveTheirAxisAndEndAtBothTargets) {
    for (const bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "bouncing" : "without bounce");
        piece_->SetLocalPosition({10, 10, 0});
        std::vector<std::string> reports;
        bubble_->Drop({10, 2, 0}, jump, [&](const Error&, int) { reports.push_back("drop"); });
        scene_.RunFrames(10);
        // A short slide, started while the fall is under way and ending first.
        bubble_->Merge({9, 10, 0}, jump, [&](const Error&, int) {
            reports.push_back("merge");
            // The fall still runs: the piece is not yet free to take.
            EXPECT_EQ(bubble_->State(), BubbleState::DROP);
            EXPECT_FALSE(bubble_->IsAtRest());
        });
        scene_.RunFrames(300);
        EXPECT_EQ(reports, (std::vector<std::string>{"merge", "drop"}));
        ExpectAt({9, 2}, 1e-5f);
        EXPECT_TRUE(bubble_->IsAtRest());
        EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
    }
}

TEST_F(BubbleMotion, DestroyingThePieceDropsItsMotionWithoutReporting) {
    int calls = 0;
    bubble_->Drop({0, 0, 0}, true, Counter(calls));
    scene_.RunFrames(3);
    GameUtils::DestroyObject(piece_);
    scene_.RunFrames(200);
    EXPECT_EQ(calls, 0);
}

// Drop, Merge and Replace are driven through the task adapter by name with the callback appended.
TEST_F(BubbleMotion, TheCallbackOperationsAdaptIntoTasks) {
    struct Case {
        const char* name;
        std::function<ArgList()> args;
        std::function<void()> expectDone;
    };
    const std::vector<Case> cases = {
        {"Drop", [] { return ArgList{Vec3{1, 2, 0}, false}; }, [this] { ExpectAt({1, 2}, 1e-6f); }},
        {"Merge", [] { return ArgList{Vec3{-3, 2, 0}, true}; }, [this] { ExpectAt({-3, 2}, 1e-5f); }},
        {"Replace", [] { return ArgList{BubbleType::RED}; },
         [this] { EXPECT_EQ(bubble_->GetBubbleType(), BubbleType::RED); }},
    };
    bubble_->LoadBubble(BubbleType::BLUE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        piece_->SetLocalPosition({1, 2, 0});
        auto task = GameUtils::Taskify(TypeOf<Bubble>(), c.name, bubble_, c.args());
        std::optional<int> result;
        auto waiter = [](Task<int> t, std::optional<int>& out) -> Task<> { out = co_await t; }(std::move(task), result);
        for (int i = 0; i < 300 && !result; ++i) scene_.RunFrame();
        ASSERT_EQ(result, 0);
        EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
        c.expectDone();
    }
}

}  // namespace
