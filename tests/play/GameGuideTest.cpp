// The tutorial on the shipped game node and HUD: when it runs, what level 1's
// script allows and shows at each step, what a tap does while it waits for a
// tap anywhere, the blockers and the tutorial's hint, and what it saves.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/Game.h"
#include "board/GameInput.h"
#include "board/GameLevelInfo.h"
#include "board/GameScore.h"
#include "piece/Bubble.h"
#include "play/GameGuide.h"
#include "play/GameItem.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"
#include "ui/PlayUiFixture.h"

namespace gemfall::test {
namespace {

constexpr double kSettle = 3.0;

TEST(GameGuideConfig, OnlyTheJsonBooleanFalseTurnsTheTutorialOff) {
    struct Case {
        const char* config;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {R"({"enableGuide": false})", false},
        {R"({"enableGuide": "false"})", true},
        {R"({"enableGuide": 0})", true},
        {R"({"enableGuide": true})", true},
        {R"({"awardCount": 3})", true},
        {"", true},
        {"not json", true},
        {"[false]", true},
    };
    for (const auto& c : cases) EXPECT_EQ(GameGuide::GuideEnabled(c.config), c.enabled) << c.config;
}

class GameGuideTest : public PlayUiFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PlayUiFixture::SetUp());
        JsonUtil::Instance().Load(DATA::GAME_GUIDE);
        guide = gameNode->GetComponent<GameGuide>();
        input = gameNode->GetComponent<GameInput>();
        score = gameNode->GetComponent<GameScore>();
        ASSERT_TRUE(guide);
        score->SetGameLevel(1);
    }
    void TearDown() override {
        GameLevelInfo::Instance().Clear();  // the tutorial boards stay with this suite
        PlayUiFixture::TearDown();
    }

    // Runs frames until the script waits for a report (or ends); false when it does neither in time.
    bool RunUntilWaiting() {
        for (int frame = 0; frame < 2000; ++frame) {
            if (guide->IsWaitingInput() || !guide->IsRunning()) return true;
            scene.RunFrame();
        }
        return false;
    }
    // A touch on the piece of slot (x, y) through the board's own turn.
    void TouchSlot(SlotCoord at) {
        const auto node = game->GetSlotByCoord(at)->GetBubble();
        ASSERT_TRUE(node);
        engine::Detach(input->RunTurn(node->Position()));
    }
    int Pieces() const {
        int n = 0;
        for (const auto& slot : game->Slots()) n += slot->HasBubble();
        return n;
    }
    int Blocked() const {
        int n = 0;
        for (const auto& slot : game->Slots())
            if (const auto piece = slot->GetPiece()) n += piece->IsBlocker();
        return n;
    }
    std::optional<engine::Json> Stored() const {
        const auto text = engine::KeyValueStore::Default()->GetString(JsonUtil::USER_DATA_KEY);
        if (!text) return std::nullopt;
        return engine::ParseJson(*text, "userData");
    }

    engine::Ref<GameGuide> guide;
    engine::Ref<GameInput> input;
    engine::Ref<GameScore> score;
};

