// The game flow on the shipped game node: which stage follows a level's end,
// what is saved when, what a continued save resumes, and the order of the
// steps that leave a game. Panels are stand-ins that report ready on their
// first frame; the native side records every call and answers adverts on the
// next frame unless a test answers them itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/Game.h"
#include "board/GameHint.h"
#include "board/GameInput.h"
#include "board/GameLevelInfo.h"
#include "board/GameScore.h"
#include "native/Advert.h"
#include "native/NativeCtrl.h"
#include "native/NativeTestSupport.h"
#include "piece/Bubble.h"
#include "support/ScratchEnvironment.h"
#include "platform/content/Instantiate.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/WallClock.h"
#include "platform/util/Json.h"
#include "play/GameItem.h"
#include "play/GameLogic.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"
#include "support/RecordingHud.h"
#include "support/RecordingPanelHost.h"

namespace gemfall::test {

namespace {

// Seconds the manual clock moves per frame, so a sweep of 3.0 seconds takes about 60 frames. Tests
// advance time only by running frames.
constexpr double kStep = 0.05;
constexpr double kSweep = 3.0;  // longer than either sweep of the shipped board
// Held as std::string so that the keys can be compared with native call arguments and joined into
// expected journal lines.
const std::string kMissionEnd(Advert::ADVERT_EVENT_MISSION_END);
const std::string kHideBanner(Advert::ADVERT_EVENT_HIDE_BANNER);

class GameLogicTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        static_cast<engine::ManualClock&>(scene.Clock()).SetStep(kStep);
        engine::SetDataDir(dir.Path());
        engine::KeyValueStore::SetDefault(std::make_shared<engine::KeyValueStore>(dir.Path() / "prefs.json"));
        engine::MainThreadQueue::Clear();
        UserData::SetInstance(nullptr);
        // The level table alone: tutorial boards an earlier test of this process left in the table would put a
        // lesson in front of every new record here, and the lesson's state would be what is saved.
        GameLevelInfo::Instance().Clear();
        JsonUtil::Instance().Load(DATA::GAME_LEVEL);

