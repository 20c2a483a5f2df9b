#include "board/GameAni.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <span>
#include <utility>

#include "anim/AniComponent.h"
#include "board/Game.h"
#include "platform/async/Error.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"
#include "services/GameUtils.h"

namespace gemfall {

void GameAni::Reflect(engine::TypeBuilder<GameAni>& t) {
    t.Field("enterAniFadeInTimeGap", &GameAni::enterAniFadeInTimeGap)
        .Field("enterAniFadeInTimeGapMin", &GameAni::enterAniFadeInTimeGapMin)
        .Method("EnterFadeIn", &GameAni::EnterFadeIn)
        .Method("HideAllBubble", &GameAni::HideAllBubble);
}
GEMFALL_REGISTER_COMPONENT(GameAni)

namespace {

constexpr SlotCoord kUp[] = {{0, 1}};
constexpr SlotCoord kDown[] = {{0, -1}};
constexpr SlotCoord kLeft[] = {{-1, 0}};
constexpr SlotCoord kRight[] = {{1, 0}};
constexpr SlotCoord kUpLeft[] = {{-1, 0}, {0, 1}};
constexpr SlotCoord kUpRight[] = {{1, 0}, {0, 1}};
constexpr SlotCoord kDownLeft[] = {{-1, 0}, {0, -1}};
constexpr SlotCoord kDownRight[] = {{1, 0}, {0, -1}};
constexpr SlotCoord kCenter[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

// Where a sweep starts and how it spreads: each slot of a wave tries all the steps to find slots
// for the next wave. The span does not own its coordinates, so it must point at arrays that
// outlive the rule, as the constants above do.
struct DirRule {
    std::vector<SlotCoord> first;
    std::span<const SlotCoord> steps;
    int stepCount = 0;  // the gap reaches its minimum after this many waves
};

// The middle index, and the one before it when the count is even.
std::vector<int> CentreIndices(int count) {
    // A count of 7 gives 3; a count of 8 gives 4 and then 3, so an even side starts from its two
    // middle lines.
    std::vector<int> result{count / 2};
    if (count % 2 == 0) result.push_back(count / 2 - 1);
    return result;
}

std::vector<SlotCoord> Row(int y, int xCount) {
    std::vector<SlotCoord> row;
    row.reserve(static_cast<size_t>(std::max(0, xCount)));
    for (int x = 0; x < xCount; ++x) row.push_back({x, y});
    return row;
}

std::vector<SlotCoord> Column(int x, int yCount) {
    std::vector<SlotCoord> column;
    column.reserve(static_cast<size_t>(std::max(0, yCount)));
    for (int y = 0; y < yCount; ++y) column.push_back({x, y});
    return column;
}

std::optional<DirRule> RuleFor(Dir dir, int xCount, int yCount) {
    // One wave per diagonal: a board of 7 by 8 has 14 of them.
    const int diagonal = xCount + yCount - 1;
    switch (dir) {
        case Dir::UP:
            // A side sweep starts from the whole edge opposite its direction, so UP takes row 0
            // and climbs. The last row is yCount - 1 steps away, which makes the gap reach its
            // minimum at that wave.
            return DirRule{Row(0, xCount), kUp, yCount - 1};
        case Dir::DOWN:
            return DirRule{Row(yCount - 1, xCount), kDown, yCount - 1};
        case Dir::LEFT:
            return DirRule{Column(xCount - 1, yCount), kLeft, xCount - 1};
        case Dir::RIGHT:
            return DirRule{Column(0, yCount), kRight, xCount - 1};
        case Dir::UP_LEFT:
            return DirRule{{{xCount - 1, 0}}, kUpLeft, diagonal};
        case Dir::UP_RIGHT:
            return DirRule{{{0, 0}}, kUpRight, diagonal};
        case Dir::DOWN_LEFT:
            return DirRule{{{xCount - 1, yCount - 1}}, kDownLeft, diagonal};
        case Dir::DOWN_RIGHT:
            return DirRule{{{0, yCount - 1}}, kDownRight, diagonal};
        case Dir::CENTER: {
            std::vector<SlotCoord> block;
            // Crossing the two lists gives a first wave of 1, 2 or 4 coordinates, depending on how
            // many sides are even.
            for (const int x : CentreIndices(xCount))
                for (const int y : CentreIndices(yCount)) block.push_back({x, y});
            const int m = std::max(xCount, yCount);
            // Steps are counted straight along the longer side: 7 gives 3, and so does 8, because
            // two middle lines start together. Corners take more steps than that, so a centre
            // sweep can have more waves than its stepCount.
            return DirRule{std::move(block), kCenter, m % 2 == 1 ? m / 2 : m / 2 - 1};
        }
        case Dir::NONE:
            break;
    }
    return std::nullopt;
}

void PlayWave(const std::vector<BubbleSlotPtr>& slots, const char* clip) {
    for (const auto& slot : slots) {
        // Read now, not when scheduled: the slot may have changed hands meanwhile.
        const auto node = slot->GetBubble();
        if (!node) continue;
        // An enter sweep begins with its nodes hidden, so the node is switched on before its clip
        // starts.
        node->SetActive(true);
        slot->PlayBubbleAni(clip, nullptr);
    }
}

}  // namespace

GameAni::Sweep GameAni::PlanSweep(const Game& game, Dir dir) const {
    Sweep sweep;
    const auto rule = RuleFor(dir, game.xCount, game.yCount);
    if (!rule) return sweep;

    const float g0 = enterAniFadeInTimeGap;
    const float gmin = enterAniFadeInTimeGapMin;
    // With no step to spread over there is a single wave, whose gap is never decreased.
    const float d = rule->stepCount > 0 ? (g0 - gmin) / static_cast<float>(rule->stepCount) : 0.0f;

    const auto xCount = static_cast<size_t>(std::max(0, game.xCount));
    const auto yCount = static_cast<size_t>(std::max(0, game.yCount));
    // Marked on joining any wave: a slot in the next wave counts as visited for the rest.
    std::vector<bool> seen(xCount * yCount, false);
    const auto join = [&](SlotCoord c, std::vector<BubbleSlotPtr>& wave) {
        auto slot = game.GetSlotByCoord(c);
        if (!slot) return;
        const size_t index = game.SlotIndex(c);
        if (seen[index]) return;
        seen[index] = true;
        wave.push_back(std::move(slot));
    };

    std::vector<BubbleSlotPtr> current;
    for (const SlotCoord c : rule->first) join(c, current);

    float t = 0;
    float g = g0;
    while (!current.empty()) {
        std::vector<BubbleSlotPtr> next;
        for (const auto& slot : current) {
            const SlotCoord from = slot->Coord();
            for (const SlotCoord step : rule->steps) join({from.x + step.x, from.y + step.y}, next);
        }
        sweep.waves.push_back({std::move(current), t});
        t += g;
        g -= d;
        current = std::move(next);
    }
    sweep.end = t;
    return sweep;
}

const Game& GameAni::RequireGame() const {
    const auto game = GetComponent<Game>();
    if (!game) throw engine::InvalidOperationError("GameAni: no Game beside it");
    return *game;
}

float GameAni::ClipLength(const Game& game, const char* clip) {
    const auto& tmpl = game.templateBubble;
    const auto player = tmpl && tmpl->Root() ? tmpl->Root()->GetComponent<AniComponent>() : nullptr;
    // Both sweeps ask for the length before they schedule anything, so a template without a player
    // fails with no wave started.
    if (!player) throw engine::InvalidOperationError("GameAni: the board's piece template has no AniComponent");
    return player->GetDuration(clip);
}

float GameAni::ScheduleSweep(const Game& game, Dir dir, const char* clip, float clipLength) {
    const Sweep sweep = PlanSweep(game, dir);
    const auto link = GetNode();
    for (const auto& wave : sweep.waves) {
        auto seq = engine::tween::Sequence();
        seq->SetLink(link);
        seq->AppendInterval(std::max(0.0f, wave.start));
        // The lambda shares ownership of the slots but keeps only the pointer to the clip name, so
        // clip must outlive the sequence; the class constants do.
        seq->AppendCallback([slots = wave.slots, clip] { PlayWave(slots, clip); });
    }
    return sweep.end + clipLength;
}

void GameAni::EnterFadeIn(Dir dir, StdCallback callback) {
    // Only the direction matters to this test, so the sizes are zero and the rule is thrown away.
    if (!RuleFor(dir, 0, 0)) {
        GameUtils::InvokeStdCallback<int>(std::move(callback), {}, 0);
        return;
    }
    // The sequence may already hold the callback when a step throws; a copy keeps one to report with.
    StdCallback reporter = callback;
    try {
        const Game& game = RequireGame();
        const float clipLength = ClipLength(game, ENTER_CLIP);
        // Hiding waits until the board and the clip length are known, so a failure in either
        // leaves the pieces showing.
        HideAllBubble();
        const float end = ScheduleSweep(game, dir, ENTER_CLIP, clipLength);
        auto seq = engine::tween::Sequence();
        seq->SetLink(GetNode());
        seq->AppendInterval(std::max(0.0f, end));
        seq->AppendCallback([done = std::move(callback)]() mutable {
            // The callback is emptied as it is handed over, so the sequence no longer holds it
            // while it runs.
            GameUtils::InvokeStdCallback<int>(std::exchange(done, nullptr), {}, 0);
        });
    } catch (const std::exception&) {
        GameUtils::InvokeStdCallback<int>(std::move(reporter), engine::Error::Current(), SYSTEM_ERROR);
    }
}

engine::Task<> GameAni::ExitFadeOut(Dir dir) {
    co_await Flows();
    if (!RuleFor(dir, 0, 0)) co_return;
    const Game& game = RequireGame();
    // An empty board has no sweep to show: waiting for it would only show the bare backing.
    const auto& slots = game.Slots();
    if (std::none_of(slots.begin(), slots.end(), [](const BubbleSlotPtr& s) { return s && s->GetBubble(); })) co_return;
    const float end = ScheduleSweep(game, dir, EXIT_CLIP, ClipLength(game, EXIT_CLIP));
    const double wait = std::round(static_cast<double>(std::max(0.0f, end)) * 1000.0) / 1000.0;
    co_await engine::RealDelay(wait);
}

void GameAni::HideAllBubble() {
    const auto game = GetComponent<Game>();
    if (!game) return;
    for (const auto& slot : game->Slots())
        if (const auto node = slot->GetBubble()) node->SetActive(false);
}

}  // namespace gemfall
