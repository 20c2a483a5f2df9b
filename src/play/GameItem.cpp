#include "play/GameItem.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "board/Game.h"
#include "board/GameEliminate.h"
#include "board/GameHint.h"
#include "board/GameInput.h"
#include "board/GameMerge.h"
#include "board/GuideReport.h"
#include "piece/Bubble.h"
#include "platform/content/Registry.h"
#include "platform/util/Random.h"
#include "play/ColorPicker.h"
#include "play/ItemHud.h"
#include "play/PanelHost.h"
#include "services/GameUtils.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"

namespace gemfall {

void GameItem::Reflect(engine::TypeBuilder<GameItem>& t) {
    t.Method("CancelItemBrush", &GameItem::CancelItemBrush)
        .Method("CancelItemHammer", &GameItem::CancelItemHammer)
        .Method("OnItemBrushSelectType", &GameItem::OnItemBrushSelectType);
}
GEMFALL_REGISTER_COMPONENT(GameItem)

namespace {

// Does nothing without a HUD, so the flows also run where none is shown.
void ShowTip(ITEM_TYPE item, bool shown) {
    if (auto* hud = ItemHud::Current()) hud->ShowItemTip(item, shown);
}

void SetWaiting(ITEM_TYPE item, bool waiting) {
    if (auto* hud = ItemHud::Current()) hud->SetItemWaiting(item, waiting);
}

void ClosePicker() {
    if (auto* picker = ColorPicker::Current()) picker->Close();
}

// Lists the states that hold items back. A state added to BubbleState counts as idle here until it
// is listed too.
bool Animating(BubbleState s) {
    switch (s) {
        case BubbleState::ELIMINATE:
        case BubbleState::HANG:
        case BubbleState::DROP:
        case BubbleState::MERGE:
        case BubbleState::REPLACE:
        case BubbleState::INPUT_FAIL_ANI:
        case BubbleState::END_ANI:
            return true;
        default:
            return false;
    }
}

void StopHint(const engine::Component& self) {
    if (const auto hint = self.GetComponent<GameHint>()) hint->HintStop();
}

void StartHint(const engine::Component& self) {
    if (const auto hint = self.GetComponent<GameHint>()) hint->HintStart();
}

// Turns the piece's callback-style Replace into a task. The piece is dereferenced unchecked, so
// callers test it first.
engine::Task<int> Recolour(const engine::Ref<Bubble>& piece, BubbleType type) {
    return GameUtils::Taskify<int>(*piece, &Bubble::Replace, type);
}

}  // namespace

InputMode GameItem::Mode() const {
    const auto input = GetComponent<GameInput>();
    return input ? input->Mode() : InputMode::NORMAL;
}

bool GameItem::CanUseItem() const {
    if (isLockItem) return false;
    const auto game = GetComponent<Game>();
    // Without a board nothing can be moving, so only the lock above can refuse.
    if (!game || !game->bubbleRoot) return true;
    // Every piece under the board's root, also those bursting off their slot.
    for (const auto& child : game->bubbleRoot->Children())
        if (const auto piece = child ? child->GetComponent<Bubble>() : nullptr; piece && Animating(piece->State()))
            return false;
    return true;
}

// Keeps the order of first appearance: pieces coloured A, B, A, C with A excluded give B, C. The
// result is empty when the board holds no other colour.
std::vector<BubbleType> GameItem::OfferedColours(BubbleType exclude) const {
    std::vector<BubbleType> colours;
    const auto game = GetComponent<Game>();
    if (!game) return colours;
    for (const auto& slot : game->Slots()) {
        const auto& piece = slot->GetPiece();
        if (!piece) continue;
        const BubbleType c = piece->GetBubbleType();
        if (c == exclude || c == BubbleType::NONE) continue;
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
    return colours;
}

void GameItem::Consume(ITEM_TYPE item) const {
    // The count stays untouched in the tutorial. For the brush in GUIDE_ITEM this is the second
    // report: TakeTap already sent one for the target, this one stands for the colour.
    if (Mode() != InputMode::NORMAL) {
        if (auto* guide = GuideReport::Current()) guide->SetInputResult();
        return;
    }
    // Changes the record only; each flow calls Save itself afterwards.
    UserData& record = UserData::Instance();
    if (item == ITEM_TYPE::BRUSH) record.AddBrush(-1);
    if (item == ITEM_TYPE::HAMMER) record.AddHammer(-1);
    if (item == ITEM_TYPE::REFRESH) record.AddRefresh(-1);
}

engine::Task<> GameItem::UseItemBrush() {
    if (!CanUseItem()) co_return;
    // Held in the coroutine's frame, so the members used after each wait still exist.
    const auto self = engine::SelfRef(this);
    isUsingItemBrush = true;
    StopHint(*this);
    if (Mode() == InputMode::NORMAL) ShowTip(ITEM_TYPE::BRUSH, true);
    SetWaiting(ITEM_TYPE::BRUSH, true);
    // The completer must be stored before the wait begins, because OnItemBrushSelectType completes
    // the flow through it.
    auto pending = engine::MakePending<BrushSelectResult>();
    tcsItemBrush = std::move(pending.completer);
    // A cancel drops the completer: this flow then ends here, without resuming.
    const BrushSelectResult chosen = co_await std::move(pending.task);
    // Cleared before the recolour is awaited: taps during the clip are no longer taken as brush
    // targets, and a late CancelItemBrush does nothing.
    isUsingItemBrush = false;
    tcsItemBrush.reset();
    ShowTip(ITEM_TYPE::BRUSH, false);
    ClosePicker();
    const auto piece = chosen.slot ? chosen.slot->GetPiece() : nullptr;
    if (piece) piece->StopWaitBrush();
    itemBrushSelectSlot.reset();
    Consume(ITEM_TYPE::BRUSH);
    SetWaiting(ITEM_TYPE::BRUSH, false);
    if (piece) {
        engine::Task<int> recoloured = Recolour(piece, chosen.type);
        co_await std::move(recoloured);
    }
    // Comes after both the payment and the recolour, so one save holds the spent brush together
    // with the new colour.
    JsonUtil::Instance().Save(DATA::USER);
    StartHint(*this);
    co_await EndLevelIfStuck();
}

void GameItem::OnItemBrushSelectSlot(const BubbleSlotPtr& slot) {
    if (!isUsingItemBrush || !slot || !slot->GetPiece()) return;
    const auto piece = slot->GetPiece();
    // Opened before the picker is looked up, so that a picker which appears with its panel still
    // gets its offer.
    if (auto* host = PanelHost::Current()) host->Open(PanelName::COLOR_SELECT, {});
    const engine::Ref<engine::Node> node = piece->GetNode();
    if (auto* picker = ColorPicker::Current())
        picker->Offer(OfferedColours(piece->GetBubbleType()), node ? node->Position() : engine::Vec3{});
    // Another tap before the colour is chosen moves the target. The old piece is released before
    // the new one is marked, so tapping the same piece twice leaves it marked.
    if (itemBrushSelectSlot)
        if (const auto previous = itemBrushSelectSlot->GetPiece()) previous->StopWaitBrush();
    itemBrushSelectSlot = slot;
    piece->WaitBrush();
}

void GameItem::OnItemBrushSelectType(BubbleType type) {
    if (!tcsItemBrush || !tcsItemBrush->IsPending() || !itemBrushSelectSlot) return;
    if (!GuideReport::PressCounts()) return;
    // A copy: the flow resumes inside this call and forgets its completer.
    auto completer = *tcsItemBrush;
    completer.SetResult(BrushSelectResult{itemBrushSelectSlot, type});
}

void GameItem::CancelItemBrush() {
    if (!isUsingItemBrush) return;
    ShowTip(ITEM_TYPE::BRUSH, false);
    SetWaiting(ITEM_TYPE::BRUSH, false);
    ClosePicker();
    tcsItemBrush.reset();
    // The dropped flow will not resume to release the marked piece, so it is done here.
    if (itemBrushSelectSlot)
        if (const auto piece = itemBrushSelectSlot->GetPiece()) piece->StopWaitBrush();
    itemBrushSelectSlot.reset();
    isUsingItemBrush = false;
}

engine::Task<> GameItem::UseItemHammer() {
    if (!CanUseItem()) co_return;
    const auto self = engine::SelfRef(this);
    isUsingItemHammer = true;
    StopHint(*this);
    if (Mode() == InputMode::NORMAL) ShowTip(ITEM_TYPE::HAMMER, true);
    SetWaiting(ITEM_TYPE::HAMMER, true);
    auto pending = engine::MakePending<BubbleSlotPtr>();
    tcsItemHammer = std::move(pending.completer);
    const BubbleSlotPtr slot = co_await std::move(pending.task);
    isUsingItemHammer = false;
    tcsItemHammer.reset();
    ShowTip(ITEM_TYPE::HAMMER, false);
    const auto eliminate = GetComponent<GameEliminate>();
    const auto merge = GetComponent<GameMerge>();
    // Remembers which piece was hit, so the slot can be compared with it once the burst is over.
    const auto node = slot ? slot->GetBubble() : nullptr;
    if (!eliminate || !merge || !node) co_return;
    // A removal like a tap's: a merge superseded by another turn is finished by whoever ends last.
    const GameMerge::Removal removal = merge->BeginRemoval();
    eliminate->MarkHangingBubble({slot});
    // Paid only after the target and both board components have been found.
    Consume(ITEM_TYPE::HAMMER);
    SetWaiting(ITEM_TYPE::HAMMER, false);
    engine::Task<> eliminated = eliminate->Eliminate(slot);
    co_await std::move(eliminated);
    // Only if the slot still holds the hammered piece: one may have fallen in since.
    slot->ClearIfHolding(node);
    engine::Task<int> merged = merge->MergeToRest();
    const int result = co_await std::move(merged);
    JsonUtil::Instance().Save(DATA::USER);
    // This flow's own removal still counts as one, so a count of 2 means another turn is running.
    if (merge->RemovalsInFlight() > 1) co_return;  // the last removal in flight decides
    const auto hint = GetComponent<GameHint>();
    // Tests the board alone: unlike EndLevelIfStuck, it ends the level even when items are left.
    if (hint && hint->CheckGameOver()) {
        if (const auto input = GetComponent<GameInput>()) {
            engine::Task<> ended = input->EndLevel();
            co_await std::move(ended);
        }
        co_return;
    }
    // With any other result this flow leaves the hint stopped.
    if (result == GameMerge::MERGE_OK) StartHint(*this);
}

void GameItem::OnItemHammerSelectSlot(const BubbleSlotPtr& slot) {
    if (!tcsItemHammer || !tcsItemHammer->IsPending()) return;
    auto completer = *tcsItemHammer;
    completer.SetResult(slot);
}

void GameItem::CancelItemHammer() {
    if (!isUsingItemHammer) return;
    ShowTip(ITEM_TYPE::HAMMER, false);
    SetWaiting(ITEM_TYPE::HAMMER, false);
    tcsItemHammer.reset();
    isUsingItemHammer = false;
}

engine::Task<> GameItem::UseItemRefresh() {
    if (!CanUseItem()) co_return;
    const auto self = engine::SelfRef(this);
    StopHint(*this);
    const auto game = GetComponent<Game>();
    if (!game) co_return;
    std::vector<BubbleSlotPtr> filled;
    for (const auto& slot : game->Slots())
        if (slot->GetPiece()) filled.push_back(slot);
    // A swap needs two pieces; leaving here costs no refresh.
    if (filled.size() < 2) co_return;
    engine::Random random = engine::RandomService::NewGenerator();
    // Draws a random slot and erases it from the list, so no piece ends up in two pairs.
    const auto take = [&] {
        const auto at = filled.begin() + random.Range(0, static_cast<int>(filled.size()));
        BubbleSlotPtr slot = *at;
        filled.erase(at);
        return slot;
    };
    std::vector<engine::Task<int>> recolours;
    // With 7 pieces this makes 3 pairs and leaves one piece as it was. A pair of equal colours
    // looks unchanged.
    while (filled.size() >= 2) {
        const BubbleSlotPtr a = take();
        const BubbleSlotPtr b = take();
        const auto pieceA = a->GetPiece();
        const auto pieceB = b->GetPiece();
        // Both colours are read before either recolour starts. Otherwise the second piece would be
        // given the colour it already has.
        const BubbleType colourA = pieceA->GetBubbleType();
        const BubbleType colourB = pieceB->GetBubbleType();
        recolours.push_back(Recolour(pieceA, colourB));
        recolours.push_back(Recolour(pieceB, colourA));
    }
    Consume(ITEM_TYPE::REFRESH);
    // The colours changed as the recolours started: the saved board holds them already.
    JsonUtil::Instance().Save(DATA::USER);
    // All the recolours were started in the loop above and run together, so waiting for them in
    // turn lasts about as long as the slowest.
    for (auto& recolour : recolours) co_await std::move(recolour);
    StartHint(*this);
    co_await EndLevelIfStuck();
}

engine::Task<> GameItem::EndLevelIfStuck() {
    const auto self = engine::SelfRef(this);
    if (Mode() != InputMode::NORMAL) co_return;
    const UserData& record = UserData::Instance();
    // One item of any kind, or exactly ITEM_COST stars, is enough to keep the level going.
    const bool anItemLeft = record.BrushNum() > 0 || record.HammerNum() > 0 || record.RefreshNum() > 0 ||
                            record.StarNum() >= Define::ITEM_COST;
    const auto hint = GetComponent<GameHint>();
    if (anItemLeft || !hint || !hint->CheckGameOver()) co_return;
    // A tap's turn still in flight tests the board itself when it ends; an
    // empty board has had its level's end already (a recolour never empties one).
    if (const auto merge = GetComponent<GameMerge>(); merge && merge->RemovalsInFlight() > 0) co_return;
    const auto game = GetComponent<Game>();
    if (!game || std::none_of(game->Slots().begin(), game->Slots().end(),
                              [](const BubbleSlotPtr& slot) { return static_cast<bool>(slot->GetPiece()); }))
        co_return;
    if (const auto input = GetComponent<GameInput>()) {
        engine::Task<> ended = input->EndLevel();
        co_await std::move(ended);
    }
}

bool GameItem::TakeTap(const BubbleSlotPtr& slot) {
    if (isUsingItemBrush) {
        // Only the first target is the tutorial's step: tapping it again while the picker is open would end the
        // colour's step before a colour was chosen.
        const bool first = !itemBrushSelectSlot;
        OnItemBrushSelectSlot(slot);
        if (first && Mode() == InputMode::GUIDE_ITEM)
            if (auto* guide = GuideReport::Current()) guide->SetInputResult();
        return true;
    }
    if (isUsingItemHammer) {
        OnItemHammerSelectSlot(slot);
        return true;
    }
    return false;
}

void GameItem::OnLifecycle(bool created) {
    SingleInstance::OnLifecycle(created);
    if (created)
        ItemTaps::Register();
    else
        ItemTaps::Unregister();
}

// A waiting flow holds a reference to this component, which in turn holds the flow's completer.
// Dropping the completers breaks that circle; otherwise neither would be released.
void GameItem::OnDestroy() {
    CancelItemBrush();
    CancelItemHammer();
}

}  // namespace gemfall