        backend->onCall = [this](const native_test::NativeCall& call) {
            if (call.name == "googlePlayGamesSetup" || call.name == "getGameConfig" ||
                call.name == "adsGetBannerHeight")
                return;
            journal.push_back("native " + call.name + Describe(call.args) + " | " + Snapshot());
            if (call.name == "adsShowAdvert" && answerAdverts)
                NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT), "1");
        };
        NativeCtrl::UseBackend(backend);
        native = engine::Node::Create("NativeCtrl", scene.Root())->AddComponent<NativeCtrl>();

        panels = std::make_unique<RecordingPanelHost>();
        panels->onOpen = [this](PanelName name) {
            journal.push_back("open " + std::string(ToString(name)) + " | " + Snapshot());
        };

        gameNode = engine::Instantiate(engine::Prefab::Load("Prefabs/Game"), scene.Root());
        bubbleRoot = gameNode->Find("BubbleRoot");
        game = gameNode->GetComponent<Game>();
        logic = gameNode->GetComponent<GameLogic>();
        input = gameNode->GetComponent<GameInput>();
        score = gameNode->GetComponent<GameScore>();
        hint = gameNode->GetComponent<GameHint>();
        scene.RunFrame();  // the board builds its slots
        journal.clear();
        backend->calls.clear();
    }
    void TearDown() override {
        panels.reset();
        hud.reset();
        engine::MainThreadQueue::Clear();
        NativeCtrl::UseBackend(nullptr);
        engine::KeyValueStore::SetDefault(nullptr);
        engine::SetDataDir({});
        UserData::SetInstance(nullptr);
        GameLevelInfo::Instance().Clear();
    }

    // Turns arguments into text for the journal: a space before the first, commas between the
    // rest, and nothing at all for an empty list. The arguments "board", 300 and true become "
    // board,300,true".
    static std::string Describe(const NativeArgs& args) {
        std::string out;
        for (const auto& a : args) {
            out += out.empty() ? " " : ",";
            if (const auto* s = std::get_if<std::string>(&a)) out += *s;
            if (const auto* i = std::get_if<std::int32_t>(&a)) out += std::to_string(*i);
            if (const auto* b = std::get_if<bool>(&a)) out += *b ? "true" : "false";
        }
        return out;
    }

    // The stored record, or none.
    std::optional<engine::Json> Stored() const {
        // Reads the raw stored text rather than the record in memory, so a test can tell a changed
        // record from a saved one.
        const auto text = engine::KeyValueStore::Default()->GetString(JsonUtil::USER_DATA_KEY);
        if (!text) return std::nullopt;
        return engine::ParseJson(*text, "userData");
    }
    // The state is stored as a number and is turned back into its name here. "nothing" means that
    // no record has been saved, which differs from a record in any state.
    std::string StoredState() const {
        const auto doc = Stored();
        return doc ? std::string(ToString(static_cast<UserState>(doc->at("state").get<int>()))) : "nothing";
    }
    // What the record holds in memory and in the store at this moment.
    std::string Snapshot() const {
        // Puts memory and store side by side. A best score raised to 300 but not yet saved reads
        // "highest 300, stored IN_GAME highest 100"; with an empty store the text ends at "stored
        // nothing".
        const auto doc = Stored();
        return "highest " + std::to_string(UserData::Instance().HighestScore()) + ", stored " + StoredState() +
               (doc ? " highest " + std::to_string(doc->at("highestScore").get<int>()) : "");
    }

    // The level as a played level leaves it: numbers on the score, saved after a move.
    void PlayedLevel(int level, int scoreNow, int target) {
        // Reaches the level by stepping up from the first one: level 3 takes two LevelUp calls,
        // level 1 takes none. Score and target are set afterwards so that they hold whatever the
        // steps did to them. The save makes IN_GAME the stored starting point, and clearing the
        // records last hides the preparation from the test. A highest score has to be set before
        // this call to be part of that save.
        score->ResetGameLevel();
        for (int l = 1; l < level; ++l) score->LevelUp();
        score->SetScore(scoreNow);
        score->SetTargetScore(target);
        UserData::Instance().SetState(UserState::IN_GAME);
        JsonUtil::Instance().Save(DATA::USER);
        journal.clear();
        backend->calls.clear();
    }

    int Pieces() const {
        int n = 0;
        for (const auto& slot : game->Slots()) n += slot->HasBubble();
        return n;
    }
    int VisiblePieces() const {
        int n = 0;
        // HasBubble is tested first, so GetBubble is not dereferenced on an empty slot. A piece
        // can be on the board and still be inactive, which is why this count is separate from
        // Pieces.
        for (const auto& slot : game->Slots()) n += slot->HasBubble() && slot->GetBubble()->ActiveSelf();
        return n;
    }
    // The board's colours as a save would write them.
    std::vector<BubbleInfo> BoardCells() const {
        // An empty slot yields a NONE cell instead of being skipped, so the list has one entry per
        // slot. Comparisons are sensitive to order: expected cells must be listed in slot order, x
        // running fastest within each y.
        std::vector<BubbleInfo> cells;
        for (const auto& slot : game->Slots())
            cells.push_back({slot->GetPiece() ? slot->GetPiece()->GetBubbleType() : BubbleType::NONE, slot->Coord()});
        return cells;
    }
    std::vector<BubbleInfo> StoredCells() const {
        // Decodes through UserData, so comparing the result with BoardCells also covers writing
        // and reading the cells. With no record the list is empty, which cannot equal a board's
        // list of cells.
        const auto text = engine::KeyValueStore::Default()->GetString(JsonUtil::USER_DATA_KEY);
        return text ? UserData::FromJson(*text)->SlotsInfo() : std::vector<BubbleInfo>{};
    }
    // Tolerates a destroyed panel host and then reports the panel as not open.
    bool IsOpen(PanelName name) const { return panels && panels->IsOpen(name); }
    int Calls(const std::string& name) const {
        int n = 0;
        for (const auto& c : backend->calls) n += c.name == name;
        return n;
    }
    // The whole argument list must be the one key, so a call with further arguments does not
    // count. PlayedLevel clears the calls, which limits the answer to the current case.
    bool AdvertAsked(const std::string& key) const {
        for (const auto& c : backend->calls)
            if (c.name == "adsShowAdvert" && c.args == NativeArgs{key}) return true;
        return false;
    }

    // Declared first and therefore destroyed last, after the members that may still refer to files
    // in it.
    testing_support::ScratchDir dir;
    std::shared_ptr<native_test::RecordingBackend> backend = std::make_shared<native_test::RecordingBackend>();
    // When false, an advert stays pending until the test calls AppAdvertShowResult itself.
    bool answerAdverts = true;
    // Entries read "what happened | snapshot"; a test that cares only about the event cuts the
    // text at " |".
    std::vector<std::string> journal;
    std::unique_ptr<RecordingHud> hud = std::make_unique<RecordingHud>();
    std::unique_ptr<RecordingPanelHost> panels;
    engine::Ref<NativeCtrl> native;
    engine::Ref<GameLogic> logic;
    engine::Ref<GameInput> input;
    engine::Ref<GameScore> score;
    engine::Ref<GameHint> hint;
};

