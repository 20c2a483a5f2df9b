// Removal: the hanging marks, the ring-by-ring ripple and its wait under the
// time scale, the one-piece removal, and the end-of-level reward removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "support/RecordingHud.h"
#include "anim/AniComponent.h"
#include "board/GameEliminate.h"
#include "piece/Bubble.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/time/Time.h"
#include "services/SoundManager.h"

namespace gemfall::test {
namespace {

constexpr double kStep = 0.05;  // real seconds per frame
constexpr double kEps = 1e-6;
// The name under which a piece's player files the end callback of its elimination clip, which is
// how ClipStarted recognises a clip that has begun.
constexpr const char* kEliminateClip = "BubbleEliminateFrag";

// Replaces the real sound output with a recorder and coarsens the clock, so that a test can count
// sounds and tell game time from real time.
class GameEliminateTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The base fixture steps by 1/30 s. With 0.05 s, the 0.2 s between two rings is four whole
        // frames, so a tolerance of one frame is enough.
        static_cast<engine::ManualClock&>(scene.Clock()).SetStep(kStep);
        // Installed before the audio sources and the SoundManager are created, so that the sounds
        // of a removal reach the recorder.
        engine::Audio::SetBackend(audio);
        soundNode = engine::Node::Create("Sound", scene.Root());
        soundNode->AddComponent<engine::AudioSource>();
        soundNode->AddComponent<engine::AudioSource>();
        soundNode->AddComponent<SoundManager>();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        // The scene is a fixture member and outlives this method, so the audio sources are
        // destroyed here, while the backend is still installed.
        engine::Node::DestroyImmediate(soundNode);
        engine::Audio::SetBackend(nullptr);
    }

    GameEliminate& Board(int columns, int rows, const std::vector<std::string>& topFirst) {
        MakeBoard(columns, rows);
        eliminate = gameNode->AddComponent<GameEliminate>();
        Lay(topFirst);
        // Laid pieces wait hidden for the enter sweep; these tests skip it.
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
        // Drops whatever building the board may have requested, so that later counts cover only
        // the removal under test.
        audio->ClearRequests();
        return *eliminate;
    }

    // Counts requests rather than finished sounds, so the result can be checked right after the
    // call, before any frame runs.
    int EliminateSounds() const {
        const auto& r = audio->Requests();
        return static_cast<int>(std::count_if(r.begin(), r.end(), [](const engine::NullAudioBackend::Request& q) {
            return q.op == engine::NullAudioBackend::Op::PlayEffect && q.clip == "xiaochu";
        }));
    }

    // The piece's clip has begun once the player holds its end callback, or the node is gone.
    static bool ClipStarted(const engine::Ref<engine::Node>& node) {
        // The clip takes its node with it when it ends, so a missing node must count as started.
        // Otherwise a clip that ended between two checks would look as if it had never begun.
        if (!node) return true;
        const auto player = node->GetComponent<AniComponent>();
        return player && player->finishCallbackMap.contains(kEliminateClip);
    }

    std::vector<SlotCoord> StateMap(BubbleState state) const {
        std::vector<SlotCoord> out;
        for (const auto& slot : game->Slots())
            if (slot->GetPiece() && slot->GetPiece()->State() == state) out.push_back(slot->Coord());
        return out;
    }

    std::shared_ptr<engine::NullAudioBackend> audio = std::make_shared<engine::NullAudioBackend>();
    engine::Ref<engine::Node> soundNode;
    engine::Ref<GameEliminate> eliminate;
};

