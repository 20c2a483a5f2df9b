// The HUD's sums at the int limits: the counting label and the revive bonus
// of the group badge stop at the limit instead of wrapping, and a count that
// spans more than an int can hold still runs from its start to its target.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "board/GameScore.h"
#include "platform/core/Scene.h"
#include "platform/time/Clock.h"
#include "platform/ui/Text.h"
#include "services/NumberText.h"
#include "services/UserData.h"
#include "ui/widgets/NumChange.h"
#include "ui/widgets/TemplateAddInfo.h"

namespace gemfall::test {
namespace {

using engine::Node;
using engine::Ref;

// Drives the counter and the group badge to both ends of the int range, where plain int arithmetic
// would overflow. The counter gets its changes through ChangeValue and its time through Step, so
// no scene frames run during a count. The badge adds its revive bonus to the shared GameScore,
// which the second test reads back.
constexpr int kMost = std::numeric_limits<int>::max();
constexpr int kLeast = std::numeric_limits<int>::min();

class HudSumsAtEdgesTest : public ::testing::Test {
protected:
    HudSumsAtEdgesTest() {
        UserData::SetInstance(std::make_unique<UserData>());
        score = Node::Create("Game", scene.Root())->AddComponent<GameScore>();
        const auto node = Node::Create("Score", scene.Root());
        label = node->AddComponent<engine::Text>();
        counter = node->AddComponent<NumChange>();
        // Lets the components have their first frame before a test sets any values.
        scene.RunFrame();
    }
    ~HudSumsAtEdgesTest() override { UserData::SetInstance(nullptr); }

    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    Ref<GameScore> score;
    Ref<engine::Text> label;
    Ref<NumChange> counter;
};

TEST_F(HudSumsAtEdgesTest, ACountStopsAtTheIntLimitsAndEveryFrameShowsAValueOnItsWay) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> deltas;  // all given at once, counted over one second
        int target;
    };
    const std::vector<Case> cases = {
        {"up past the top", kMost - 10, {45}, kMost},
        {"at the top, two more changes", kMost, {45, 2000}, kMost},
        {"down past the bottom", kLeast + 10, {-45}, kLeast},
        {"from the bottom to the top", kLeast, {kMost, kMost, 1}, kMost},
        {"from the top to the bottom", kMost, {kLeast, kLeast}, kLeast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counter->SetStartNum(c.start);
        for (const int d : c.deltas) counter->ChangeValue(d, 1.0f);
        EXPECT_EQ(counter->Num(), c.target);
        const std::int64_t low = std::min(c.start, c.target);
        const std::int64_t high = std::max(c.start, c.target);
        for (int frame = 0; frame < 3; ++frame) {
            counter->Step(0.3f);
            EXPECT_GE(counter->NumCur(), low);
            EXPECT_LE(counter->NumCur(), high);
            EXPECT_EQ(label->GetText(), NumberText(counter->NumCur()));
        }
        counter->Step(0.3f);
        EXPECT_FALSE(counter->IsRunning());
        EXPECT_EQ(label->GetText(), NumberText(c.target));
    }
}

TEST_F(HudSumsAtEdgesTest, TheReviveBonusStopsTheScoreAtTheIntLimit) {
    struct Case {
        int before;
        int after;
    };
    UserData::Instance().SetIsReviveMode(true);
    // kMost - 100 reaches the limit exactly and kMost - 50 has to be held there. kMost - 101 ends
    // one short of it, which shows that the bonus is 100 and that the 500 points passed to OnInit
    // are not added to the score here.
    for (const Case c :
         {Case{kMost - 100, kMost}, Case{kMost - 50, kMost}, Case{kMost, kMost}, Case{kMost - 101, kMost - 1}}) {
        SCOPED_TRACE(c.before);
        score->SetScore(c.before);
        const auto badge = Node::Create("AddInfo", scene.Root());
        badge->AddComponent<TemplateAddInfo>()->OnInit(GameScore::REVIVE_BONUS_MIN_PIECES, 500);
        EXPECT_EQ(score->Score(), c.after);
    }
}

}  // namespace
}  // namespace gemfall::test