TEST_F(GameLogicTest, ALevelIsPassedWhenTheScoreReachesTheTargetExactly) {
    struct Case {
        int score;
        bool passed;
    };
    // One below, exactly on and one above the target of 500, so an off-by-one in the comparison
    // would show.
    for (const Case c : {Case{499, false}, Case{500, true}, Case{501, true}}) {
        SCOPED_TRACE(c.score);
        PlayedLevel(1, c.score, 500);
        panels->Open(PanelName::PAUSE, {});
        logic->GameOver();
        EXPECT_FALSE(IsOpen(PanelName::PAUSE)) << "the pause panel is closed in case it is open";
        EXPECT_EQ(IsOpen(PanelName::FAIL), !c.passed);
        EXPECT_EQ(score->GameLevel(), c.passed ? 2 : 1);
        EXPECT_EQ(StoredState(), c.passed ? "IN_GAME" : "REVIVE");
        // Lets a passed level receive its advert answer and finish entering the next board, so
        // that nothing of this case is still running when the next one begins.
        scene.RunFor(kSweep);
        panels->Close(PanelName::FAIL);
    }
}

TEST_F(GameLogicTest, ThePassedLevelGoesOnOrOpensTheAwardPanelByLevelAndAwardCount) {
    struct Case {
        std::string config;
        int level;
        bool award;
    };
    // The panel opens when the level is greater than awardCount, and a missing count means 3. So
    // with an empty configuration level 3 goes on and 4 gets the award; with 5 the boundary lies
    // between levels 5 and 6. A configuration holding other keys only behaves like an empty one.
    const std::vector<Case> cases = {
        {"", 1, false},
        {"", 2, false},
        {"", 3, false},
        {"", 4, true},
        {"", 9, true},
        {R"({"enableGuide": false})", 3, false},
        {R"({"enableGuide": false})", 4, true},
        {R"({"awardCount": 5})", 5, false},
        {R"({"awardCount": 5})", 6, true},
        {R"({"awardCount": 1})", 1, false},
        {R"({"awardCount": 1})", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("config '" + c.config + "', level " + std::to_string(c.level));
        backend->stringAnswer = c.config;
        // A target of 0 makes the level passed whatever its number, leaving the award decision as
        // the only thing that varies.
        PlayedLevel(c.level, 100000, 0);
        logic->GameOver();
        EXPECT_EQ(IsOpen(PanelName::AWARD), c.award);
        // The two outcomes exclude each other: the mission-end advert is requested only on the way
        // straight to the next level.
        EXPECT_EQ(AdvertAsked(kMissionEnd), !c.award);
        if (c.award) {
            EXPECT_EQ(StoredState(), "AWARD") << "saved before the panel opens";
            EXPECT_EQ(score->GameLevel(), c.level) << "the panel's collect button moves on";
        } else {
            EXPECT_EQ(StoredState(), "IN_GAME");
            EXPECT_EQ(score->GameLevel(), c.level + 1);
            EXPECT_EQ(score->StartScore(), 100000);
            // From the second case on, the board of the previous case was still full before
            // GameOver, so this also shows that the old pieces are removed before the advert is
            // answered.
            EXPECT_EQ(Pieces(), 0) << "the new board waits for the advert";
            scene.RunFor(kSweep);
            EXPECT_EQ(Pieces(), 100);
            EXPECT_FALSE(input->CtrlIsLock());
        }
        panels->Close(PanelName::AWARD);
    }
}

TEST_F(GameLogicTest, ARemoteConfigurationThatCannotBeUsedFallsBackToThreeWithAWarning) {
    struct Case {
        std::string config;
        std::string problem;
    };
    // The entries fail at different depths: text that does not parse, JSON that is not an object,
    // and a count of the wrong type or range. Blanks alone count as broken JSON. 4294967296 is 2
    // to the power of 32, which would turn into 0 if it were cut to 32 bits, so it has to be
    // rejected before narrowing.
    const std::vector<Case> cases = {
        {"{awardCount: 5}", "not valid JSON"},
        {"   ", "not valid JSON"},
        {"[5]", "not an object"},
        {"5", "not an object"},
        {R"({"awardCount": 0})", "0 is not a positive integer"},
        {R"({"awardCount": -2})", "-2 is not a positive integer"},
        {R"({"awardCount": 2.5})", "2.5 is not a positive integer"},
        {R"({"awardCount": "5"})", "\"5\" is not a positive integer"},
        {R"({"awardCount": null})", "null is not a positive integer"},
        {R"({"awardCount": 4294967296})", "4294967296 is not a positive integer"},
    };
    for (const auto& c : cases) {
        // Both sides of the boundary are needed to prove that 3 is in use: a panel at level 4
        // alone would fit a count of 1 or 2 too.
        for (const int level : {3, 4}) {
            SCOPED_TRACE("config '" + c.config + "', level " + std::to_string(level));
            backend->stringAnswer = c.config;
            PlayedLevel(level, 100000, 0);
            // Created after the preparation, so the counts below cover this one GameOver. Each
            // problem must be reported once, not once per read.
            native_test::LogLines log;
            logic->GameOver();
            EXPECT_EQ(IsOpen(PanelName::AWARD), level == 4);
            EXPECT_EQ(log.Count(engine::log::Level::Warning, c.problem), 1);
            EXPECT_EQ(log.Count(engine::log::Level::Warning, "awardCount 3 is used"), 1);
            EXPECT_EQ(log.Count(engine::log::Level::Debug, "[GameLogic CheckAward] config:" + c.config), 1);
            scene.RunFor(kSweep);
            panels->Close(PanelName::AWARD);
        }
    }
}

TEST_F(GameLogicTest, ALostLevelRaisesTheHighestScoreSubmitsItSavesReviveThenOpensTheFailPanel) {
    struct Case {
        int highest;
        int score;
        int expected;
    };
    // The best score is the larger of the old best and the lost level's score: 100 and 300 give
    // 300, while 800 and 300 leave 800. The second case also shows that the best is submitted, not
    // the score just made.
    for (const Case c : {Case{100, 300, 300}, Case{800, 300, 800}}) {
        SCOPED_TRACE(c.highest);
        // Set before PlayedLevel, whose save puts the old best into the store; the first journal
        // entry depends on that value.
        UserData::Instance().SetHighestScore(c.highest);
        PlayedLevel(1, c.score, 500);
        const std::string id = native->LeaderBoardId();
        const std::string best = std::to_string(c.expected);
        logic->GameOver();
        // For a best of 100 and a score of 300, the submission sees 300 in memory but still 100
        // stored; by the time the panel opens, REVIVE and 300 are both saved. A player who quits
        // on the fail panel can therefore resume there. Comparing the whole journal also rules out
        // an advert or any other recorded step in between.
        EXPECT_EQ(journal, (std::vector<std::string>{
                               "native leaderboardsSubmitScore " + id + "," + best + " | highest " + best +
                                   ", stored IN_GAME highest " + std::to_string(c.highest),
                               "open FAIL | highest " + best + ", stored REVIVE highest " + best,
                           }));
        EXPECT_FALSE(native->leaderboardsSubmitScoreCallback) << "no result is awaited";
        panels->Close(PanelName::FAIL);
    }
}

TEST_F(GameLogicTest, AReviveKeepsTheLevelAndRestartsItFromItsStartScoreOnANewBoard) {
    PlayedLevel(3, 1300, 2325);
    // The level began at 1300 and was lost at 1900, short of 2325. The 600 points made in it are
    // what the revive has to give up.
    score->SetStartScore(1300);
    score->SetScore(1900);
    logic->GameOver();
    ASSERT_TRUE(IsOpen(PanelName::FAIL));
    hud->calls.clear();
    // Counted after GameOver, so the save made for the lost level is not part of the difference.
    const std::uint64_t saves = JsonUtil::Instance().UserSaveCount();

    logic->ReviveGame();
    EXPECT_EQ(score->GameLevel(), 3);
    EXPECT_EQ(score->Score(), 1300);
    // The target comes from the level table again, so the 2325 set by hand above does not have to
    // survive.
    EXPECT_EQ(score->TargetScore(), GameLevelInfo::Instance().GetGameLevelInfo(3));
    EXPECT_EQ(score->RewardScore(), score->reviveRewardScore);
    EXPECT_TRUE(UserData::Instance().IsReviveMode());
    EXPECT_EQ(UserData::Instance().ReviveCount(), 1);
    EXPECT_EQ(Pieces(), 100);
    // The revive itself, then its new board.
    EXPECT_EQ(JsonUtil::Instance().UserSaveCount(), saves + 2);
    EXPECT_EQ(StoredState(), "IN_GAME");
    EXPECT_TRUE(input->CtrlIsLock());
    scene.RunFor(kSweep);
    EXPECT_FALSE(input->CtrlIsLock());
    // The exact sequence matters, as the HUD resets the score before the new game's animation. The
    // list was cleared after GameOver, so it holds the revive's calls alone.
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"LockPauseBtn(false)", "ResetScore", "LockPauseBtn(false)",
                                                    "NewGameAni", "ShowVideoBtn"}));
}

