#include "board/GameAni.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../board/BoardTestSupport.h"
#include "anim/AniComponent.h"
#include "platform/content/Instantiate.h"
#include "platform/time/Time.h"
#include "platform/timeline/Director.h"
#include "platform/tween/TweenManager.h"
#include "services/GameUtils.h"

namespace gemfall::test {
namespace {

using Coords = std::vector<SlotCoord>;

constexpr double kFrame = 1.0 / 30.0;
// The authored length of one of the piece's timelines, as the game reads it.
double PieceClip(const char* name) {
    const auto player = engine::Prefab::Load("Prefabs/Bubble")->Root()->GetComponent<AniComponent>();
    return player ? static_cast<double>(player->GetDuration(name)) : 0.0;
}

std::string Show(const Coords& coords) {
    std::string s;
    for (const auto& c : coords) s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return s;
}

class GameAniTest : public BoardFixture {
protected:
    // MakeBoard destroys the node of an earlier board, and the old sweep component goes with it.
    // Tests that loop over cases call this once per case and must not use a reference from the
    // case before.
    GameAni& MakeSweep(int columns, int rows) {
        MakeBoard(columns, rows);
        ani = gameNode->AddComponent<GameAni>();
        return *ani;
    }
    // The time scale is global to the engine, so the factor of 2 set by the exit test would carry
    // over into later tests without this reset.
    void TearDown() override { engine::Time::SetTimeScale(1); }

    // Keeps the order of the slots within each wave, so comparisons also fix the order in which
    // the sweep reaches them, not just which slots share a wave.
    std::vector<Coords> WaveCoords(const GameAni::Sweep& sweep) const {
        std::vector<Coords> waves;
        for (const auto& wave : sweep.waves) {
            Coords coords;
            for (const auto& slot : wave.slots) coords.push_back(slot->Coord());
            waves.push_back(coords);
        }
        return waves;
    }

    // New pieces are laid hidden, waiting for a sweep.
    void ShowAll() const {
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
    }

    struct Reveal {
        double at = 0;     // seconds after the sweep's call
        std::string clip;  // what its player was playing then
    };
    // Runs `seconds` of frames and notes, per occupied slot, when its piece
    // was first seen active.
    std::map<std::pair<int, int>, Reveal> RevealTimes(double from, double seconds) {
        std::map<std::pair<int, int>, Reveal> seen;
        const double end = engine::Time::GameTime() + seconds;
        while (engine::Time::GameTime() < end) {
            scene.RunFrame();
            for (const auto& slot : game->Slots()) {
                const auto node = slot->GetBubble();
                const auto key = std::pair{slot->Coord().x, slot->Coord().y};
                // A recorded key is left alone, so the earliest frame wins. Pieces that were
                // active before the first frame would be recorded too, which is why the caller
                // first checks that they are hidden.
                if (!node || !node->ActiveSelf() || seen.contains(key)) continue;
                const auto director = node->GetComponent<engine::Director>();
                const auto asset = director ? director->Asset() : nullptr;
                // An empty name stands for no player or no clip, which keeps a piece that appears
                // without a clip distinct from one that never appears.
                seen[key] = {engine::Time::GameTime() - from, asset ? asset->Name() : ""};
            }
        }
        return seen;
    }

