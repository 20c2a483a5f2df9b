// The in-game HUD on its shipped prefab under a canvas: registration with the
// board, the video-offer levels, the badge lists and their speed-ups, the
// level-end box and reward transfer, and the pause and tutorial locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <memory>
#include <string>
#include <vector>

#include "anim/AniComponent.h"
#include "board/GameScore.h"
#include "board/InGameHud.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/time/Clock.h"
#include "platform/timeline/Director.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"
#include "ui/UIPanelInGame.h"
#include "ui/widgets/NumChange.h"

using namespace gemfall;
using engine::Node;
using engine::Ref;

namespace {

// Puts the shipped HUD in a bare scene with a GameScore and no board, so each test sets the
// score's values itself and drives the panel's methods directly. The numbers from the constructor,
// 400 points and a reward of 300, are what the transfer test adds up to 700.
class UIPanelInGameTest : public ::testing::Test {
protected:
    // The asset root comes before the prefab load, and the score and the canvas exist before the
    // panel is created under them. One frame then lets the panel start before the level's numbers
    // are set, so ResetScore is needed at the end to show them.
    UIPanelInGameTest() {
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        UserData::SetInstance(std::make_unique<UserData>());
        score = Node::Create("Game", scene.Root())->AddComponent<GameScore>();
        canvas = Node::Create("Canvas", scene.Root());
        canvas->AddComponent<engine::RectTransform>()->SetSizeDelta({1080, 1920});
        panelNode = engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelInGame"), canvas);
        panel = panelNode->GetComponent<UIPanelInGame>();
        scene.RunFrame();
        score->SetGameLevel(3);
        score->SetTargetScore(1270);
        score->SetStartScore(400);
        score->SetScore(400);
        score->SetRewardScore(300);
        panel->ResetScore();
    }
    // Replaces the user data so that later tests do not see changes made here.
    ~UIPanelInGameTest() override { UserData::SetInstance(std::make_unique<UserData>()); }

    // A badge's speed is the playing speed of its own timeline, where 1 is normal.
    float Speed(const Ref<Node>& badge) const { return static_cast<float>(badge->GetComponent<engine::Director>()->Speed()); }
    float PassInfoAlpha() const { return panel->passInfo->GetComponent<engine::CanvasGroup>()->GetAlpha(); }
    bool Clickable(const Ref<Node>& node) const { return node->GetComponent<engine::Button>()->Interactable(); }

    // The manual clock moves only when a test runs frames, which makes the timed checks
    // repeatable. The scene is declared first so that the references below are released before it
    // is destroyed.
    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    Ref<GameScore> score;
    Ref<Node> canvas;
    Ref<Node> panelNode;
    Ref<UIPanelInGame> panel;
};

}  // namespace

TEST_F(UIPanelInGameTest, RegistersAsTheBoardsHudWhileItLives) {
    ASSERT_TRUE(panel);
    // The cast turns the panel into its InGameHud base first, so the two pointers compare as the
    // same type.
    EXPECT_EQ(InGameHud::Current(), static_cast<InGameHud*>(panel.Get()));
    EXPECT_EQ(UIPanelInGame::Instance().Get(), panel.Get());
    // Destroys the node within the call, so both registrations must be gone without another frame.
    Node::DestroyImmediate(panelNode);
    EXPECT_EQ(InGameHud::Current(), nullptr);
    EXPECT_FALSE(UIPanelInGame::Instance());
}

TEST_F(UIPanelInGameTest, ResetScoreShowsTheLevelTheCurrentScoreAndClosesTheBoxes) {
    // Mid-level, as a continued game is: the score is past the level's start score.
    score->SetScore(650);
    panel->passInfo->SetActive(true);
    panel->passInfo->GetComponent<engine::CanvasGroup>()->SetAlpha(0);
    panel->winAniNode->SetActive(true);
    panel->ResetScore();
    EXPECT_EQ(panel->numCurPassInfoGameId->GetText(), "3");
    EXPECT_EQ(panel->numCurPassInfoTarget->GetText(), "1,270");
    EXPECT_EQ(panel->numGameLevelGuanka->GetText(), "3");
    EXPECT_EQ(panel->numGameLevelTarget->GetText(), "1,270");
    EXPECT_EQ(panel->ScoreCounter()->NumCur(), 650) << "the current score, shown at once, without counting";
    EXPECT_FALSE(panel->ScoreCounter()->IsRunning());
    EXPECT_FALSE(panel->passInfo->ActiveSelf());
    EXPECT_EQ(PassInfoAlpha(), 1.0f);
    EXPECT_FALSE(panel->winAniNode->ActiveSelf());
    EXPECT_TRUE(panel->CurPassInfo->ActiveSelf());
    EXPECT_TRUE(panel->ScoreCounter()->IsGameScore());
}