// Items wait for a playable board: locked while it enters, unlocked once it has; leaving the game cancels a
// waiting hammer and locks them again.
TEST_F(GameLogicTest, ItemsAreUsableOnlyOnceTheBoardHasEnteredAndUntilTheGameIsLeft) {
    const auto items = gameNode->GetComponent<GameItem>();
    ASSERT_TRUE(items);
    // HUD animations finish by themselves, so only the board's own sweep has to be waited for.
    hud->instant = true;
    logic->NewGame(false);
    EXPECT_TRUE(items->IsLockItem()) << "the board is entering";
    scene.RunFor(kSweep);
    EXPECT_FALSE(items->IsLockItem());

    // The hammer keeps waiting for a target, so its task is detached rather than awaited. ExitGame
    // must then end that wait at once, before any frame runs.
    engine::Detach(items->UseItemHammer());
    ASSERT_TRUE(items->IsUsingItemHammer());
    logic->ExitGame();
    EXPECT_FALSE(items->IsUsingItemHammer());
    EXPECT_TRUE(items->IsLockItem());
    scene.RunFor(kSweep);
}

// The rule matters for a player who starts a new game and leaves without moving: nothing has been
// stored yet. The other ways to a new board store it as soon as it is laid.
TEST_F(GameLogicTest, OnlyTheFirstBoardAfterTheMainMenusStartWaitsForAMoveToBeSaved) {
    struct Case {
        const char* name;
        std::function<void()> lay;
        bool savedAtOnce;
    };
    const std::vector<Case> cases = {
        {"the main menu's start",
         [this] {
             score->ResetGameLevel();
             logic->NewGame(true);
         },
         false},
        {"the next level", [this] { logic->NextGame(); }, true},
        {"a revive", [this] { logic->ReviveGame(); }, true},
        {"a passed level that goes straight on",
         [this] {
             PlayedLevel(1, 600, 500);
             // PlayedLevel has just saved a record. Deleting it again means that whatever is found
             // later was written by the flow under test.
             engine::KeyValueStore::Default()->DeleteKey(JsonUtil::USER_DATA_KEY);
             logic->CheckAward();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::KeyValueStore::Default()->DeleteKey(JsonUtil::USER_DATA_KEY);
        // The record in memory goes too, so each case starts without leftovers in either place.
        UserData::SetInstance(nullptr);
        c.lay();
        scene.RunFrame();  // the advert's answer, for the level that goes straight on
        ASSERT_EQ(Pieces(), 100);
        ASSERT_TRUE(input->CtrlIsLock()) << "the board is still entering";
        if (c.savedAtOnce) {
            EXPECT_EQ(StoredState(), "IN_GAME");
            // The board is compared while it is still entering, which shows that the save holds
            // the final cells and does not depend on the animation.
            EXPECT_EQ(StoredCells(), BoardCells());
            continue;
        }
        scene.RunFor(kSweep);
        EXPECT_FALSE(input->CtrlIsLock());
        EXPECT_EQ(StoredState(), "nothing");
        // The board is random, so a playable group is looked up instead of assuming a coordinate.
        // The check for an empty result protects the front() calls below.
        const auto groups = hint->getValidGroups();
        ASSERT_FALSE(groups.empty());
        auto turn = input->TapSlot(groups.front().front());
        // A turn on a random board: as long as the longest sweep, and then some.
        scene.RunFor(2 * kSweep);
        ASSERT_TRUE(turn.IsDone());
        EXPECT_EQ(StoredState(), "IN_GAME") << "the first move saves";
    }
}

namespace {

// A saved game at level 5 with 4,200 points (3,300 at the level's start) becomes the record.
void UseSavedLevelFive(UserState state, const std::vector<BubbleInfo>& cells) {
    // Replaces the record in memory only. The store is left as it was, so a test can tell whether
    // continuing the game writes anything.
    auto record = std::make_unique<UserData>();
    record->SetState(state);
    record->SetGameLevel(5);
    record->SetScore(4200);
    record->SetStartScore(3300);
    record->SetSlotsInfoList(cells);
    UserData::SetInstance(std::move(record));
}

}  // namespace

TEST_F(GameLogicTest, ContinuingASaveResumesWhatItWasDoing) {
    // A saved board: two columns of colours in runs of three, the rest empty.
    std::vector<BubbleInfo> saved;
    // Column 0 holds colour 0 in rows 0 to 2, colour 1 in rows 3 to 5, colour 0 in rows 6 to 8 and
    // colour 1 in row 9; column 1 is the opposite. The runs of three leave moves to play, so the
    // continued level does not end at once. That makes 20 pieces.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            saved.push_back({x < 2 ? static_cast<BubbleType>((x + y / 3) % 2) : BubbleType::NONE, {x, y}});
    struct Case {
        UserState state;
        std::vector<BubbleInfo> cells;
        std::optional<PanelName> panel;
        int pieces;  // after the board has entered
    };
    // REVIVE and AWARD go back to their panel, and IN_GAME restores the saved cells or, if there
    // are none, lays a new board. GUIDE has to stay last: it saves IN_GAME and the store is not
    // cleared between cases, so a case after it would no longer find "nothing".
    const std::vector<Case> cases = {
        {UserState::REVIVE, {}, PanelName::FAIL, 0},   {UserState::AWARD, {}, PanelName::AWARD, 0},
        {UserState::IN_GAME, saved, std::nullopt, 20}, {UserState::IN_GAME, {}, std::nullopt, 100},
        {UserState::GUIDE, {}, std::nullopt, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.state)) + (c.cells.empty() ? ", no board" : ", a board"));
        // Clears the previous case's board and lock, so that the checks below see what
        // ContinueGame did.
        game->RemoveAllBubbles();
        input->SetCtrlIsLock(false);
        UseSavedLevelFive(c.state, c.cells);
        hud->calls.clear();

        logic->ContinueGame();
        EXPECT_EQ(score->GameLevel(), 5);
        EXPECT_EQ(score->Score(), 4200);
        EXPECT_EQ(score->StartScore(), 3300);
        if (c.panel) {
            EXPECT_TRUE(IsOpen(*c.panel));
            scene.RunFor(kSweep);
            EXPECT_EQ(Pieces(), 0) << "the panel waits over an empty board";
            EXPECT_FALSE(input->CtrlIsLock());
            panels->Close(*c.panel);
            continue;
        }
        if (!c.cells.empty()) {
            // The pieces are already in their saved places when ContinueGame returns; their
            // visibility is checked only after the sweep.
            EXPECT_EQ(BoardCells(), c.cells);
        }
        EXPECT_TRUE(input->CtrlIsLock()) << "locked while the board enters";
        EXPECT_FALSE(hint->IsHintRun());
        scene.RunFor(kSweep);
        EXPECT_EQ(Pieces(), c.pieces);
        EXPECT_EQ(VisiblePieces(), c.pieces);
        EXPECT_FALSE(input->CtrlIsLock());
        EXPECT_TRUE(hint->IsHintRun());
        ASSERT_FALSE(hud->calls.empty());
        EXPECT_EQ(hud->calls.back(), "ShowVideoBtn");
        // Only a new game after the tutorial check writes the state.
        EXPECT_EQ(StoredState(), c.state == UserState::GUIDE ? "IN_GAME" : "nothing");
    }
}