TEST_F(GameGuideTest, LevelOneTeachesTwoTapsOnTheLargestGroupsThenWaitsForATapAnywhere) {
    UserData::Instance().SetGuideStep(0);
    item->SetIsLockItem(true);  // as the game flow does before its check
    engine::Task<> taught = guide->CheckGuide();
    ASSERT_TRUE(RunUntilWaiting());
    ASSERT_TRUE(guide->IsRunning());

    // Laid, saved as a tutorial with no board in the record, and only the pointed group free.
    EXPECT_EQ(Pieces(), 100);
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->at("state"), ToInt(UserState::GUIDE));
    EXPECT_TRUE(Stored()->at("slotsInfo").empty()) << "a tutorial board is never saved";
    EXPECT_EQ(Stored()->at("gameLevel"), 1) << "but the level it teaches is";
    EXPECT_EQ(input->Mode(), InputMode::GUIDE_ELIMINATE);
    EXPECT_EQ(guide->CurrentPrompt(), GuidePrompt::ONE_INPUT_ELIMINATE1);
    EXPECT_TRUE(item->IsLockItem());
    EXPECT_FALSE(hud->itemBrush->ActiveSelf() || hud->itemHammer->ActiveSelf() || hud->itemRefresh->ActiveSelf())
        << "no item buttons in level 1's lesson";
    EXPECT_TRUE(hud->guidePromptNode->ActiveSelf());
    EXPECT_TRUE(hud->handNode->ActiveSelf());
    ASSERT_TRUE(guide->CurrentHandTarget().slot);
    const SlotCoord first = *guide->CurrentHandTarget().slot;
    EXPECT_EQ(first.y == 4 || first.y == 5, true) << "the hand is on the blue band";
    EXPECT_EQ(Blocked(), 80) << "all but the band's 20 pieces are blocked";

    // A blocked piece takes no tap; the pointed group does.
    TouchSlot({0, 0});
    scene.RunFor(kSettle);
    EXPECT_EQ(Pieces(), 100);
    EXPECT_EQ(guide->CurrentPrompt(), GuidePrompt::ONE_INPUT_ELIMINATE1);
    TouchSlot(first);
    scene.RunFor(kSettle);
    ASSERT_TRUE(RunUntilWaiting());
    EXPECT_EQ(Pieces(), 80);
    EXPECT_EQ(guide->CurrentPrompt(), GuidePrompt::ONE_INPUT_ELIMINATE2);
    EXPECT_EQ(score->Score(), 0) << "the tutorial's taps score nothing";
    TouchSlot(*guide->CurrentHandTarget().slot);
    scene.RunFor(kSettle);
    ASSERT_TRUE(RunUntilWaiting());
    EXPECT_EQ(Pieces(), 56);

    // Every piece blocked, and a tap anywhere only moves the script on.
    EXPECT_EQ(input->Mode(), InputMode::WAIT_CLICK);
    EXPECT_EQ(guide->CurrentPrompt(), GuidePrompt::ONE_END);
    EXPECT_EQ(Blocked(), 56);
    EXPECT_FALSE(hud->handNode->ActiveSelf());
    EXPECT_EQ(UserData::Instance().GuideStep(), 0) << "counted only when the script has ended";
    TouchSlot({5, 0});
    scene.RunFrame();
    EXPECT_FALSE(guide->IsWaitingInput());
    EXPECT_EQ(Pieces(), 56) << "the tap eliminated nothing";

    scene.RunFor(kSettle);
    EXPECT_TRUE(taught.IsDone());
    EXPECT_FALSE(guide->IsRunning());
    EXPECT_EQ(UserData::Instance().GuideStep(), 1);
    EXPECT_EQ(Stored()->at("guideStep"), 1);
    EXPECT_EQ(Pieces(), 0) << "the tutorial's board is gone";
    EXPECT_EQ(input->Mode(), InputMode::NORMAL);
    EXPECT_FALSE(hud->guidePromptNode->ActiveSelf());
    EXPECT_FALSE(guide->GuideSlots());
    guide->SetInputResult();  // no step waits: ignored
    EXPECT_EQ(UserData::Instance().GuideStep(), 1);
}

TEST_F(GameGuideTest, NoTutorialOnceItsLevelIsDoneOrPastTheMaps) {
    struct Case {
        int guideStep, level;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{0, 3}}) {
        SCOPED_TRACE("guideStep " + std::to_string(c.guideStep) + ", level " + std::to_string(c.level));
        UserData::Instance().SetGuideStep(c.guideStep);
        UserData::Instance().SetState(UserState::NONE);
        score->SetGameLevel(c.level);
        engine::Task<> taught = guide->CheckGuide();
        EXPECT_TRUE(taught.IsDone()) << "completes at once";
        EXPECT_FALSE(guide->IsRunning());
        EXPECT_EQ(Pieces(), 0);
        EXPECT_EQ(UserData::Instance().State(), UserState::NONE);
    }
}

TEST_F(GameGuideTest, TheTutorialHintSkipsAnAllowedSlotThatWasEmptied) {
    Board({"BBBGG", "BBBGG"});
    const auto a = game->GetSlotByCoord({0, 0});
    const auto b = game->GetSlotByCoord({1, 0});
    guide->ShowGuideSlots(std::vector<BubbleSlotPtr>{a, b});
    EXPECT_FALSE(b->GetPiece()->IsBlocker());
    EXPECT_TRUE(game->GetSlotByCoord({4, 0})->GetPiece()->IsBlocker());
    engine::Node::DestroyImmediate(a->GetBubble());
    a->SetBubble(nullptr);
    EXPECT_GT(guide->Hint(), 0.0f) << "the hint clip's length";
    EXPECT_EQ(b->GetPiece()->State(), BubbleState::HINT);
    scene.RunFrame();  // the timer plays it again later; nothing reaches the empty slot
    guide->CloseGuideSlots();
    EXPECT_FALSE(guide->GuideSlots());
    EXPECT_EQ(b->GetPiece()->State(), BubbleState::NORMAL);
}

}  // namespace
}  // namespace gemfall::test
