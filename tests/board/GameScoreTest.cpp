// The numbers of a game: group scoring by mode, level changes, revive and
// continue, the reward clamp and the level-passed banner's once-per-level rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "board/GameInput.h"
#include "board/GameLevelInfo.h"
#include "board/GameScore.h"
#include "piece/Bubble.h"
#include "services/UserData.h"
#include "support/RecordingHud.h"

namespace gemfall::test {
namespace {

// Drives the score component on a ten-by-one board and reads results back from three places: its
// own getters, the recording HUD and the shared user record. SetUp loads a four-level target
// table, adds input and score to the game node, then runs one frame so that their first-frame
// values are in place. Tests lay a group, hand its slots to the score and compare totals. The
// table and the user record are process-wide, so they are reset around each test, or a revive in
// one would change the next one's reward.
class GameScoreTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        UserData::SetInstance(nullptr);
        GameLevelInfo::Instance().LoadLevelInfo(R"({"1": 1000, "2": 2500, "3": 4100, "4": 6000})");
        MakeBoard(10, 1);
        input = gameNode->AddComponent<GameInput>();
        score = gameNode->AddComponent<GameScore>();
        scene.RunFrame();
    }
    void TearDown() override {
        GameLevelInfo::Instance().Clear();
        UserData::SetInstance(nullptr);
    }

    // A group of the first `n` slots of the bottom row, each holding a piece.
    std::vector<BubbleSlotPtr> Group(int n) {
        // For n = 3 the row is "BBB.......". n must stay within 0 to 10: a larger one makes 10 - n
        // negative, which the cast turns into a huge string length.
        Lay({std::string(static_cast<size_t>(n), 'B') + std::string(static_cast<size_t>(10 - n), '.')});
        std::vector<BubbleSlotPtr> group;
        for (int x = 0; x < n; ++x) group.push_back(game->GetSlotByCoord({x, 0}));
        return group;
    }

    RecordingHud hud;
    engine::Ref<GameInput> input;
    engine::Ref<GameScore> score;
};

TEST_F(GameScoreTest, AGroupIsNumberedRecordedAndScoredOnlyInNormalPlay) {
    struct Case {
        const char* name;
        int size;
        InputMode mode;
        int added;
        bool combo;
    };
    const std::vector<Case> cases = {
        {"three", 3, InputMode::NORMAL, 45, false},
        {"five: no combo yet", 5, InputMode::NORMAL, 125, false},
        {"six: combo", 6, InputMode::NORMAL, 180, true},
        {"seven", 7, InputMode::NORMAL, 245, true},
        {"ten", 10, InputMode::NORMAL, 500, true},
        {"tutorial elimination", 3, InputMode::GUIDE_ELIMINATE, 0, false},
        {"colour select", 7, InputMode::GUIDE_COLOR_SELECT, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        score->Clear();
        score->SetScore(100);
        hud.infos.clear();
        hud.combos.clear();
        input->SetMode(c.mode);
        const auto group = Group(c.size);
        score->SetOneScoreGroup(group);
        EXPECT_EQ(score->Score(), 100 + c.added);
        for (int i = 0; i < c.size; ++i) EXPECT_EQ(group[static_cast<size_t>(i)]->GetPiece()->ScoreGroupIdx(), i + 1);
        ASSERT_EQ(hud.infos.size(), 1u);
        EXPECT_EQ(hud.infos[0], (ScoreGroup{0, c.size, BubbleType::BLUE, c.added > 0}))
            << "the badge shows the colour that burst, and points only for a group that counted";
        EXPECT_EQ(hud.combos, c.combo ? std::vector<size_t>{static_cast<size_t>(c.size)} : std::vector<size_t>{});
    }
}

TEST_F(GameScoreTest, GroupsOfALevelCountUpAndThePopUpsAddUpToTheGroupScore) {
    score->SetOneScoreGroup(Group(3));
    score->SetOneScoreGroup(Group(4));
    ASSERT_EQ(score->ScoreGroups().size(), 2u);
    EXPECT_EQ(score->ScoreGroups()[1], (ScoreGroup{1, 4, BubbleType::BLUE}));
    EXPECT_EQ(hud.infos.back().groupIdx, 1);
    int shown = 0;
    for (int idx = 1; idx <= 4; ++idx) score->EliminateAddScore(idx, {1, 2, 0});
    for (const auto& p : hud.popups) shown += p.score;
    EXPECT_EQ(shown, (ScoreGroup{0, 4}.GetScore()));
    EXPECT_EQ(hud.popups.front().score, 5);
    EXPECT_EQ(hud.popups.back().score, 35);
    EXPECT_EQ(score->Score(), 45 + 80);  // the pop-ups add nothing
}

// The pop-ups count the HUD's score up: a tutorial's group, worth nothing, shows none, or the HUD would count up
// to a score the game never had and jump back when the level starts.
TEST_F(GameScoreTest, OnlyAGroupThatCountedSendsItsPopUpsToTheScore) {
    struct Case {
        InputMode mode;
        bool popups;
    };
    const std::vector<Case> cases = {
        {InputMode::NORMAL, true},           {InputMode::GAME_END_ANI, true},
        {InputMode::GUIDE_ELIMINATE, false}, {InputMode::GUIDE_ITEM, false},
        {InputMode::WAIT_CLICK, false},      {InputMode::GUIDE_COLOR_SELECT, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.mode));
        hud.popups.clear();
        input->SetMode(c.mode);
        for (int idx = 1; idx <= 3; ++idx) score->EliminateAddScore(idx, {0, 0, 0});
        EXPECT_EQ(hud.popups.size(), c.popups ? 3u : 0u);
    }
}