TEST_F(GameLogicTest, AContinuedBoardWithNoMoveLeftEndsTheLevelAsALastTapWould) {
    struct Case {
        const char* name;
        std::vector<BubbleInfo> cells;
    };
    std::vector<BubbleInfo> checkered;  // two columns of alternating colours: no group of three
    std::vector<BubbleInfo> empty;      // every slot saved empty
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Direct neighbours differ in x + y by one and so in colour: (0,0) is 0, while (1,0)
            // and (0,1) are 1. No two equal pieces touch, and there is no move.
            checkered.push_back({x < 2 ? static_cast<BubbleType>((x + y) % 2) : BubbleType::NONE, {x, y}});
            empty.push_back({BubbleType::NONE, {x, y}});
        }
    for (const Case& c : {Case{"pieces but no move", checkered}, Case{"no piece at all", empty}}) {
        SCOPED_TRACE(c.name);
        game->RemoveAllBubbles();
        UseSavedLevelFive(UserState::IN_GAME, c.cells);
        hud->calls.clear();
        int levelEnds = 0;
        // The handler captures this iteration's counter by reference, so each case has to install
        // its own.
        input->SetLevelEndHandler([&] { ++levelEnds; });

        logic->ContinueGame();
        // The extra ten seconds cover the reward run, which starts only after the board has
        // entered.
        scene.RunFor(kSweep + 10);
        EXPECT_EQ(levelEnds, 1);
        EXPECT_NE(std::find(hud->calls.begin(), hud->calls.end(), "ShowRewardScore"), hud->calls.end());
        EXPECT_EQ(Pieces(), 0) << "the reward run cleared the board";
    }
}

