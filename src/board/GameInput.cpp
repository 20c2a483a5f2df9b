#include "board/GameInput.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "board/Game.h"
#include "board/GameEliminate.h"
#include "board/GameHint.h"
#include "board/GameMerge.h"
#include "board/GuideReport.h"
#include "board/GameScore.h"
#include "board/ItemTaps.h"
#include "board/InGameHud.h"
#include "piece/Bubble.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Registry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/time/Time.h"
#include "platform/ui/UiRaycast.h"
#include "platform/util/Log.h"
#include "services/JsonUtil.h"
#include "services/SoundManager.h"
#include "services/UserData.h"

namespace gemfall {

void GameInput::Reflect(engine::TypeBuilder<GameInput>&) {}
GEMFALL_REGISTER_COMPONENT(GameInput)

namespace {

// HANG and HINT count as well, so pieces marked by a turn still in flight or playing a hint can be
// tapped.
bool Tappable(BubbleState s) { return s == BubbleState::NORMAL || s == BubbleState::HANG || s == BubbleState::HINT; }

}  // namespace

// Tests only the slot being stepped into; TapSlot checks the tapped piece itself before it scans.
bool GameInput::TapSelector(const BubbleSlot&, const BubbleSlot& dst) {
    const auto& piece = dst.GetPiece();
    return piece && Tappable(piece->State());
}

void GameInput::Start() {
    // The board lays its slots on its own first frame, which comes before ours.
    if (FindSiblings() && ctrlRange.x == 0 && ctrlRange.y == 0) {
        ctrlOrigin = game->CtrlOrigin();
        ctrlRange = game->CtrlRange();
    }
}

void GameInput::OnDestroy() {
    game.Reset();
    gameEliminate.Reset();
    gameHint.Reset();
    gameMerge.Reset();
    gameScore.Reset();
    levelEnded = nullptr;
}

// The siblings are looked up together until a Game is found and then kept, so one added after that
// is not noticed.
bool GameInput::FindSiblings() {
    if (!game) {
        game = GetComponent<Game>();
        gameEliminate = GetComponent<GameEliminate>();
        gameHint = GetComponent<GameHint>();
        gameMerge = GetComponent<GameMerge>();
        gameScore = GetComponent<GameScore>();
    }
    return game && gameEliminate && gameMerge;
}

void GameInput::Update() {
    if (engine::Input::TouchCount() == 0) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    // A touch over the UI is dropped in every phase, not just when it begins.
    if (engine::IsPointerOverUi(touch.position)) return;
    const engine::Vec3 at{touch.position.x, touch.position.y, 0};
    switch (touch.phase) {
        case engine::TouchPhase::Began: {
            startPosition = prevPosition = curPosition = at;
            const auto cam = engine::Camera::Main();
            if (!cam) return;
            // Detached: the turn is this component's own flow (it joins Flows() first).
            engine::Detach(RunTurn(cam->ScreenToWorld(touch.position)));
            break;
        }
        case engine::TouchPhase::Moved:
            curPosition = at;
            prevPosition = at;
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            curPosition = at;
            break;
        case engine::TouchPhase::Stationary:
            break;
    }
}

void GameInput::ShowTapEffect(engine::Vec3 worldPoint) const {
    if (!game || !game->templateCtrlEffect) return;
    engine::Vec3 local = worldPoint;
    if (game->debugCtrlFlag && game->debugCtrlFlag->Parent())
        local = game->debugCtrlFlag->Parent()->InverseTransformPoint(worldPoint);
    const auto effect = engine::Instantiate(game->templateCtrlEffect, GetNode());
    if (!effect) return;
    effect->SetActive(true);
    effect->SetLocalPosition({local.x, local.y, 0});
    if (const auto particles = effect->GetComponentInChildren<engine::ParticleEmitter>()) particles->Play();
}

BubbleSlotPtr GameInput::SlotAtWorld(engine::Vec3 worldPoint) const {
    if (!game || !game->bubbleRoot) return nullptr;
    const engine::Vec3 p = game->bubbleRoot->InverseTransformPoint(worldPoint);
    const float rx = p.x - ctrlOrigin.x;
    const float ry = p.y - ctrlOrigin.y;
    // Must come before the casts, which round towards zero: a point half a cell left of the board
    // would otherwise land in column 0. Inside the range, an rx of 250 with cells 100 wide gives
    // column 2.
    if (rx < 0 || rx > ctrlRange.x || ry < 0 || ry > ctrlRange.y) return nullptr;
    const int x = static_cast<int>(rx / game->bubbleSize.x);
    const int y = static_cast<int>(ry / game->bubbleSize.y);
    return game->GetSlotByCoord({x, y});
}

engine::Task<> GameInput::RunTurn(engine::Vec3 worldPoint) {
    co_await Flows();
    FindSiblings();
    ShowTapEffect(worldPoint);
    if (ctrlIsLock) co_return;
    if (mode == InputMode::WAIT_CLICK) {
        if (auto* guide = GuideReport::Current()) guide->SetInputResult();
        co_return;
    }
    const auto slot = SlotAtWorld(worldPoint);
    co_await TapSlot(slot);
}

engine::Task<> GameInput::EndLevel() {
    // Holds a reference to this component across the await, since levelEnded is read afterwards.
    const auto self = engine::SelfRef(this);
    if (!FindSiblings()) co_return;
    // One level's end at a time: a second caller finds its work in hand.
    if (mode == InputMode::GAME_END_ANI) co_return;
    if (auto* hud = InGameHud::Current()) {
        hud->LockPauseBtn(true);
        hud->ShowRewardScore();
    }
    co_await gameEliminate->RewardEliminate();
    // RewardEliminate also returns when there is no GameScore, so the level is reported as ended
    // in that case too.
    if (levelEnded) levelEnded();
}

engine::Task<> GameInput::TapSlot(BubbleSlotPtr slot) {
    co_await Flows();
    if (!FindSiblings() || !slot || !slot->GetPiece()) co_return;
    if (mode == InputMode::GAME_END_ANI) co_return;
    const auto piece = slot->GetPiece();
    if (piece->IsBlocker()) co_return;
    if (!GuideReport::PressCounts()) co_return;
    if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(EffectName::DIAN_JI);
    // A brush or hammer waiting for its target takes the slot.
    if (auto* items = ItemTaps::Current(); items && items->TakeTap(slot)) co_return;
    if (mode == InputMode::GUIDE_ITEM) co_return;
    if (!Tappable(piece->State())) co_return;

    const auto group = game->ScanGroupForSlot(slot, &GameInput::TapSelector);
    if (!group || static_cast<int>(group->size()) < game->ctrlConnectCount) {
        piece->InputFailEliminate();
        co_return;
    }
    // Held to the turn's end: the last turn in flight settles the board and tests for the level's end.
    const auto removal = gameMerge->BeginRemoval();
    if (gameScore) gameScore->SetOneScoreGroup(*group);
    if (gameHint) gameHint->HintStop();
    gameEliminate->MarkHangingBubble(*group);
    std::vector<engine::Ref<engine::Node>> eliminated;
    eliminated.reserve(group->size());
    for (const auto& member : *group) eliminated.push_back(member->GetBubble());
    // The turn's pace in real time, for --log (scripts/pace.sh reads these lines in a window).
    const double tapped = engine::Time::RealTime();
    const auto since = [tapped] { return std::to_string(std::lround((engine::Time::RealTime() - tapped) * 1000)); };
    co_await gameEliminate->Eliminate(slot, *group);
    const std::string falls = since();
    // A piece is gone when its clip ends, which may be before the ripple's
    // timer: another turn may have dropped a piece into its slot since.
    for (size_t i = 0; i < group->size(); ++i) (*group)[i]->ClearIfHolding(eliminated[i]);
    const int merged = co_await gameMerge->MergeToRest();
    lastMergeResult = merged;
    engine::log::Debug("[GameInput] pace: " + std::to_string(group->size()) + " pieces, falls after " + falls +
                       " ms, settled after " + since() + " ms");

    // With other turns still in flight the board is theirs to settle and to test.
    if (merged == GameMerge::MERGE_OK && gameMerge->RemovalsInFlight() == 1) {
        if (mode == InputMode::GUIDE_ELIMINATE || mode == InputMode::GUIDE_ITEM) {
            // The tutorial's step is done; nothing is saved.
            if (auto* guide = GuideReport::Current()) guide->SetInputResult();
            co_return;
        }
        if (gameHint && gameHint->CheckGameOver()) {
            engine::Task<> ended = EndLevel();
            co_await std::move(ended);
            co_return;
        }
        if (gameHint) gameHint->HintStart();
    }
    UserData::Instance().SaveState(UserState::IN_GAME);
}

}  // namespace gemfall
