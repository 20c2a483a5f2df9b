#include "board/GameEliminate.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "board/Game.h"
#include "board/GameInput.h"
#include "board/GameScore.h"
#include "board/InGameHud.h"
#include "common/Saturating.h"
#include "piece/Bubble.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "services/GameUtils.h"
#include "services/SoundManager.h"

namespace gemfall {

void GameEliminate::Reflect(engine::TypeBuilder<GameEliminate>& t) {
    t.Field("eliminateTimeGap", &GameEliminate::eliminateTimeGap)
        .Field("eliminateTimeGapEnd", &GameEliminate::eliminateTimeGapEnd);
}
GEMFALL_REGISTER_COMPONENT(GameEliminate)

namespace {

// Side neighbours only: a group member that touches the others just at a corner is not reached by
// the ripple.
constexpr SlotCoord kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

void PlayEliminateSound() {
    if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(EffectName::XIAO_CHU);
}

// The node is taken now: by the time the clip ends the slot may hold another piece.
StdCallback DestroyingCallback(const BubbleSlot& slot) {
    // A weak reference, so a waiting callback does not keep the node alive.
    return [node = engine::WeakRef<engine::Node>(slot.GetBubble())](const engine::Error&, int) {
        GameUtils::DestroyObject(node.Lock());
    };
}

bool Contains(const std::vector<BubbleSlotPtr>& list, const BubbleSlotPtr& slot) {
    return std::find(list.begin(), list.end(), slot) != list.end();
}

// Game seconds as real seconds under the current scale. A paused game has no
// such length, so then the wait runs in game time and ends once play resumes.
engine::Task<> WaitScaled(double gameSeconds) {
    const float scale = engine::Time::TimeScale();
    if (scale > 0) return engine::RealDelay(gameSeconds / static_cast<double>(scale));
    return engine::Delay(gameSeconds);
}

}  // namespace

// Works in two passes: first the lowest member row of each column, then a walk up from it. With
// members at rows 2 and 4 of a column, the pieces at row 3 and from row 5 up are marked, and rows
// 0 and 1 are left alone.
void GameEliminate::MarkHangingBubble(const std::vector<BubbleSlotPtr>& group) const {
    const auto game = GetComponent<Game>();
    if (!game) {
        engine::log::Warning("GameEliminate: no Game beside it; nothing marked");
        return;
    }
    std::vector<std::optional<int>> lowest(static_cast<size_t>(std::max(0, game->xCount)));
    for (const auto& slot : group) {
        if (!slot) continue;
        const SlotCoord c = slot->Coord();
        if (c.x < 0 || c.x >= game->xCount) continue;
        auto& low = lowest[static_cast<size_t>(c.x)];
        if (!low || c.y < *low) low = c.y;
    }
    for (int x = 0; x < game->xCount; ++x) {
        const auto& low = lowest[static_cast<size_t>(x)];
        // An empty optional means the group has no member in this column, which a plain 0 could
        // not tell from a member in the bottom row.
        if (!low) continue;
        for (int y = *low; y < game->yCount; ++y) {
            const auto slot = game->GetSlotByCoord({x, y});
            if (!slot || Contains(group, slot)) continue;
            const auto& piece = slot->GetPiece();
            if (piece && piece->State() == BubbleState::NORMAL) piece->UpdateBubbleState(BubbleState::HANG);
        }
    }
}

engine::Task<> GameEliminate::Eliminate(BubbleSlotPtr start, std::vector<BubbleSlotPtr> slots) {
    co_await Flows();
    const float gap = eliminateTimeGap;
    const float gapEnd = eliminateTimeGapEnd;
    std::vector<BubbleSlotPtr> ring{start};
    std::vector<BubbleSlotPtr> visited;
    float delay = 0;
    while (!ring.empty()) {
        for (const auto& slot : ring) {
            if (!slot || !slot->GetPiece()) continue;
            PlayEliminateSound();
            slot->GetPiece()->Eliminate(delay, DestroyingCallback(*slot));
        }
        visited.insert(visited.end(), ring.begin(), ring.end());
        std::vector<BubbleSlotPtr> next;
        for (const auto& r : ring) {
            if (!r) continue;
            for (const SlotCoord d : kDirections) {
                const SlotCoord at{r->Coord().x + d.x, r->Coord().y + d.y};
                const auto member = std::find_if(slots.begin(), slots.end(),
                                                 [at](const BubbleSlotPtr& s) { return s && s->Coord() == at; });
                if (member != slots.end() && !Contains(visited, *member) && !Contains(next, *member))
                    next.push_back(*member);
            }
        }
        delay += gap;
        ring = std::move(next);
    }
    co_await WaitScaled(static_cast<double>(delay) - static_cast<double>(gap) + static_cast<double>(gapEnd));
}

engine::Task<> GameEliminate::Eliminate(BubbleSlotPtr slot) {
    co_await Flows();
    if (!slot || !slot->GetPiece()) co_return;
    PlayEliminateSound();
    slot->GetPiece()->Eliminate(0, DestroyingCallback(*slot));
    co_await engine::RealDelay(static_cast<double>(eliminateTimeGapEnd));
}

engine::Task<> GameEliminate::OnceReward(BubbleSlotPtr slot) {
    co_await Flows();
    if (!slot || !slot->GetPiece()) co_return;
    PlayEliminateSound();
    // Weak: a board torn down before the clip ends takes its slots with it.
    slot->GetPiece()->Eliminate(0, [destroy = DestroyingCallback(*slot), weakSlot = std::weak_ptr<BubbleSlot>(slot)](
                                       const engine::Error& err, int res) {
        destroy(err, res);
        if (const auto s = weakSlot.lock()) s->SetBubble(nullptr);
    });
    if (auto* hud = InGameHud::Current()) co_await hud->ReduceRewardScore();
}

BubbleSlotPtr GameEliminate::FindTopSlotByColumnIdx(const std::vector<BubbleSlotPtr>& slots) {
    BubbleSlotPtr top;
    for (const auto& slot : slots)
        if (slot && (!top || slot->Coord().y > top->Coord().y)) top = slot;
    return top;
}

bool GameEliminate::CheckColumnListEmpty(const std::vector<std::vector<BubbleSlotPtr>>& columnList) {
    return std::all_of(columnList.begin(), columnList.end(), [](const auto& list) { return list.empty(); });
}

engine::Task<> GameEliminate::RewardEliminate() {
    co_await Flows();
    const auto game = GetComponent<Game>();
    const auto score = GetComponent<GameScore>();
    const auto input = GetComponent<GameInput>();
    if (!game || !score) {
        engine::log::Warning("GameEliminate: no Game or GameScore beside it; no reward run");
        co_return;
    }
    lastReward = {};
    if (input) input->SetMode(InputMode::GAME_END_ANI);

    std::vector<std::vector<BubbleSlotPtr>> columns;
    std::vector<engine::Task<>> blinks;
    for (const auto& slot : game->Slots()) {
        const auto& piece = slot->GetPiece();
        if (!piece) continue;
        blinks.push_back(piece->BlinkAni());
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const auto& list) {
            return list.front()->Coord().x == slot->Coord().x;
        });
        if (column != columns.end())
            column->push_back(slot);
        else
            columns.push_back({slot});
    }
    auto* hud = InGameHud::Current();
    if (hud) blinks.push_back(hud->ResidueLayBlinkAni());
    co_await engine::WhenAll(std::move(blinks));

    auto rng = engine::RandomService::NewGenerator();
    int count = 1;
    while (score->RewardScore() > 0 && !CheckColumnListEmpty(columns)) {
        const int reduceScore = 20 * (count * count - (count - 1) * (count - 1));
        score->ReduceRewardScore(reduceScore);
        const auto column = static_cast<size_t>(rng.Range(0, static_cast<int>(columns.size())));
        const auto breakSlot = FindTopSlotByColumnIdx(columns[column]);
        if (const auto& piece = breakSlot->GetPiece()) piece->SetScoreGroupIdx(-1);
        lastReward.removed.push_back(breakSlot->Coord());
        lastReward.costs.push_back(reduceScore);
        co_await OnceReward(breakSlot);
        breakSlot->SetBubble(nullptr);
        auto& list = columns[column];
        list.erase(std::find(list.begin(), list.end(), breakSlot));
        if (list.empty()) columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(column));
        ++count;
        GameUtils::Log("[GameEliminate.EndEliminate] 奖励分降低:" + std::to_string(reduceScore) +
                       ", count:" + std::to_string(count));
    }

    const int scoreBefore = score->Score();
    const int reward = score->RewardScore();
    const int total = SaturatingAdd(reward, scoreBefore);
    lastReward.remaining = reward;
    hud = InGameHud::Current();
    if (hud) {
        co_await hud->AddRewardScore();
    } else {
        // Nobody to count it up: the transfer happens at once.
        score->SetScore(SaturatingAdd(scoreBefore, reward));
    }
    lastReward.transferred = SaturatingSub(score->Score(), scoreBefore);

    std::vector<engine::Task<>> finals;
    const int target = score->TargetScore();
    if (reward >= 1 && target >= scoreBefore && total >= target) {
        const int c = SaturatingSub(target, scoreBefore) / reward;
        GameUtils::Log("[GameEliminate] waitTime: " + std::to_string(c));
        finals.push_back(engine::RealDelay(3.0 * c + 1.0));
    }
    bool isFirstBubble = true;
    for (const auto& slot : game->Slots()) {
        const auto& piece = slot->GetPiece();
        if (!piece) continue;
        finals.push_back(piece->EndEliminate(isFirstBubble));
        isFirstBubble = false;
        slot->SetBubble(nullptr);
    }
    co_await engine::WhenAll(std::move(finals));

    if (input) input->SetMode(InputMode::NORMAL);
    if (auto* endHud = InGameHud::Current()) endHud->HidePassInfo();
}

}  // namespace gemfall