// Piece states drawn like the board, top row first: N normal, H hang, D drop, I hint, '.' empty.
std::vector<std::string> DrawStates(const Game& game) {
    std::vector<std::string> rows;
    // Slot row 0 is the bottom one, so the rows are walked downwards to match the strings given to
    // Lay.
    for (int y = game.yCount - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < game.xCount; ++x) {
            const auto& piece = game.GetSlotByCoord({x, y})->GetPiece();
            if (!piece) {
                row += '.';
                continue;
            }
            switch (piece->State()) {
                case BubbleState::NORMAL:
                    row += 'N';
                    break;
                case BubbleState::HANG:
                    row += 'H';
                    break;
                case BubbleState::DROP:
                    row += 'D';
                    break;
                case BubbleState::HINT:
                    row += 'I';
                    break;
                default:
                    // Other states, such as ELIMINATE, become a character that no expected board
                    // contains, so they fail the comparison.
                    row += '?';
                    break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

struct StateAt {
    SlotCoord at;
    BubbleState state;
};

struct HangCase {
    std::string name;
    std::vector<std::string> board;
    std::vector<SlotCoord> group;
    std::vector<StateAt> states;
    std::vector<std::string> expected;  // states after marking, top row first
};

// Members keep their state, and only NORMAL pieces change. In the second case column 0 has members
// in rows 1 and 3: row 2 between them hangs, while row 0 below stays normal. Column 1 starts at
// row 2, and the piece above it keeps its HINT.
TEST_F(GameEliminateTest, MarksNormalPiecesFromEachColumnsLowestMemberUp) {
    const std::vector<HangCase> cases = {
        {"the column above the group hangs, a dropping piece beside it is kept",
         {"..B..", "..BB.", "..B..", "..B..", "..B.."},
         {{2, 0}, {2, 1}},
         {{{3, 3}, BubbleState::DROP}},
         {"..H..", "..HD.", "..H..", "..N..", "..N.."}},
        {"a non-member between members hangs; pieces below the lowest member and other columns do not",
         {"BBB", "BBB", "BBB", "BBB"},
         {{0, 1}, {0, 3}, {1, 2}},
         {{{1, 3}, BubbleState::HINT}},
         {"NIN", "HNN", "NNN", "NNN"}},
        {"holes in the column are skipped", {"B.", ".B", "B.", "BB"}, {{0, 0}}, {}, {"H.", ".N", "H.", "NN"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board(static_cast<int>(c.board[0].size()), static_cast<int>(c.board.size()), c.board);
        // Set after laying and before marking, so that the drawing shows whether these states
        // survive the marking.
        for (const auto& s : c.states) PieceAt(s.at.x, s.at.y)->UpdateBubbleState(s.state);
        std::vector<BubbleSlotPtr> group;
        for (const auto& at : c.group) group.push_back(game->GetSlotByCoord(at));
        eliminate->MarkHangingBubble(group);
        EXPECT_EQ(DrawStates(*game), c.expected);
    }
}

// The expected time is 0.2 s per ring divided by the time scale, because one end gap follows the
// gaps between the rings. Three rings take 3 * 0.2 = 0.6 s, or 0.3 s at scale 2.
struct RippleCase {
    std::string name;
    std::vector<std::string> board;  // top row first
    SlotCoord start;
    std::vector<SlotCoord> members;  // empty: every piece of the row
    float timeScale;
    std::vector<std::vector<SlotCoord>> rings;
    double realSecondsToComplete;
};

TEST_F(GameEliminateTest, RipplesRingByRingAndCompletesAfterTheScaledWait) {
    const std::vector<RippleCase> cases = {
        {"line of five tapped in the middle",
         {"BBBBB"},
         {2, 0},
         {},
         1,
         {{{2, 0}}, {{3, 0}, {1, 0}}, {{4, 0}, {0, 0}}},
         0.6},
        {"line of five tapped at one end",
         {"BBBBB"},
         {0, 0},
         {},
         1,
         {{{0, 0}}, {{1, 0}}, {{2, 0}}, {{3, 0}}, {{4, 0}}},
         1.0},
        {"middle tap at time scale 2", {"BBBBB"}, {2, 0}, {}, 2, {{{2, 0}}, {{3, 0}, {1, 0}}, {{4, 0}, {0, 0}}}, 0.3},
        {"only the given slots are visited",
         {"BBBBB"},
         {0, 0},
         {{0, 0}, {1, 0}, {2, 0}},
         1,
         {{{0, 0}}, {{1, 0}}, {{2, 0}}},
         0.6},
        {"a lone piece waits only the end gap", {"B"}, {0, 0}, {}, 1, {{{0, 0}}}, 0.2},
        {"a block: the far corner joins the ring once",
         {"BB", "BB"},
         {0, 0},
         {},
         1,
         {{{0, 0}}, {{1, 0}, {0, 1}}, {{1, 1}}},
         0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::SetTimeScale(1);
        Board(static_cast<int>(c.board[0].size()), static_cast<int>(c.board.size()), c.board);
        engine::Time::SetTimeScale(c.timeScale);
        std::vector<BubbleSlotPtr> members;
        if (c.members.empty())
            members = game->Slots();
        else
            for (const auto& at : c.members) members.push_back(game->GetSlotByCoord(at));

        struct Watched {
            engine::Ref<engine::Node> node;
            size_t ring;
            double startedAt = -1;  // game seconds after the call
        };
        std::vector<Watched> watched;
        for (size_t r = 0; r < c.rings.size(); ++r)
            for (const auto& at : c.rings[r]) watched.push_back({SlotAt(at.x, at.y).GetBubble(), r});
        std::vector<engine::Ref<engine::Node>> outsiders;
        for (const auto& slot : game->Slots())
            if (std::find(members.begin(), members.end(), slot) == members.end())
                outsiders.push_back(slot->GetBubble());

        const double game0 = engine::Time::GameTime();
        const double real0 = engine::Time::RealTime();
        auto task = eliminate->Eliminate(game->GetSlotByCoord(c.start), members);

        // Everything is issued within the call.
        EXPECT_EQ(EliminateSounds(), static_cast<int>(watched.size()));
        for (const auto& w : watched) EXPECT_EQ(w.node->GetComponent<Bubble>()->State(), BubbleState::ELIMINATE);

        double doneAt = -1;
        const auto allStarted = [&watched] {
            return std::all_of(watched.begin(), watched.end(), [](const Watched& w) { return w.startedAt >= 0; });
        };
        for (int frame = 0; frame < 100 && (doneAt < 0 || !allStarted()); ++frame) {
            for (auto& w : watched)
                if (w.startedAt < 0 && ClipStarted(w.node)) w.startedAt = engine::Time::GameTime() - game0;
            if (doneAt < 0 && task.IsDone()) doneAt = engine::Time::RealTime() - real0;
            scene.RunFrame();
        }
        const double gameStep = kStep * static_cast<double>(c.timeScale);
        for (const auto& w : watched) {
            const double due = 0.2 * static_cast<double>(w.ring);
            EXPECT_GE(w.startedAt, due - kEps) << "ring " << w.ring;
            EXPECT_LT(w.startedAt, due + gameStep + kEps) << "ring " << w.ring;
        }
        EXPECT_GE(doneAt, c.realSecondsToComplete - kEps);
        EXPECT_LT(doneAt, c.realSecondsToComplete + kStep + kEps);
        EXPECT_FALSE(task.IsFailed());

        // The clips end and take their nodes with them; nothing else is touched.
        scene.RunFor(1.5);
        for (const auto& w : watched) EXPECT_FALSE(w.node) << "ring " << w.ring;
        for (const auto& o : outsiders) {
            ASSERT_TRUE(o);
            EXPECT_EQ(o->GetComponent<Bubble>()->State(), BubbleState::NORMAL);
        }
    }
}

TEST_F(GameEliminateTest, RippleClearsNoSlotAndDestroysTheNodeItWasCalledFor) {
    Board(3, 1, {"BBG"});
    const auto first = SlotAt(0, 0).GetBubble();
    const auto stranger = SlotAt(2, 0).GetBubble();
    auto task = eliminate->Eliminate(game->GetSlotByCoord({0, 0}),
                                     {game->GetSlotByCoord({0, 0}), game->GetSlotByCoord({1, 0})});
    // Another piece takes the slot while the clip plays.
    SlotAt(0, 0).SetBubble(stranger);
    // Two rings need 2 * 0.2 = 0.4 s, so the task is done by now.
    scene.RunFor(0.5);
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(SlotAt(1, 0).HasBubble());
    scene.RunFor(1.0);
    EXPECT_FALSE(first);
    ASSERT_TRUE(stranger);
    // The end of the clip must destroy the node it was played on, not whatever the slot holds by
    // then, or the newcomer would vanish.
    EXPECT_EQ(SlotAt(0, 0).GetBubble(), stranger);
}

// The removal of a single slot has no rings, just one wait of 0.2 s that the scale does not
// shorten. The ripple differs here: its 0.6 s becomes 0.3 s at scale 2.
TEST_F(GameEliminateTest, OnePieceWaitsTheEndGapInRealTimeWhateverTheScale) {
    Board(2, 1, {"BG"});
    engine::Time::SetTimeScale(2);
    const auto node = SlotAt(0, 0).GetBubble();
    const double real0 = engine::Time::RealTime();
    auto task = eliminate->Eliminate(game->GetSlotByCoord({0, 0}));
    EXPECT_EQ(EliminateSounds(), 1);
    EXPECT_EQ(node->GetComponent<Bubble>()->State(), BubbleState::ELIMINATE);
    while (!task.IsDone() && engine::Time::RealTime() - real0 < 1) scene.RunFrame();
    const double doneAt = engine::Time::RealTime() - real0;
    EXPECT_GE(doneAt, 0.2 - kEps);
    EXPECT_LT(doneAt, 0.2 + kStep + kEps);
    EXPECT_EQ(SlotAt(0, 0).GetBubble(), node);  // not cleared by the task
    scene.RunFor(1.0);
    EXPECT_FALSE(node);
}

TEST_F(GameEliminateTest, MissingOrEmptySlotsCompleteAtOnceSilently) {
    Board(2, 1, {".B"});
    RecordingHud hud;
    // A null slot and the empty slot (0, 0) must behave alike: done on return, with no sound, no
    // HUD call and no change to the piece next to them.
    const std::vector<BubbleSlotPtr> slots = {nullptr, game->GetSlotByCoord({0, 0})};
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot ? "empty slot" : "no slot");
        EXPECT_TRUE(eliminate->Eliminate(slot).IsDone());
        EXPECT_TRUE(eliminate->OnceReward(slot).IsDone());
    }
    EXPECT_EQ(EliminateSounds(), 0);
    EXPECT_TRUE(hud.calls.empty());
    EXPECT_EQ(PieceAt(1, 0)->State(), BubbleState::NORMAL);
}

TEST_F(GameEliminateTest, OnceRewardClearsItsSlotWhenTheClipEndsAndCompletesWithTheReduction) {
    for (const bool withHud : {true, false}) {
        SCOPED_TRACE(withHud ? "with a HUD" : "without a HUD");
        Board(2, 1, {"BG"});
        // Declared inside the loop, so the HUD of the first pass is destroyed before the second
        // pass runs without one.
        std::optional<RecordingHud> hud;
        if (withHud) {
            hud.emplace();
            // Holds the score reduction open until CompleteNext, which lets the test tell the end
            // of the clip from the end of the task.
            hud->instant = false;
        }
        const auto node = SlotAt(0, 0).GetBubble();
        auto task = eliminate->OnceReward(game->GetSlotByCoord({0, 0}));
        EXPECT_EQ(EliminateSounds(), 1);
        // Without a HUD there is no reduction to wait for, so the task is done on return even
        // though the clip has yet to end.
        EXPECT_EQ(task.IsDone(), !withHud);
        EXPECT_EQ(SlotAt(0, 0).GetBubble(), node);  // the clip is still playing

        scene.RunFor(1.0);
        EXPECT_FALSE(node);
        // Unlike Eliminate, which leaves the slot as it was, this removal empties its own slot.
        EXPECT_FALSE(SlotAt(0, 0).HasBubble());
        EXPECT_TRUE(SlotAt(1, 0).HasBubble());
        if (!withHud) continue;
        EXPECT_EQ(hud->calls, std::vector<std::string>{"ReduceRewardScore"});
        // The clip is over and the slot is clear, yet the task stays open, because it follows the
        // reduction and not the clip.
        EXPECT_FALSE(task.IsDone());
        hud->CompleteNext();
        EXPECT_TRUE(task.IsDone());
    }
}

}  // namespace
}  // namespace gemfall::test