TEST_F(GameLogicTest, LeavingAGameWaitsForBothExitClipsThenClearsHidesTheBannerAndAwaitsTheMainMenu) {
    struct Case {
        const char* name;
        bool signedInToday;
        std::string last;
    };
    const std::vector<Case> cases = {
        {"a sign-in is due", false, "open SIGN_IN"},
        {"signed in today", true, "native openRating true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A time of 0 makes a sign-in due; the current time counts as signed in today. This alone
        // decides the last step of the exit.
        UserData::Instance().SetLastSignInTime(c.signedInToday ? engine::WallClock::NowUtcFileTime() : 0);
        hud->instant = true;
        logic->NewGame(false);
        scene.RunFor(kSweep);
        panels->Open(PanelName::IN_GAME, {});
        // From here each stage waits for the test: the HUD clip for CompleteNext, panel openings
        // for FinishOpenings and the advert for its answer. They are switched off only after the
        // board is laid and the in-game panel is open, since those should finish unaided.
        hud->instant = false;
        panels->instant = false;
        answerAdverts = false;
        // Ensures that a hint is running, so that the check after ExitGame shows it being stopped.
        hint->HintStart();
        journal.clear();
        hud->calls.clear();

        logic->ExitGame();
        EXPECT_TRUE(input->CtrlIsLock());
        EXPECT_FALSE(hint->IsHintRun());
        EXPECT_EQ(hud->calls, std::vector<std::string>{"GameExitAni"});
        // Ends one of the two clips only. If the flow waited for the board alone, pieces would
        // disappear and the journal would fill here.
        scene.RunFor(kSweep);
        EXPECT_EQ(Pieces(), 100) << "the board's sweep is over, the HUD's clip is not";
        EXPECT_TRUE(journal.empty());

        // The second clip ends, and within this call the board is cleared, the in-game panel
        // closed and the banner advert requested. The main menu is not opened until that request
        // is answered.
        hud->CompleteNext();
        EXPECT_EQ(Pieces(), 0);
        EXPECT_FALSE(IsOpen(PanelName::IN_GAME));
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0].substr(0, journal[0].find(" |")), "native adsShowAdvert " + kHideBanner);

        native->AppAdvertShowResult("1");
        ASSERT_EQ(journal.size(), 2u);
        EXPECT_EQ(journal[1].substr(0, journal[1].find(" |")), "open MAIN");
        EXPECT_EQ(journal.size(), 2u) << "nothing follows until the menu reports ready";
        panels->FinishOpenings();
        ASSERT_EQ(journal.size(), 3u);
        EXPECT_EQ(journal[2].substr(0, journal[2].find(" |")), c.last);
        EXPECT_TRUE(input->CtrlIsLock()) << "input stays locked until the next board has entered";

        // Closes both panels whichever case ran, then restores the automatic answers that the next
        // case's set-up needs.
        panels->Close(PanelName::MAIN);
        panels->Close(PanelName::SIGN_IN);
        panels->instant = true;
        answerAdverts = true;
    }
}