TEST_F(GameScoreTest, LevelChangesReviveAndContinueMoveTheNumbersAsTheGameNeeds) {
    // Level passed at 3200: the score carries over and becomes the start score.
    score->SetGameLevel(2);
    score->SetScore(3200);
    score->SetOneScoreGroup(Group(3));
    // The group of three has just added 45, so the score is put back to 3200. It was scored to
    // leave an entry in the group list, which the level change must empty.
    score->SetScore(3200);
    score->SetIsShowWinAni(true);
    score->SetRewardScore(40);
    // With revive mode on, the reward would restart at 2500. The 2000 expected after LevelUp shows
    // that the mode no longer counts when the reward is chosen.
    UserData::Instance().SetIsReviveMode(true);
    score->LevelUp();
    EXPECT_EQ(score->GameLevel(), 3);
    EXPECT_EQ(score->Score(), 3200);
    EXPECT_EQ(score->StartScore(), 3200);
    EXPECT_EQ(score->TargetScore(), 4100);
    EXPECT_TRUE(score->ScoreGroups().empty());
    EXPECT_FALSE(score->IsShowWinAni());
    EXPECT_EQ(score->RewardScore(), 2000);
    EXPECT_FALSE(UserData::Instance().IsReviveMode());

    // A failed attempt that went on to 4100 is dropped by a revive.
    score->SetScore(4100);
    // Revive goes back to the start score that LevelUp stored, 3200, and keeps the level and its
    // target.
    score->Revive();
    EXPECT_EQ(score->GameLevel(), 3);
    EXPECT_EQ(score->Score(), 3200);
    EXPECT_EQ(score->RewardScore(), 2500);
    EXPECT_EQ(score->TargetScore(), 4100);
    EXPECT_TRUE(UserData::Instance().IsReviveMode());
    EXPECT_EQ(UserData::Instance().ReviveCount(), 1);

    // Past the end of the table every score passes.
    score->LevelUp();
    // The first step reaches level 4, the last in the table; this one reaches level 5, which has
    // no entry and so gets target 0.
    score->LevelUp();
    EXPECT_EQ(score->GameLevel(), 5);
    EXPECT_EQ(score->TargetScore(), 0);

    // A new game starts over and forgets the revive.
    score->ResetGameLevel();
    EXPECT_EQ(score->GameLevel(), 1);
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(score->StartScore(), 0);
    EXPECT_EQ(score->TargetScore(), 1000);
    EXPECT_FALSE(UserData::Instance().IsReviveMode());
    EXPECT_EQ(UserData::Instance().ReviveCount(), 0);

    // Continue reads the record; the reward keeps its first-frame value.
    auto& record = UserData::Instance();
    record.SetScore(2700);
    record.SetStartScore(1100);
    record.SetGameLevel(2);
    // An odd value that no reset produces, so an unwanted reward reset in ContinueGame would show.
    score->SetRewardScore(1234);
    score->ContinueGame();
    EXPECT_EQ(score->GameLevel(), 2);
    EXPECT_EQ(score->Score(), 2700);
    EXPECT_EQ(score->StartScore(), 1100);
    EXPECT_EQ(score->TargetScore(), 2500);
    EXPECT_EQ(score->RewardScore(), 1234);
}

