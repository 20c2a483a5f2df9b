// The HUD's widgets: the counting label (truncation, accumulated changes, the
// win banner it drives), the combo pictures by group size and the revive
// bonus of the group badge.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <optional>
#include <vector>

#include "anim/AniComponent.h"
#include "board/GameScore.h"
#include "platform/content/Resources.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/core/Scene.h"
#include "platform/time/Clock.h"
#include "platform/ui/Text.h"
#include "services/UserData.h"
#include "support/RecordingHud.h"
#include "ui/widgets/Combo.h"
#include "ui/widgets/NumChange.h"
#include "ui/widgets/TemplateAddInfo.h"

using namespace gemfall;
using engine::Node;
using engine::Ref;

namespace {

// Checks the widgets against values that can be worked out by hand. The counter shares a node with
// the Text it writes to, and most counts advance through Step(dt) instead of scene frames, so each
// shown number follows from the start, the delta and the elapsed time. The GameScore's target of
// 1000 decides when the win banner is due, and a RecordingHud notes the request. The badge test
// builds its own nodes and lets scene time run until the badge has removed itself.
class HudWidgetsTest : public ::testing::Test {
protected:
    HudWidgetsTest() {
        // The badge test loads its timeline from this root.
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        UserData::SetInstance(std::make_unique<UserData>());
        score = Node::Create("Game", scene.Root())->AddComponent<GameScore>();
        scene.RunFrame();  // the score's first frame resets its reward; later values stay
        score->SetTargetScore(1000);
        const auto node = Node::Create("Score", scene.Root());
        label = node->AddComponent<engine::Text>();
        counter = node->AddComponent<NumChange>();
    }
    // Leaves a fresh record behind, so the revive mode set by a test does not reach the next one.
    ~HudWidgetsTest() override { UserData::SetInstance(std::make_unique<UserData>()); }

    std::string Shown() const { return label->GetText(); }

    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    Ref<GameScore> score;
    Ref<engine::Text> label;
    Ref<NumChange> counter;
};

// One step of a counting script: a change (delta over seconds) or a frame of `dt` and the value it shows.
struct CountStep {
    // Selects how `a` and `b` are read, so one list can mix changes and frames in the order they
    // happen.
    enum Kind { CHANGE, FRAME } kind;
    float a;         // CHANGE: delta; FRAME: dt
    float b;         // CHANGE: seconds; FRAME: expected shown value
    bool running = true;  // FRAME: still running after it
};

struct CountCase {
    const char* what;
    int start;
    std::vector<CountStep> steps;
};

// The delta travels as a float and is cast back to int before use, which is exact for the small
// numbers in these scripts.
CountStep Change(int delta, float seconds) { return {CountStep::CHANGE, static_cast<float>(delta), seconds}; }
CountStep Frame(float dt, int shown, bool running = true) {
    return {CountStep::FRAME, dt, static_cast<float>(shown), running};
}

}  // namespace