TEST_F(GameLogicTest, ATapThatEndsTheLevelHandsOverToTheFlowsDecision) {
    struct Case {
        int target;
        bool passed;
    };
    // The recording HUD adds no points itself, so the test credits the reward when the HUD is
    // asked to add it. Without this the reward would not count towards the target.
    hud->onAddRewardScore = [this] { score->SetScore(score->Score() + score->RewardScore()); };
    // A target of 100000 is out of reach for three pieces and the reward, while 500 is met, so the
    // same tap leads to both outcomes.
    for (const Case c : {Case{100000, false}, Case{500, true}}) {
        SCOPED_TRACE(c.target);
        score->ResetGameLevel();
        std::vector<std::string> rows(9, "..........");
        // The last string is the bottom row, y = 0, which is why the tap at (0,0) hits the group.
        // Its three pieces are all there is, so removing them leaves no move and ends the level.
        rows.push_back("BBB.......");
        Lay(rows);
        // The pieces are made active by hand, because this board is laid directly and does not go
        // through the entrance sweep.
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
        score->SetTargetScore(c.target);
        JsonUtil::Instance().Save(DATA::USER);

        auto turn = input->TapSlot(game->GetSlotByCoord({0, 0}));
        scene.RunFor(2 * kSweep);
        ASSERT_TRUE(turn.IsDone());
        EXPECT_EQ(IsOpen(PanelName::FAIL), !c.passed);
        EXPECT_EQ(score->GameLevel(), c.passed ? 2 : 1);
        EXPECT_EQ(StoredState(), c.passed ? "IN_GAME" : "REVIVE");
        // A passed level has its next board laid and entered within the wait; a lost one stays
        // empty under the fail panel.
        EXPECT_EQ(Pieces(), c.passed ? 100 : 0);
        panels->Close(PanelName::FAIL);
    }
}