TEST_F(GameScoreTest, TheRewardStartsByReviveModeAndNeverGoesBelowZero) {
    EXPECT_EQ(score->RewardScore(), 2000);  // first frame, no revive
    UserData::Instance().SetIsReviveMode(true);
    score->ResetRewardScore();
    EXPECT_EQ(score->RewardScore(), 2500);
    score->SetRewardScore(40);
    // 40 - 60 would be -20, so the reward stops at 0; the later 100 - 60 = 40 shows that the clamp
    // leaves ordinary results alone.
    score->ReduceRewardScore(60);
    EXPECT_EQ(score->RewardScore(), 0);
    score->SetRewardScore(100);
    score->ReduceRewardScore(60);
    EXPECT_EQ(score->RewardScore(), 40);
}

TEST_F(GameScoreTest, TheBannerShowsTheFirstTimeTheShownScoreReachesTheTargetInPlayOrTransfer) {
    struct Case {
        const char* name;
        InputMode mode;
        int shown;
        bool banner;
    };
    const std::vector<Case> cases = {
        {"below", InputMode::NORMAL, 999, false},
        {"exactly the target", InputMode::NORMAL, 1000, true},
        {"during the transfer", InputMode::GAME_END_ANI, 1500, true},
        {"in the tutorial", InputMode::GUIDE_ELIMINATE, 1500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing also re-arms the banner; without it the transfer case would stay silent,
        // because the case before has already shown it.
        score->Clear();
        score->SetTargetScore(1000);
        input->SetMode(c.mode);
        hud.calls.clear();
        // The HUD answers at once here, so the task has finished by the time the call returns.
        EXPECT_TRUE(score->StartWinAni(c.shown).IsDone());
        EXPECT_EQ(score->IsShowWinAni(), c.banner);
        EXPECT_EQ(hud.calls, c.banner ? std::vector<std::string>{"WinAni"} : std::vector<std::string>{});
        // After a banner the second call brings a higher score and must still stay silent. Without
        // one the same score is repeated, since 999 + 100 would pass the target and rightly show
        // it.
        engine::Detach(score->StartWinAni(c.banner ? c.shown + 100 : c.shown));  // at most once per level
        EXPECT_EQ(hud.calls.size(), c.banner ? 1u : 0u);
    }
}

TEST_F(GameScoreTest, TheBannerTaskWaitsForTheHud) {
    // The HUD now holds its answer back until CompleteNext, so the task has to stay pending in
    // between.
    hud.instant = false;
    score->SetTargetScore(1000);
    auto task = score->StartWinAni(1200);
    EXPECT_FALSE(task.IsDone());
    hud.CompleteNext();
    EXPECT_TRUE(task.IsDone());
}

}  // namespace
}  // namespace gemfall::test