// Levels 2, 5, 8, 11 and 14 all leave 2 when divided by 3. Level 1 and the multiples of 3 make
// sure the count does not start elsewhere.
TEST(UIPanelInGameVideo, OfferedOnEveryThirdLevelFromTheSecond) {
    for (int level = 1; level <= 14; ++level)
        EXPECT_EQ(UIPanelInGame::IsVideoLevel(level, 3), level == 2 || level == 5 || level == 8 || level == 11 || level == 14)
            << "level " << level;
}

TEST_F(UIPanelInGameTest, ShowVideoBtnSpawnsTheOfferOnItsLevelsOnly) {
    const auto offer = Node::Create("Offer", scene.Root());
    // Inactive like a template, so only the copies made from it can be the offer on show.
    offer->SetActive(false);
    panel->templateVideo = offer;
    for (const auto& [level, shown] : std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {3, false}, {4, false}, {5, true}}) {
        SCOPED_TRACE(level);
        score->SetGameLevel(level);
        panel->ResetScore();
        panel->ShowVideoBtn();
        EXPECT_EQ(static_cast<bool>(panel->VideoNode()), shown);
        // The second call must return this same node, or none again on a level without an offer.
        const auto first = panel->VideoNode();
        panel->ShowVideoBtn();
        EXPECT_EQ(panel->VideoNode(), first) << "a second call in the same level changes nothing";
        // Level 3 follows the offer of level 2, so its count of 0 also shows that an old offer
        // does not linger, and level 5 has one child and not two.
        EXPECT_EQ(panel->videoShowNode->ChildCount(), shown ? 1u : 0u);
    }
}

TEST_F(UIPanelInGameTest, OlderBadgesSpeedUpAndEveryBadgeLeavesItsListWhenItsClipEnds) {
    for (int i = 0; i < 3; ++i) panel->AddInfo(ScoreGroup{i, 3 + i});
    ASSERT_EQ(panel->AddInfoGroups().size(), 3u);
    EXPECT_EQ(Speed(panel->AddInfoGroups()[0]), 2.0f);
    EXPECT_EQ(Speed(panel->AddInfoGroups()[1]), 2.0f);
    EXPECT_EQ(Speed(panel->AddInfoGroups()[2]), 1.0f);

    const std::vector<BubbleSlotPtr> six(6), nine(9);
    panel->ShowComboAni(six);
    panel->ShowComboAni(nine);
    ASSERT_EQ(panel->ComboGroups().size(), 2u);
    EXPECT_EQ(Speed(panel->ComboGroups()[0]), 4.0f);
    EXPECT_EQ(Speed(panel->ComboGroups()[1]), 1.0f);
    // In the combo words' own lane, at its middle, apart from the group badges.
    EXPECT_EQ(panel->ComboGroups()[0]->Parent(), panel->comboLaneNode);
    EXPECT_EQ(panel->ComboGroups()[0]->LocalPosition().y, 0.0f);

    scene.RunFor(3.0);
    EXPECT_TRUE(panel->AddInfoGroups().empty());
    EXPECT_TRUE(panel->ComboGroups().empty());
    EXPECT_EQ(panel->addInfoNode->ChildCount(), 0u);
    EXPECT_EQ(panel->comboLaneNode->ChildCount(), 0u);
}