TEST_F(GameLogicTest, WithoutTheHudAndThePanelHostTheFlowsWarnAndGoOn) {
    // Both hosts are destroyed after the game node was set up, so the flow has to notice their
    // absence at the time of use.
    hud.reset();
    panels.reset();
    native_test::LogLines log;

    logic->NewGame(false);
    EXPECT_EQ(Pieces(), 100);
    scene.RunFor(kSweep);
    EXPECT_FALSE(input->CtrlIsLock());

    PlayedLevel(1, 10, 500);
    logic->GameOver();
    EXPECT_EQ(StoredState(), "REVIVE");
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "no panel host to open FAIL"), 1);

    // With today's sign-in done, the exit ends in a native rating call, which can be observed
    // without any panel host.
    UserData::Instance().SetLastSignInTime(engine::WallClock::NowUtcFileTime());
    logic->ExitGame();
    // With no HUD there is no second clip to wait for, so the board's sweep alone completes the
    // exit.
    scene.RunFor(kSweep);
    EXPECT_EQ(Pieces(), 0);
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "no panel host to open MAIN"), 1);
    // The rating request follows the main menu step, so finding it shows that the exit did not
    // stall on a menu that could not open.
    EXPECT_EQ(Calls("openRating"), 1);
}

}  // namespace
}  // namespace gemfall::test
