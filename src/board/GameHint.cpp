#include "board/GameHint.h"

#include <algorithm>
#include <cstddef>

#include "anim/AniComponent.h"
#include "board/Game.h"
#include "piece/Bubble.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/time/Time.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"

namespace gemfall {

void GameHint::Reflect(engine::TypeBuilder<GameHint>& t) {
    t.Field("hintRandom", &GameHint::hintRandom)
        .Field("hintTimeGap", &GameHint::hintTimeGap)
        .Method("HintStart", &GameHint::HintStart)
        .Method("HintStop", &GameHint::HintStop)
        .Method("Hint", &GameHint::Hint);
}
GEMFALL_REGISTER_COMPONENT(GameHint)

namespace {

constexpr const char* kHintClip = "BubbleHint";

BubbleType FirstColour(const GameHint::Group& group) {
    return group.front()->GetPiece()->GetBubbleType();
}

// Larger first, then the lower colour of the first piece.
bool HintsBefore(const GameHint::Group& a, const GameHint::Group& b) {
    if (a.size() != b.size()) return a.size() > b.size();
    return FirstColour(a) < FirstColour(b);
}

}  // namespace

// Read from the template: every piece is a copy of it, and the chosen pieces
// may not all be playing.
float GameHint::HintClipDuration(const Game& game) {
    if (!game.templateBubble) return 0;
    const auto player = game.templateBubble->Root()->GetComponent<AniComponent>();
    return player ? player->GetDuration(kHintClip) : 0.0f;
}

engine::Ref<Game> GameHint::Board() const {
    auto game = GetComponent<Game>();
    if (!game) engine::log::Warning("GameHint: no Game beside it; no group to find");
    return game;
}

std::vector<GameHint::Group> GameHint::getValidGroups() const {
    std::vector<Group> groups;
    const auto game = Board();
    if (!game) return groups;
    const auto& slots = game->Slots();
    const auto threshold = static_cast<std::size_t>(std::max(0, game->ctrlConnectCount));
    // A group scans to the same members from any of them, so a slot taken by
    // any scan is done with, valid group or not: one scan per group, all on
    // one map, which keeps the search linear in the board's size.
    Game::ScanMap map = game->MapForScan(true);
    const BubbleMapSelector anyNeighbour;
    // Coordinates counted along, not read from the slots: most slots are skipped.
    SlotCoord at{-1, 0};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (++at.x == game->xCount) at = {0, at.y + 1};
        BubbleType colour{};
        if (!game->FreePiece(map, at, colour)) continue;
        const auto cells = game->ScanGroupCells(*slots[i], at, colour, anyNeighbour, map);
        if (cells.size() < threshold) continue;
        Group& group = groups.emplace_back();
        group.reserve(cells.size());
        for (const SlotCoord c : cells) group.push_back(slots[game->SlotIndex(c)]);
    }
    return groups;
}

float GameHint::Hint() {
    const auto groups = getValidGroups();
    if (groups.empty()) return 0;
    // The first of a sorted list, without the sort; equal candidates may come in any order anyway.
    const auto chosen =
        hintRandom ? groups.begin() + engine::RandomService::NewGenerator().Range(0, static_cast<int>(groups.size()))
                   : std::min_element(groups.begin(), groups.end(), HintsBefore);
    for (const auto& slot : *chosen) {
        if (const auto& piece = slot->GetPiece()) piece->Hint({});
    }
    return HintClipDuration(*Board());
}

void GameHint::HintStart() {
    isHintRun = true;
    hintTimer = 0;
    hintNextTime = hintTimeGap;
}

void GameHint::HintStop() {
    isHintRun = false;
    hintTimer = 0;
    hintNextTime = 0;
    const auto game = Board();
    if (!game) return;
    for (const auto& slot : game->Slots()) {
        const auto& piece = slot->GetPiece();
        if (!piece || piece->State() != BubbleState::HINT) continue;
        piece->StopHint();
        piece->Reset();
    }
}

void GameHint::StepHintTimer(float deltaTime) {
    if (!isHintRun) return;
    hintTimer += deltaTime;
    if (hintTimer < hintNextTime) return;
    const float clip = Hint();
    hintNextTime = hintTimer + clip + hintTimeGap;
}

void GameHint::Update() {
    StepHintTimer(engine::Time::DeltaTime());
}

}  // namespace gemfall