// The badge's gem is the colour that burst (it was the template's orange for every group), and a tutorial's
// group, worth nothing, shows its size without points.
TEST_F(UIPanelInGameTest, AGroupsBadgeShowsItsColourAndOnlyPointsThatCounted) {
    struct Case {
        BubbleType colour;
        bool scored;
    };
    for (const Case c : {Case{BubbleType::RED, true}, Case{BubbleType::BLUE, true}, Case{BubbleType::GREEN, false}}) {
        SCOPED_TRACE(ToString(c.colour));
        panel->AddInfo(ScoreGroup{0, 16, c.colour, c.scored});
        const auto badge = panel->AddInfoGroups().back();
        const auto gem = badge->Find("Pill/Gem")->GetComponent<engine::Image>();
        std::string expected = "bubble_" + std::string(ToString(c.colour));
        std::transform(expected.begin(), expected.end(), expected.begin(), [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_EQ(gem->ActiveSprite()->name, expected);
        EXPECT_EQ(badge->Find("Pill/Count")->GetComponent<engine::Text>()->GetText(), "16");
        EXPECT_EQ(badge->Find("Pill/Score")->ActiveSelf(), c.scored);
        EXPECT_EQ(badge->Find("Pill/Plus")->ActiveSelf(), c.scored);
        if (c.scored) {
            EXPECT_EQ(badge->Find("Pill/Score")->GetComponent<engine::Text>()->GetText(), "1,280");
        }
    }
}

// Neither stray was added through AddInfo or ShowComboAni, so the end handlers search their lists
// in vain and must destroy the node all the same. A reference to a destroyed node tests as false.
TEST_F(UIPanelInGameTest, BadgeEndForAnUnlistedNodeStillDestroysIt) {
    const auto stray = Node::Create("Stray", panel->addInfoNode);
    panel->AddInfoAniEnd(stray);
    EXPECT_FALSE(stray);
    const auto strayCombo = Node::Create("Stray", panel->addInfoNode);
    panel->ComboAniEnd(strayCombo);
    EXPECT_FALSE(strayCombo);
}

TEST_F(UIPanelInGameTest, LevelEndShowsTheRewardAndTransfersItIntoTheScore) {
    panel->ShowRewardScore();
    EXPECT_TRUE(panel->passInfo->ActiveSelf());
    EXPECT_EQ(panel->RewardCounter()->NumCur(), 300);
    EXPECT_EQ(panel->numPassInfoResidueStar->GetText(), "0") << "no board, no pieces";

    auto transfer = panel->AddRewardScore();
    EXPECT_FALSE(transfer.IsDone());
    scene.RunFor(0.9);
    EXPECT_EQ(score->Score(), 400) << "nothing moves during the first second";
    scene.RunFor(0.2 + static_cast<double>(panel->addScoreMoveTime));
    EXPECT_EQ(score->Score(), 700);
    EXPECT_EQ(panel->ScoreCounter()->Num(), 700);
    EXPECT_EQ(panel->RewardCounter()->Num(), 0);
    EXPECT_TRUE(panel->ScoreCounter()->IsRunning()) << "the score counts up";
    EXPECT_LT(panel->ScoreCounter()->NumCur(), 700);
    EXPECT_FALSE(transfer.IsDone());

    scene.RunFor(1.3);
    EXPECT_TRUE(transfer.IsDone());
    EXPECT_EQ(panel->ScoreCounter()->NumCur(), 700);
    EXPECT_EQ(panel->RewardCounter()->NumCur(), 0);
    EXPECT_EQ(PassInfoAlpha(), 0.0f);
    EXPECT_EQ(score->Score(), 700) << "added once";

    panel->HidePassInfo();
    EXPECT_FALSE(panel->passInfo->ActiveSelf());
    panel->ShowRewardScore();
    EXPECT_EQ(panel->rewardScoreLayNode->LocalPosition().y, panel->RewardScoreLayNodeStartPos().y)
        << "the reward line is back in the box";
}

TEST_F(UIPanelInGameTest, ZeroRewardCompletesAtOnceAndMovesNothing) {
    score->SetRewardScore(0);
    panel->ShowRewardScore();
    const auto lineAt = panel->rewardScoreLayNode->LocalPosition();
    auto transfer = panel->AddRewardScore();
    // Done on return, before any frame has run, so a caller waiting on it loses no time at a level
    // without a reward.
    EXPECT_TRUE(transfer.IsDone());
    // Gives a wrongly started fade or move the time to show itself before the box and the line are
    // checked.
    scene.RunFor(3.0);
    EXPECT_EQ(PassInfoAlpha(), 1.0f);
    EXPECT_EQ(panel->rewardScoreLayNode->LocalPosition().y, lineAt.y);
    EXPECT_EQ(score->Score(), 400);
}

TEST_F(UIPanelInGameTest, ReduceRewardShowsTheBoxAndCompletesWithItsClip) {
    // Differs from the constructor's 300, so the counter must have read the reward anew.
    score->SetRewardScore(220);
    auto reduce = panel->ReduceRewardScore();
    EXPECT_TRUE(panel->passInfo->ActiveSelf());
    EXPECT_EQ(panel->RewardCounter()->NumCur(), 220);
    EXPECT_FALSE(reduce.IsDone());
    scene.RunFor(0.5);
    EXPECT_TRUE(reduce.IsDone());
}

TEST_F(UIPanelInGameTest, PauseButtonLock) {
    panel->LockPauseBtn(true);
    EXPECT_FALSE(Clickable(panel->pauseBtn));
    panel->LockPauseBtn(false);
    EXPECT_TRUE(Clickable(panel->pauseBtn));
}

TEST_F(UIPanelInGameTest, GuidePromptLeavesOnlyItsItemClickable) {
    struct Case {
        GuidePrompt step;
        bool brush, hammer, refresh, tapAnywhere;
    };
    // The first three steps each free one item and the last frees none but accepts a tap anywhere.
    // The pause button is locked in all four.
    for (const Case c : {Case{GuidePrompt::TOW_ITEM2_CHOOSE, true, false, false, false},
                         Case{GuidePrompt::TOW_ITEM1_CHOOSE, false, true, false, false},
                         Case{GuidePrompt::TOW_INPUT_ITEM3, false, false, true, false},
                         Case{GuidePrompt::ONE_END, false, false, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.step));
        panel->ShowGuidePrompt(c.step);
        EXPECT_EQ(Clickable(panel->itemBrush), c.brush);
        EXPECT_EQ(Clickable(panel->itemHammer), c.hammer);
        EXPECT_EQ(Clickable(panel->itemRefresh), c.refresh);
        EXPECT_FALSE(Clickable(panel->pauseBtn));
        EXPECT_EQ(panel->guideClickSpr->ActiveSelf(), c.tapAnywhere);
        // Exactly the entries of the current step may be visible, which also catches one left on
        // by the step before.
        for (const auto& entry : panel->guideNodeArr) EXPECT_EQ(entry.node->ActiveSelf(), entry.name == c.step);
        // Closing must undo the locks as well as hide the prompt, since the next case and normal
        // play start from clickable buttons.
        panel->CloseGuidePrompt();
        EXPECT_TRUE(Clickable(panel->pauseBtn));
        EXPECT_TRUE(Clickable(panel->itemBrush));
        EXPECT_FALSE(panel->guidePromptNode->ActiveSelf());
    }
}

// Each step shows its own words: a box still asking for the hammer button while the hand points at a piece told
// the player to do what was already done. The items lesson opens on the row it is about.
TEST_F(UIPanelInGameTest, EveryTutorialStepShowsAPromptOfItsOwn) {
    panel->GuideMode();
    for (int value = ToInt(GuidePrompt::ONE_INPUT_ELIMINATE1); value <= ToInt(GuidePrompt::TOW_END); ++value) {
        const auto step = static_cast<GuidePrompt>(value);
        SCOPED_TRACE(ToString(step));
        panel->ShowGuidePrompt(step);
        std::vector<std::string> shown;
        for (const auto& entry : panel->guideNodeArr)
            if (entry.node->ActiveSelf()) {
                const auto image = entry.node->GetComponent<engine::Image>();
                shown.push_back(image && image->ActiveSprite() ? image->ActiveSprite()->name : "(no picture)");
            }
        std::string key(ToString(step));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(shown, std::vector<std::string>{"guide_" + key});
        const bool row = step >= GuidePrompt::TOW_SHOW_HINT;
        EXPECT_EQ(panel->itemHammer->ActiveSelf(), row) << "the item row is in view from the items lesson's start";
        if (step == GuidePrompt::TOW_SHOW_HINT) {
            EXPECT_FALSE(Clickable(panel->itemBrush) || Clickable(panel->itemHammer) || Clickable(panel->itemRefresh));
        }
    }
}

TEST_F(UIPanelInGameTest, GuideModeHidesTheItemsAndPutsTheHudBackWhereItWasCreated) {
    // Each anchored differently (top left, top centre), so a local place is not an anchored position.
    const Ref<Node> moved[] = {panel->pauseBtn, panel->ScoreCounter()->GetNode(), panel->itemHammer->Parent()};
    // The positions are read before the nodes are moved, as they are what GuideMode has to
    // restore.
    std::vector<engine::Vec2> created;
    for (const auto& node : moved) created.push_back(node->GetComponent<engine::RectTransform>()->AnchoredPosition());
    for (const auto& node : moved) {
        const auto rect = node->GetComponent<engine::RectTransform>();
        // An offset on both axes, so restoring only one of them would fail.
        rect->SetAnchoredPosition({rect->AnchoredPosition().x + 40, rect->AnchoredPosition().y - 25});
    }
    panel->GuideMode();
    for (size_t i = 0; i < std::size(moved); ++i)
        EXPECT_EQ(moved[i]->GetComponent<engine::RectTransform>()->AnchoredPosition(), created[i]) << moved[i]->Name();
    EXPECT_FALSE(panel->itemBrush->ActiveSelf() || panel->itemHammer->ActiveSelf() || panel->itemRefresh->ActiveSelf());
}

TEST_F(UIPanelInGameTest, TheBandGrowsInWhenThePanelOpensAndStaysPutAtLaterLevels) {
    const char* parts[] = {"PauseBtn", "CurPassInfo/TargetPill", "Score", "ItemBox"};
    for (const char* path : parts) {
        SCOPED_TRACE(path);
        // Only the constructor's single frame has run, so a part that started at full size, or
        // skipped its growth, would be seen here.
        EXPECT_LT(panelNode->Find(path)->LocalScale().x, 0.5f) << "just opened: still growing";
    }
    scene.RunFor(1.0);
    for (const char* path : parts) {
        SCOPED_TRACE(path);
        EXPECT_EQ(panelNode->Find(path)->LocalScale(), (engine::Vec3{1, 1, 1}));
    }
    // The result is kept in a variable so that the animation can run on to its end in the last
    // step of the test.
    auto next = panel->NewGameAni();
    scene.RunFrame();
    // Checked one frame into the new level, when a growth started again by mistake would still
    // show a small scale.
    EXPECT_EQ(panelNode->Find("Score")->LocalScale(), (engine::Vec3{1, 1, 1})) << "a new level leaves the band be";
    scene.RunFor(2.0);
}

TEST_F(UIPanelInGameTest, NewGameAniCompletesWhenTheStartClipEnds) {
    auto start = panel->NewGameAni();
    EXPECT_FALSE(start.IsDone());
    scene.RunFor(2.0);
    EXPECT_TRUE(start.IsDone());
}

TEST_F(UIPanelInGameTest, TheScoreBarFillsFromTheLastLevelsTargetToThisOnes) {
    // The level table has to be loaded before the targets are read from it.
    JsonUtil::Instance().Load(DATA::GAME_LEVEL);
    const int t1 = GameScore::TargetOf(1), t2 = GameScore::TargetOf(2), t3 = GameScore::TargetOf(3);
    // The targets must rise strictly, or the parts between them would have no length to take a
    // half of.
    ASSERT_LT(t1, t2);
    ASSERT_LT(t2, t3);
    struct Case {
        const char* name;
        int level;
        int score;
        float share;  // of the track the fill covers
    };
    // From level 2 on the share is (score - last target) / (this target - last target). With
    // targets of 100 and 200, for example, a score of 150 fills half. Level 1 measures from 0, and
    // a score above the target stays at a full bar.
    const std::vector<Case> cases = {
        {"level 1, half its target", 1, t1 / 2, 0.5f},
        {"level 3 starting at level 2's target: empty", 3, t2, 0},
        {"level 3, half of its own part", 3, t2 + (t3 - t2) / 2, 0.5f},
        {"level 3 passed", 3, t3 + 10, 1},
    };
    const auto fill = panel->scoreBarFill;
    // The fill's parent is the track, so the expected widths follow the prefab's size and are not
    // fixed here.
    const engine::Vec2 track = fill->GetNode()->Parent()->GetComponent<engine::RectTransform>()->GetSize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        score->SetGameLevel(c.level);
        score->SetTargetScore(GameScore::TargetOf(c.level));
        score->SetScore(c.score);
        panel->ResetScore();
        if (c.share == 0) {
            EXPECT_FALSE(fill->GetNode()->ActiveSelf()) << "an empty bar shows no fill";
        } else {
            EXPECT_TRUE(fill->GetNode()->ActiveSelf());
            // The one percent of slack absorbs the fraction that the whole-number halves in the
            // table drop.
            EXPECT_NEAR(fill->SizeDelta().x, track.x * c.share, track.x * 0.01f);
        }
    }
}