    engine::Ref<GameAni> ani;
};

// One direction's full plan. There is one start per wave, and the end lies one more gap after the
// last start: two rows swept up give 0 + 0.5 + 0.1 = 0.6.
struct DirCase {
    Dir dir;
    std::vector<Coords> waves;
    std::vector<float> starts;
    float end;
};

// A 3 x 2 board with the default gaps (0.5 falling to 0.1).
const std::vector<DirCase> kThreeByTwo = {
    {Dir::UP, {{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}}, {0, 0.5f}, 0.6f},
    {Dir::DOWN, {{{0, 1}, {1, 1}, {2, 1}}, {{0, 0}, {1, 0}, {2, 0}}}, {0, 0.5f}, 0.6f},
    {Dir::LEFT, {{{2, 0}, {2, 1}}, {{1, 0}, {1, 1}}, {{0, 0}, {0, 1}}}, {0, 0.5f, 0.8f}, 0.9f},
    {Dir::RIGHT, {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{2, 0}, {2, 1}}}, {0, 0.5f, 0.8f}, 0.9f},
    // Diagonals: n = 4 for four waves, so the gaps fall by 0.1 and the end gap is 0.2, not the minimum.
    {Dir::UP_RIGHT, {{{0, 0}}, {{1, 0}, {0, 1}}, {{2, 0}, {1, 1}}, {{2, 1}}}, {0, 0.5f, 0.9f, 1.2f}, 1.4f},
    {Dir::UP_LEFT, {{{2, 0}}, {{1, 0}, {2, 1}}, {{0, 0}, {1, 1}}, {{0, 1}}}, {0, 0.5f, 0.9f, 1.2f}, 1.4f},
    {Dir::DOWN_LEFT, {{{2, 1}}, {{1, 1}, {2, 0}}, {{0, 1}, {1, 0}}, {{0, 0}}}, {0, 0.5f, 0.9f, 1.2f}, 1.4f},
    {Dir::DOWN_RIGHT, {{{0, 1}}, {{1, 1}, {0, 0}}, {{2, 1}, {1, 0}}, {{2, 0}}}, {0, 0.5f, 0.9f, 1.2f}, 1.4f},
    // Centre column 1, centre rows 1 then 0; M = 3 gives n = 1.
    {Dir::CENTER, {{{1, 1}, {1, 0}}, {{2, 1}, {0, 1}, {2, 0}, {0, 0}}}, {0, 0.5f}, 0.6f},
};

TEST_F(GameAniTest, PlansEachDirectionsWavesAndStartTimesOnASmallBoard) {
    MakeSweep(3, 2);
    for (const auto& c : kThreeByTwo) {
        SCOPED_TRACE(static_cast<int>(c.dir));
        const auto sweep = ani->PlanSweep(*game, c.dir);
        const auto waves = WaveCoords(sweep);
        // This has to stop the test on a mismatch, because the loop uses the planned wave count to
        // index the expected waves and starts.
        ASSERT_EQ(waves.size(), c.waves.size());
        for (size_t i = 0; i < waves.size(); ++i) {
            EXPECT_EQ(waves[i], c.waves[i]) << "wave " << i << ": " << Show(waves[i]);
            EXPECT_NEAR(sweep.waves[i].start, c.starts[i], 1e-5) << "wave " << i;
        }
        EXPECT_NEAR(sweep.end, c.end, 1e-5);
    }
}

TEST_F(GameAniTest, GapsFallByTheStepCountAndAreNotClampedAtTheMinimum) {
    struct Case {
        const char* name;
        int columns, rows;
        Dir dir;
        std::vector<float> gaps;  // between successive starts, then from the last start to the end
    } const cases[] = {
        {"one row up: a single wave, the end one full gap later", 4, 1, Dir::UP, {0.5f}},
        {"five rows up: down to the minimum after the last wave", 3, 5, Dir::UP, {0.5f, 0.4f, 0.3f, 0.2f, 0.1f}},
        {"centre of 10 x 10: nine waves on n = 4, going negative",
         10,
         10,
         Dir::CENTER,
         {0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f, -0.1f, -0.2f, -0.3f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSweep(c.columns, c.rows);
        const auto sweep = ani->PlanSweep(*game, c.dir);
        ASSERT_EQ(sweep.waves.size(), c.gaps.size());
        for (size_t i = 0; i < c.gaps.size(); ++i) {
            const float next = i + 1 < sweep.waves.size() ? sweep.waves[i + 1].start : sweep.end;
            EXPECT_NEAR(next - sweep.waves[i].start, c.gaps[i], 1e-5) << "gap " << i;
        }
    }
}

// Ten columns and ten rows have no single middle cell, so columns 4 and 5 and rows 4 and 5 form
// the first wave. The corners lie 4 + 4 = 8 steps out, which makes nine waves.
TEST_F(GameAniTest, CentreOfAnEvenBoardStartsFromItsFourMiddleSlotsAndCoversTheBoardOnce) {
    MakeSweep(10, 10);
    const auto waves = WaveCoords(ani->PlanSweep(*game, Dir::CENTER));
    ASSERT_FALSE(waves.empty());
    EXPECT_EQ(waves[0], (Coords{{5, 5}, {5, 4}, {4, 5}, {4, 4}}));
    // One counter per cell, indexed x + 10 * y. All ones at the end means that no slot is skipped
    // or visited twice.
    std::vector<int> count(100, 0);
    for (size_t i = 0; i < waves.size(); ++i)
        for (const auto& c : waves[i]) {
            ++count[static_cast<size_t>(c.x + c.y * 10)];
            // Four-neighbour spread: wave k is the ring k steps from the block.
            const int dx = c.x < 4 ? 4 - c.x : (c.x > 5 ? c.x - 5 : 0);
            // For (9, 2), dx is 9 - 5 = 4 and dy is 4 - 2 = 2, so the slot belongs to wave 6.
            // Inside the block both are 0.
            const int dy = c.y < 4 ? 4 - c.y : (c.y > 5 ? c.y - 5 : 0);
            EXPECT_EQ(dx + dy, static_cast<int>(i)) << Show({c});
        }
    EXPECT_EQ(count, std::vector<int>(100, 1));
}

// Three rows give n = 2 and a step of (0.2 - 0.3) / 2 = -0.05, so the gaps grow: 0.2, 0.25, 0.3.
// Their running sums are the expected 0.2, 0.45 and 0.75.
TEST_F(GameAniTest, ChangedGapFieldsDriveThePlan) {
    MakeSweep(1, 3);
    ani->enterAniFadeInTimeGap = 0.2f;
    ani->enterAniFadeInTimeGapMin = 0.3f;  // a rising gap is allowed too
    const auto sweep = ani->PlanSweep(*game, Dir::DOWN);
    ASSERT_EQ(sweep.waves.size(), 3u);
    EXPECT_NEAR(sweep.waves[1].start, 0.2f, 1e-5);
    EXPECT_NEAR(sweep.waves[2].start, 0.45f, 1e-5);
    EXPECT_NEAR(sweep.end, 0.75f, 1e-5);
}

TEST_F(GameAniTest, NoDirectionPlansNothing) {
    MakeSweep(3, 2);
    EXPECT_TRUE(ani->PlanSweep(*game, Dir::NONE).waves.empty());
    // A value outside the named directions must plan nothing as well, rather than fall into one of
    // the sweeps.
    EXPECT_TRUE(ani->PlanSweep(*game, static_cast<Dir>(42)).waves.empty());
}

// Every piece appears at its wave's start, playing the enter clip; the empty
// slot (0, 0), which starts the corner sweeps, still carries its wave on.
TEST_F(GameAniTest, EnterRevealsEachPieceAtItsWavesStartWithTheEnterClip) {
    for (const auto& c : kThreeByTwo) {
        SCOPED_TRACE(static_cast<int>(c.dir));
        MakeSweep(3, 2);
        Lay({"GBO", ".RP"});
        const double from = engine::Time::GameTime();
        ani->EnterFadeIn(c.dir, nullptr);
        for (const auto& slot : game->Slots()) {
            if (slot->HasBubble()) {
                EXPECT_FALSE(slot->GetBubble()->ActiveSelf()) << "not hidden";
            }
        }

        const auto seen = RevealTimes(from, static_cast<double>(c.starts.back()) + 3 * kFrame);
        EXPECT_EQ(seen.size(), 5u);
        for (size_t i = 0; i < c.waves.size(); ++i) {
            const auto start = static_cast<double>(c.starts[i]);
            for (const auto& at : c.waves[i]) {
                if (!SlotAt(at.x, at.y).HasBubble()) continue;
                const auto it = seen.find({at.x, at.y});
                ASSERT_NE(it, seen.end()) << Show({at});
                EXPECT_GE(it->second.at, start - 1e-6) << Show({at});
                EXPECT_LE(it->second.at, start + 2 * kFrame) << Show({at});
                EXPECT_EQ(it->second.clip, GameAni::ENTER_CLIP) << Show({at});
            }
        }
    }
}

TEST_F(GameAniTest, EnterCallsBackOnceWhenTheLastWavesClipHasEnded) {
    struct Case {
        const char* name;
        int columns, rows;
        Dir dir;
        double at;  // the sweep's end plus the enter clip
    } const cases[] = {
        {"one row up", 4, 1, Dir::UP, 0.5 + PieceClip("BubbleEnterFadeIn")},
        {"corner of 3 x 2", 3, 2, Dir::UP_RIGHT, 1.4 + PieceClip("BubbleEnterFadeIn")},
        {"centre of 10 x 10", 10, 10, Dir::CENTER, 0.9 + PieceClip("BubbleEnterFadeIn")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSweep(c.columns, c.rows);
        game->GenBubbles();
        const double from = engine::Time::GameTime();
        int calls = 0;
        std::optional<double> calledAt;
        ani->EnterFadeIn(c.dir, [&](const engine::Error& err, int res) {
            ++calls;
            calledAt = engine::Time::GameTime() - from;
            EXPECT_FALSE(err);
            EXPECT_EQ(res, 0);
        });
        scene.RunFor(c.at + 1.0);
        EXPECT_EQ(calls, 1);
        ASSERT_TRUE(calledAt);
        EXPECT_GE(*calledAt, c.at - 1e-6);
        EXPECT_LE(*calledAt, c.at + 2 * kFrame);
        for (const auto& slot : game->Slots()) EXPECT_TRUE(slot->GetBubble()->ActiveSelf());
    }
}

TEST_F(GameAniTest, EnterWithNoDirectionLeavesThePiecesAndCallsBackAtOnce) {
    MakeSweep(3, 2);
    game->GenBubbles();
    ShowAll();
    // One piece is hidden by hand so that either kind of change would show: hiding the pieces
    // would alter (0, 0), and revealing them would alter (1, 1).
    SlotAt(1, 1).GetBubble()->SetActive(false);
    const auto playing = engine::TweenManager::Current().PlayingCount();
    int calls = 0;
    ani->EnterFadeIn(Dir::NONE, [&](const engine::Error& err, int res) {
        ++calls;
        EXPECT_FALSE(err);
        EXPECT_EQ(res, 0);
    });
    // Checked before any frame runs, so the callback has to come from within the call itself.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine::TweenManager::Current().PlayingCount(), playing);
    scene.RunFor(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(SlotAt(0, 0).GetBubble()->ActiveSelf());
    EXPECT_FALSE(SlotAt(1, 1).GetBubble()->ActiveSelf());
}

TEST_F(GameAniTest, EnterReportsAMisconfiguredBoardOnceWithoutHidingAnything) {
    struct Case {
        const char* name;
        bool withGame;
    } const cases[] = {{"no Game beside it", false}, {"a piece template without a player", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSweep(2, 2);
        game->GenBubbles();
        ShowAll();
        // The first case moves the subject to a node of its own that has no Game. The second keeps
        // the board and swaps only its template, for a prefab that has a name and no components.
        engine::Ref<GameAni> subject = ani;
        if (c.withGame)
            game->templateBubble = engine::Prefab::FromText(R"({"name": "Bare"})", "bare");
        else
            subject = engine::Node::Create("Lonely", scene.Root())->AddComponent<GameAni>();
        int calls = 0;
        subject->EnterFadeIn(Dir::UP, [&](const engine::Error& err, int res) {
            ++calls;
            EXPECT_TRUE(err);
            EXPECT_EQ(res, SYSTEM_ERROR);
        });
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(SlotAt(0, 0).GetBubble()->ActiveSelf());
        scene.RunFor(2);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(subject->ExitFadeOut(Dir::UP).IsFailed());
    }
}

TEST_F(GameAniTest, EnterIsReachableThroughTheTaskAdapter) {
    MakeSweep(2, 1);
    game->GenBubbles();
    auto task = GameUtils::Taskify(engine::TypeOf<GameAni>(), "EnterFadeIn", ani, {Dir::RIGHT});
    EXPECT_TRUE(task.IsPending());
    scene.RunFor(0.5 + 0.1 + PieceClip("BubbleEnterFadeIn") + 3 * kFrame);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 0);
}

TEST_F(GameAniTest, DestroyingTheBoardDuringTheEnterAbandonsItsFlow) {
    MakeSweep(3, 2);
    game->GenBubbles();
    auto task = GameUtils::Taskify(engine::TypeOf<GameAni>(), "EnterFadeIn", ani, {Dir::UP});
    // At 0.2 s the second wave, due at 0.5 s, has not started, so the board goes away in the
    // middle of the flow.
    scene.RunFor(0.2);
    engine::Node::DestroyImmediate(gameNode);
    scene.RunFor(2);
    EXPECT_TRUE(task.IsAbandoned());
}

// Three columns to the right: starts 0, 0.5, 0.8, end 0.9, plus the exit clip.
TEST_F(GameAniTest, ExitShowsAndPlaysEachWaveAndCompletesAfterTheSweepInRealTime) {
    MakeSweep(3, 1);
    game->GenBubbles();
    ShowAll();
    SlotAt(2, 0).GetBubble()->SetActive(false);
    engine::Time::SetTimeScale(2);  // the waves run on game time, the wait on real time
    const double from = engine::Time::RealTime();
    auto task = ani->ExitFadeOut(Dir::RIGHT);
    const double end = 0.9 + PieceClip("BubbleExitFadeOut");
    std::optional<std::string> lastClip;  // the hidden piece's clip when it comes back
    while (task.IsPending() && engine::Time::RealTime() - from < end + 1) {
        scene.RunFrame();
        const auto node = SlotAt(2, 0).GetBubble();
        if (node->ActiveSelf() && !lastClip) {
            const auto asset = node->GetComponent<engine::Director>()->Asset();
            lastClip = asset ? asset->Name() : "";
        }
        for (int x = 0; x < 2; ++x) {
            const auto asset = SlotAt(x, 0).GetBubble()->GetComponent<engine::Director>()->Asset();
            if (asset) {
                EXPECT_EQ(asset->Name(), GameAni::EXIT_CLIP);
            }
        }
    }
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(task.IsFailed());
    const double took = engine::Time::RealTime() - from;
    EXPECT_GE(took, end - 1e-6);
    EXPECT_LE(took, end + 2 * kFrame);
    EXPECT_EQ(lastClip, std::optional<std::string>(GameAni::EXIT_CLIP));
}

TEST_F(GameAniTest, ExitWithNoDirectionCompletesAtOnce) {
    MakeSweep(2, 2);
    game->GenBubbles();
    auto task = ani->ExitFadeOut(Dir::NONE);
    EXPECT_TRUE(task.IsDone());
    EXPECT_FALSE(task.IsFailed());
}

// An emptied board (a lost level's, after its reward run) has nothing to sweep: waiting for the sweep's
// length would only show the bare backing.
TEST_F(GameAniTest, ExitOfAnEmptyBoardCompletesAtOnceAndOfOneLastPieceAfterItsClip) {
    MakeSweep(3, 3);
    game->RemoveAllBubbles();
    EXPECT_TRUE(ani->ExitFadeOut(Dir::UP_RIGHT).IsDone());

    game->GenBubbles();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            if (x + y > 0) SlotAt(x, y).SetBubble(nullptr);
    auto task = ani->ExitFadeOut(Dir::UP_RIGHT);
    EXPECT_TRUE(task.IsPending()) << "one piece left still plays its exit";
    scene.RunFor(2);
    EXPECT_TRUE(task.IsDone());
}

TEST_F(GameAniTest, HideAllBubbleDeactivatesPiecesButKeepsThemInTheirSlots) {
    MakeSweep(2, 2);
    Lay({"G.", "BR"});
    const auto piece = SlotAt(1, 0).GetBubble();
    ani->HideAllBubble();
    EXPECT_FALSE(piece->ActiveSelf());
    // Hiding changes only the active flag. The slot has to keep the same node, or a later sweep
    // would have nothing to show.
    EXPECT_EQ(SlotAt(1, 0).GetBubble(), piece);
    EXPECT_FALSE(SlotAt(1, 1).HasBubble());
}

TEST_F(GameAniTest, ThePrefabCarriesTheSweepWithQuickGaps) {
    const auto node = engine::Instantiate(engine::Prefab::Load("Prefabs/Game"), scene.Root());
    const auto prefabAni = node->GetComponent<GameAni>();
    ASSERT_TRUE(prefabAni);
    // A first gap above the minimum makes the waves quicken. The exact values are left to the
    // prefab.
    EXPECT_GT(prefabAni->enterAniFadeInTimeGap, prefabAni->enterAniFadeInTimeGapMin);
    EXPECT_GT(prefabAni->enterAniFadeInTimeGapMin, 0);
}

}  // namespace
}  // namespace gemfall::test
