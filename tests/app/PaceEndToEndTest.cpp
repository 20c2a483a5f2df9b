// The game's pace on the real main scene, in game time at 60 frames a second:
// from the menu's Start to a board that takes taps, and for each tap of a
// level played by its largest groups, how long until the first piece falls,
// until the score counter first moves and until the board has settled.
// The figures are printed too (the measurement behind the shipped values).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "MainSceneFixture.h"
#include "app/HeadlessRunner.h"
#include "board/Game.h"
#include "board/GameInput.h"
#include "board/GameMerge.h"
#include "board/GameScore.h"
#include "piece/Bubble.h"
#include "platform/time/Time.h"
#include "play/GameItem.h"
#include "ui/UIPanelInGame.h"
#include "ui/widgets/NumChange.h"

namespace gemfall::test {
namespace {

constexpr int kFramesPerSecond = 60;
constexpr double kPaceFrame = 1.0 / kFramesPerSecond;

// How one tap played out, in seconds after the touch.
struct TapTimes {
    int pieces = 0;                // in the tapped group
    std::optional<double> firstFall;   // a piece first drops or slides
    std::optional<double> scoreMoves;  // the HUD's counter first counts towards this tap's points
    double settled = 0;            // every piece left in a slot at rest, no removal in flight
    bool endedLevel = false;       // the tap left no group: the level's end run took over
};

class Pace : public gemfall::testing::MainSceneFixture {
protected:
    app::Options Options() const {
        std::filesystem::create_directories(dir_ / "data");
        gemfall::testing::WriteSave(dir_, {{"guideStep", 2}, {"lastSignInTime", gemfall::testing::kSignedInThatDay}});
        app::Options o;
        o.headless = true;
        o.dataDir = (dir_ / "data").string();
        o.fixedStep = kPaceFrame;
        return o;
    }

    static bool Moving() {
        const auto game = Game::Instance();
        if (!game || !game->bubbleRoot) return false;
        for (const auto& child : game->bubbleRoot->Children())
            if (const auto piece = child->GetComponent<Bubble>();
                piece && (piece->State() == BubbleState::DROP || piece->State() == BubbleState::MERGE))
                return true;
        return false;
    }
    // Each piece still in a slot rests there (a burst piece's fragments may still fly).
    static bool Settled(const Game& game) {
        if (game.GetComponent<GameMerge>()->RemovalsInFlight() != 0) return false;
        for (const auto& slot : game.Slots())
            if (const auto& piece = slot->GetPiece(); piece && !piece->IsAtRest()) return false;
        return true;
    }
    static bool Playable(const app::HeadlessRunner& runner) {
        const auto game = Game::Instance();
        if (!game) return false;
        const auto input = game->GetComponent<GameInput>();
        const auto items = game->GetComponent<GameItem>();
        const bool laid = game->bubbleRoot && !game->bubbleRoot->Children().empty();
        return laid && input && !input->CtrlIsLock() && items && !items->IsLockItem() && runner.BoardIsIdle();
    }
    // The value the HUD's score counter is counting to.
    static int CountedScore() {
        const auto hud = UIPanelInGame::Instance();
        return hud && hud->ScoreCounter() ? hud->ScoreCounter()->Num() : 0;
    }

    // Seconds from the press of Start to the first frame a tap would be taken.
    static double StartToPlayable(app::HeadlessRunner& runner) {
        runner.Execute(app::TapButton{"OnClickBtnStart"});
        const double pressed = engine::Time::GameTime();
        for (int frame = 0; frame < 10 * kFramesPerSecond && !Playable(runner); ++frame)
            runner.Execute(app::WaitFrames{1});
        return engine::Time::GameTime() - pressed;
    }

    static std::optional<TapTimes> TapLargest(app::HeadlessRunner& runner) {
        const auto at = runner.GroupSlot("pace", false);
        if (!at) return std::nullopt;
        const auto game = Game::Instance();
        const auto group = game->ScanGroupForSlot(game->GetSlotByCoord(*at), nullptr);
        TapTimes t;
        t.pieces = group ? static_cast<int>(group->size()) : 0;
        const int countedBefore = CountedScore();
        runner.Execute(app::TapSlot{at->x, at->y});
        const double tapped = engine::Time::GameTime() - kPaceFrame;  // the touch was read in the frame just run
        for (int frame = 0; frame < 10 * kFramesPerSecond; ++frame) {
            const double now = engine::Time::GameTime() - tapped;
            if (!t.firstFall && Moving()) t.firstFall = now;
            if (!t.scoreMoves && CountedScore() != countedBefore) t.scoreMoves = now;
            if (game->GetComponent<GameInput>()->Mode() == InputMode::GAME_END_ANI) {
                t.endedLevel = true;
                break;
            }
            if (t.settled == 0 && Settled(*game)) t.settled = now;
            if (t.settled > 0 && t.scoreMoves) break;
            runner.Execute(app::WaitFrames{1});
        }
        // Every pop-up of this tap has reached the counter before the next tap is measured.
        const auto points = game->GetComponent<GameScore>();
        const auto counter = UIPanelInGame::Instance()->ScoreCounter();
        for (int frame = 0; frame < 5 * kFramesPerSecond && (counter->Num() != points->Score() || counter->IsRunning());
             ++frame)
            runner.Execute(app::WaitFrames{1});
        return t;
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

TEST_F(Pace, StartIsPlayableSoonAndEveryTapFallsSettlesAndCountsQuickly) {
    app::HeadlessRunner runner(Options());
    runner.Execute(app::WaitFrames{30});
    const double start = StartToPlayable(runner);
    std::printf("[ pace     ] Start to playable: %.2f s\n", start);
    EXPECT_LE(start, 1.5) << "from Start to a board that takes taps";

    std::vector<double> settled;
    for (int tap = 0; tap < 12; ++tap) {
        if (!Playable(runner)) break;
        const auto t = TapLargest(runner);
        if (!t || t->endedLevel) break;
        std::printf("[ pace     ] %2d pieces: falls after %.2f s, counter after %.2f s, settled after %.2f s\n",
                    t->pieces, t->firstFall.value_or(-1), t->scoreMoves.value_or(-1), t->settled);
        SCOPED_TRACE("tap " + std::to_string(tap) + " of a group of " + std::to_string(t->pieces));
        if (t->firstFall) {
            EXPECT_LE(*t->firstFall, 0.8) << "the pieces over the group hang too long";
        }
        ASSERT_TRUE(t->scoreMoves) << "the score counter never moved";
        EXPECT_LE(*t->scoreMoves, 0.35) << "the counter starts counting late";
        settled.push_back(t->settled);
    }
    ASSERT_GE(settled.size(), 5U) << "the level ended before enough taps were measured";
    std::printf("[ pace     ] median tap to settled: %.2f s over %zu taps\n", Median(settled), settled.size());
    EXPECT_LE(Median(settled), 0.6);
}

}  // namespace
}  // namespace gemfall::test
