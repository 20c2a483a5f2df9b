// The tap turn: from a touch to a settled, scored and saved board, and every
// way a touch is turned away on the way (the interface above the board, the
// lock, the grid's edges, empty slots, blockers, busy pieces, small groups).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "TapTurnFixture.h"
#include "anim/AniComponent.h"
#include "board/GameEliminate.h"
#include "board/GameHint.h"
#include "board/GameInput.h"
#include "board/GameMerge.h"
#include "board/GameScore.h"
#include "piece/Bubble.h"
#include "support/ScratchEnvironment.h"
#include "platform/render/Camera.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/content/Instantiate.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/SoundManager.h"
#include "services/UserData.h"
#include "support/RecordingHud.h"

namespace gemfall::test {
namespace {

// Sends touches and direct slot taps through a board turn and checks what each leaves behind in
// sound, effect, score, pieces, hint timer and save. A test lays a board as text whose last string
// is row 0, then acts on it. Touch starts from a screen point, while TapSlot starts at a slot and
// returns a task, which lets two turns overlap. The score changes at once, but pieces and save are
// final only after Settle, so checks before and after that call test different stages.
class GameInputTest : public TapTurnFixture {};

TEST_F(GameInputTest, APointMapsToTheSlotUnderItAndTheGridsTopAndRightEdgesHitNothing) {
    Board({"BBBBBBBBBB"});
    const auto root = bubbleRoot;
    const float cell = game->bubbleSize.x;
    const engine::Vec2 origin = game->CtrlOrigin();
    // Goes through the bubble root's transform, so the cases hold wherever the root is placed.
    // With cx 3.5 the point lies halfway across column 3.
    const auto world = [&](float cx, float cy) {
        return root->TransformPoint({origin.x + cx * cell, origin.y + cy * cell, 0});
    };
    struct Case {
        const char* name;
        float cx, cy;  // in cells from the grid's bottom-left corner
        std::optional<SlotCoord> slot;
    };
    // The lower edge of an axis belongs to the grid and the upper one does not: 0 gives cell 0,
    // 9.99 gives cell 9 and 10 gives nothing. The -0.01 cases guard against cutting off the
    // fraction, which would turn them into cell 0. Slot (9, 9) lies above the single laid row, so
    // empty slots are found too.
    const std::vector<Case> cases = {
        {"bottom-left corner", 0, 0, SlotCoord{0, 0}},
        {"inside a cell", 3.5f, 0.5f, SlotCoord{3, 0}},
        {"top-right cell", 9.99f, 9.99f, SlotCoord{9, 9}},
        {"right edge", 10, 2, std::nullopt},
        {"top edge", 2, 10, std::nullopt},
        {"left of the grid", -0.01f, 2, std::nullopt},
        {"below the grid", 2, -0.01f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto slot = input->SlotAtWorld(world(c.cx, c.cy));
        ASSERT_EQ(static_cast<bool>(slot), c.slot.has_value());
        if (c.slot) {
            EXPECT_EQ(slot->Coord(), *c.slot);
        }
    }
}

TEST_F(GameInputTest, ATouchOnAGroupScoresItEliminatesSettlesRestartsTheHintAndSaves) {
    // Tapping the blues empties columns 1 and 2. The green of column 3 then moves to column 1 and
    // the reds of columns 7, 8 and 9 to 2, 3 and 4, so (5, 0) must end up empty.
    Board({"G.........", "BBBG...RRR"});
    Touch(ScreenOf(1, 0));
    EXPECT_EQ(TapEffects(), 1);
    EXPECT_EQ(Sounds("dianji"), 1);
    EXPECT_EQ(score->Score(), 45);
    EXPECT_FALSE(Saved()) << "nothing is saved before the board settles";
    Settle();
    // One green fell into column 0's hole; the other slid left over the two emptied columns.
    ASSERT_TRUE(PieceAt(0, 0));
    ASSERT_TRUE(PieceAt(1, 0));
    EXPECT_EQ(PieceAt(0, 0)->GetBubbleType(), BubbleType::GREEN);
    EXPECT_EQ(PieceAt(1, 0)->GetBubbleType(), BubbleType::GREEN);
    EXPECT_FALSE(SlotAt(0, 1).HasBubble());
    EXPECT_EQ(PieceAt(2, 0)->GetBubbleType(), BubbleType::RED);
    EXPECT_FALSE(SlotAt(5, 0).HasBubble());
    EXPECT_EQ(UserData::Instance().State(), UserState::IN_GAME);
    ASSERT_TRUE(Saved());
    EXPECT_NE(Saved()->find("\"score\":45"), std::string::npos) << *Saved();
}

TEST_F(GameInputTest, TouchesThatCannotActEndEarlyAndQuietly) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        SlotCoord at;
        // Shows how far the touch got: 0 means it was turned away before the tap sound, 1 that the
        // sound played and a later check stopped the turn.
        int tapSounds;
        bool effect;
    };
    const std::vector<Case> cases = {
        {"locked: the effect only", [this] { input->SetCtrlIsLock(true); }, {0, 0}, 0, true},
        {"an empty slot", [] {}, {4, 0}, 0, true},
        {"a tutorial blocker", [this] { PieceAt(0, 0)->SetBlocker(true); }, {0, 0}, 0, true},
        {"the level is ending", [this] { input->SetMode(InputMode::GAME_END_ANI); }, {0, 0}, 0,
         true},
        {"a falling piece: the tap sound only",
         [this] { PieceAt(0, 0)->UpdateBubbleState(BubbleState::DROP); }, {0, 0}, 1, true},
        {"an item step of the tutorial", [this] { input->SetMode(InputMode::GUIDE_ITEM); }, {0, 0}, 1,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board({"BBB..G...."});
        // Lock and mode are put back before arrange, so a case that changes either cannot decide
        // the outcome of the next one.
        input->SetCtrlIsLock(false);
        input->SetMode(InputMode::NORMAL);
        c.arrange();
        const auto screen = engine::Camera::Main()->WorldToScreen(
            bubbleRoot->TransformPoint({SlotAt(c.at.x, c.at.y).Position().x, SlotAt(c.at.x, c.at.y).Position().y, 0}));
        const int effectsBefore = TapEffects();
        Touch(screen);
        // Compared with the count before the touch, so an effect left from an earlier case is not
        // taken for a new one.
        EXPECT_EQ(TapEffects() > effectsBefore, c.effect);
        Settle(1.0);
        EXPECT_EQ(Sounds("dianji"), c.tapSounds);
        EXPECT_EQ(score->Score(), 0);
        EXPECT_TRUE(SlotAt(1, 0).HasBubble());
        EXPECT_FALSE(Saved());
        scene.RunFor(1.0);  // let the effects run out
    }
}

TEST_F(GameInputTest, AGroupBelowTheThresholdShakesAndChangesNothing) {
    Board({"BB.G......"});
    input->SetMode(InputMode::NORMAL);
    gameNode->GetComponent<GameHint>()->HintStart();
    scene.RunFor(1.0);
    // Read after the hint has run for a second, so a restart caused by the touch would show as a
    // smaller value.
    const float timer = gameNode->GetComponent<GameHint>()->HintTimer();
    Touch(ScreenOf(0, 0));
    EXPECT_EQ(Sounds("dianji"), 1);
    EXPECT_EQ(PieceAt(0, 0)->State(), BubbleState::INPUT_FAIL_ANI);
    EXPECT_EQ(score->Score(), 0);
    EXPECT_GT(gameNode->GetComponent<GameHint>()->HintTimer(), timer) << "the hint timer runs on untouched";
    Settle();
    EXPECT_TRUE(SlotAt(1, 0).HasBubble());
    EXPECT_FALSE(Saved());
}

TEST_F(GameInputTest, ATouchOverTheInterfaceDoesNothingOnTheBoard) {
    Board({"BBB.G....."});
    const auto canvasNode = engine::Node::Create("Canvas", scene.Root());
    canvasNode->AddComponent<engine::CanvasScaler>();
    canvasNode->AddComponent<engine::Canvas>();
    const auto cover = engine::Node::Create("Cover", canvasNode);
    auto rt = cover->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    cover->AddComponent<engine::Image>();
    scene.RunFrame();
    Touch(ScreenOf(0, 0));
    // Even the tap effect is missing, unlike on a locked board, so the interface check has to come
    // before the effect is made.
    EXPECT_EQ(TapEffects(), 0);
    Settle(1.0);
    EXPECT_EQ(Sounds("dianji"), 0);
    EXPECT_TRUE(SlotAt(0, 0).HasBubble());
}

TEST_F(GameInputTest, OverlappingTurnsBothEliminateAndEachSavesOnceTheBoardSettles) {
    Board({"GGG.......", "BBBRRR...."});
    auto first = input->TapSlot(game->GetSlotByCoord({0, 0}));
    // Two frames put the first turn under way without finishing it, while the greens are still in
    // row 1 for the second tap to find.
    scene.RunFrames(2);
    ASSERT_FALSE(first.IsDone());
    auto second = input->TapSlot(game->GetSlotByCoord({0, 1}));
    // Each group of three adds 45 as soon as it is tapped, so 90 is due before another frame runs.
    EXPECT_EQ(score->Score(), 90);
    Settle();
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    ASSERT_TRUE(PieceAt(0, 0));
    EXPECT_EQ(PieceAt(0, 0)->GetBubbleType(), BubbleType::RED);
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(SlotAt(x, 0).HasBubble());
    for (int x = 3; x < 10; ++x) EXPECT_FALSE(SlotAt(x, 0).HasBubble());
    EXPECT_FALSE(SlotAt(0, 1).HasBubble());
    EXPECT_TRUE(Saved());
}

TEST_F(GameInputTest, TheLastMoveLocksThePauseButtonRunsTheRewardAndHandsOverToTheFlow) {
    Board({"BBBG......"});
    RecordingHud hud;
    // The turn leaves adding the reward to the HUD, so the recording HUD has to do it here for the
    // final total to include it.
    hud.onAddRewardScore = [&] { score->SetScore(score->Score() + score->RewardScore()); };
    int levelEnds = 0;
    input->SetLevelEndHandler([&] { ++levelEnds; });
    auto turn = input->TapSlot(game->GetSlotByCoord({0, 0}));
    Settle(6.0);
    EXPECT_TRUE(turn.IsDone());
    EXPECT_EQ(levelEnds, 1);
    std::vector<std::string> flow;  // without the pop-ups, which the clips time
    for (const auto& call : hud.calls)
        if (call != "AddScore") flow.push_back(call);
    EXPECT_EQ(flow, (std::vector<std::string>{"AddInfo", "LockPauseBtn(true)", "ShowRewardScore", "ResidueLayBlinkAni",
                                              "ReduceRewardScore", "AddRewardScore", "HidePassInfo"}));
    // With one green left over the reward comes to 1980, and 45 + 1980 makes 2025.
    EXPECT_EQ(score->Score(), 45 + 2000 - 20);
    EXPECT_EQ(input->Mode(), InputMode::NORMAL);
    // The lone green has no group to be tapped with, so an empty board shows that the end sequence
    // cleared it.
    for (const auto& slot : game->Slots()) EXPECT_FALSE(slot->HasBubble());
    EXPECT_FALSE(Saved()) << "the game flow saves the end of a level";
}

}  // namespace
}  // namespace gemfall::test