TEST_F(HudWidgetsTest, NumChangeCounts) {
    // The value is start + delta * elapsed / seconds, cut toward zero: 7 over 1 s gives 1.75, 3.5
    // and 5.25, shown as 1, 3 and 5. In the restart case the second change comes at 25 with the
    // target now 100, so 75 are left for a new second: 62.5 after 0.5 s and 99.25 after 0.99 s.
    const std::vector<CountCase> cases = {
        {"truncates toward zero going up", 0, {Change(7, 1), Frame(0.25f, 1), Frame(0.25f, 3), Frame(0.25f, 5),
                                               Frame(0.25f, 7, false)}},
        {"truncates toward zero going down (lags above the line)", 0,
         {Change(-7, 1), Frame(0.25f, -1), Frame(0.25f, -3), Frame(0.25f, -5), Frame(0.25f, -7, false)}},
        {"falls from 300 to exactly 0", 300,
         {Change(-300, 1), Frame(0.3f, 210), Frame(0.3f, 120), Frame(0.3f, 30), Frame(0.3f, 0, false)}},
        {"a second change adds up and restarts from the shown value", 0,
         {Change(50, 1), Frame(0.5f, 25), Change(50, 1), Frame(0.5f, 62), Frame(0.49f, 99), Frame(0.02f, 100, false)}},
        {"a change of zero time completes on the next frame", 40, {Change(5, 0), Frame(0.01f, 45, false)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Also puts the counter back to a known value, since the cases share it.
        counter->SetStartNum(c.start);
        EXPECT_EQ(Shown(), std::to_string(c.start));
        for (const auto& s : c.steps) {
            if (s.kind == CountStep::CHANGE) {
                counter->ChangeValue(static_cast<int>(s.a), s.b);
                continue;
            }
            counter->Step(s.a);
            EXPECT_EQ(Shown(), std::to_string(static_cast<int>(s.b)));
            EXPECT_EQ(counter->NumCur(), static_cast<int>(s.b));
            EXPECT_EQ(counter->IsRunning(), s.running);
        }
    }
}

TEST_F(HudWidgetsTest, StartNumConsumedAndFirstFrameKeepsAValueSetByCode) {
    counter->startNum = 12;
    // ResetNum takes the value over and sets startNum to 0, so the same start cannot be applied a
    // second time.
    counter->ResetNum();
    EXPECT_EQ(Shown(), "12");
    EXPECT_EQ(counter->startNum, 0);
    EXPECT_EQ(counter->Num(), 12);

    counter->SetStartNum(77);
    // The fixture adds the counter after its own RunFrame, so this is the first scene frame the
    // counter sees.
    scene.RunFrame();  // the counter's own first frame must not reset what code set
    EXPECT_EQ(Shown(), "77");
}

TEST_F(HudWidgetsTest, ScoreCounterStartsTheBannerOnlyOnACountedFrameAtTheTarget) {
    test::RecordingHud hud;
    const auto banners = [&] { return std::count(hud.calls.begin(), hud.calls.end(), "WinAni"); };
    counter->SetIsGameScore(true);
    counter->SetStartNum(990);

    counter->ChangeValue(10, 1.0f);
    for (int i = 0; i < 3; ++i) counter->Step(0.25f);
    EXPECT_EQ(counter->NumCur(), 997);
    counter->Step(0.25f);  // the completing frame shows the target without reporting it
    EXPECT_EQ(Shown(), "1,000");
    EXPECT_EQ(banners(), 0);

    counter->ChangeValue(5, 1.0f);
    counter->Step(0.5f);
    EXPECT_EQ(counter->NumCur(), 1002);
    EXPECT_EQ(banners(), 1);
    counter->Step(0.25f);
    EXPECT_EQ(banners(), 1) << "once per level";
}

TEST_F(HudWidgetsTest, CounterThatIsNotTheScoreNeverStartsTheBanner) {
    test::RecordingHud hud;
    counter->SetStartNum(990);
    // 990 + 100 * 0.5 = 1040 passes the target in the middle of a count, so the missing game score
    // mark is what keeps the banner away.
    counter->ChangeValue(100, 1.0f);
    counter->Step(0.5f);
    EXPECT_EQ(counter->NumCur(), 1040);
    EXPECT_TRUE(hud.calls.empty());
}

TEST(ComboSprite, PictureBySize) {
    // Both ends of each band are listed: 6 to 7, 8 to 9, 10 to 12, 13 to 15, and 16 upwards. Below
    // 6 there is no picture, which is not the same as index 0.
    const std::vector<std::pair<int, std::optional<size_t>>> cases = {
        {5, std::nullopt}, {6, 0}, {7, 0}, {8, 1}, {9, 1}, {10, 2}, {12, 2}, {13, 3}, {15, 3}, {16, 4}, {40, 4}};
    for (const auto& [count, index] : cases) EXPECT_EQ(Combo::SpriteIndex(count), index) << count << " pieces";
}

TEST_F(HudWidgetsTest, ReviveBonusForTenPiecesOrMoreOnlyInReviveMode) {
    struct Case {
        bool revive;
        int pieces;
        bool bonus;
    };
    // 9 and 10 sit on either side of the threshold, and 14 with the mode off shows that size alone
    // is not enough.
    for (const Case c : {Case{true, 9, false}, Case{true, 10, true}, Case{true, 14, true}, Case{false, 14, false}}) {
        SCOPED_TRACE(::testing::Message() << "revive " << c.revive << ", " << c.pieces << " pieces");
        UserData::Instance().SetIsReviveMode(c.revive);
        score->SetScore(500);
        const auto badge = Node::Create("AddInfo", scene.Root());
        const auto stars = Node::Create("Stars", badge)->AddComponent<engine::Text>();
        const auto points = Node::Create("Points", badge)->AddComponent<engine::Text>();
        const auto extra = Node::Create("Extra", badge)->AddComponent<engine::Text>();
        const auto info = badge->AddComponent<TemplateAddInfo>();
        // The texts are assigned before OnInit, which fills them in.
        info->StarNumText = stars;
        info->AddScoreText = points;
        info->ExtraAddScoreText = extra;
        badge->AddComponent<engine::Director>();
        // The clip whose end removes the badge; the Director on the same node plays it.
        badge->AddComponent<AniComponent>()->assets = {engine::TimelineAsset::Load("Timelines/TemplateAddInfoTimeline")};
        info->OnInit(c.pieces, 5 * c.pieces * c.pieces);
        EXPECT_EQ(stars->GetText(), std::to_string(c.pieces));
        EXPECT_EQ(points->GetText(), std::to_string(5 * c.pieces * c.pieces));
        // Ten pieces show 5 * 10 * 10 = 500 points, but OnInit adds only the bonus of 100 to the
        // score, so 500 becomes 600.
        EXPECT_EQ(score->Score(), c.bonus ? 600 : 500);
        // Without a bonus the extra text may be inactive or already gone from its node; both count
        // as not shown.
        EXPECT_EQ(extra->GetNode() && extra->GetNode()->ActiveSelf(), c.bonus);
        if (c.bonus) {
            EXPECT_EQ(extra->GetText(), "+100");
        }
        scene.RunFor(2.0);
        EXPECT_FALSE(badge) << "without a HUD the badge removes itself when its clip ends";
    }
}
