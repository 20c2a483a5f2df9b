#include "board/BubbleSlot.h"

#include <exception>
#include <utility>

#include "anim/AniComponent.h"
#include "piece/Bubble.h"
#include "services/GameUtils.h"

namespace gemfall {

void BubbleSlot::SetBubble(const engine::Ref<engine::Node>& node) {
    bubble_ = node;
    piece_ = node ? node->GetComponent<gemfall::Bubble>() : nullptr;
    const gemfall::Bubble* const piece = piece_ ? piece_.Get() : nullptr;
    *occupant_ = {piece ? piece->GetBubbleType() : BubbleType::NONE, piece, engine::Object::DestroyedCount()};
    if (!piece_) return;
    // weak_from_this is empty unless a shared_ptr already owns the slot, so a slot must be created
    // through one.
    piece_->SetHolder(weak_from_this(), coord_);
    piece_->SetOrderInLayer(orderInLayer_);
}

bool BubbleSlot::ClearIfHolding(const engine::Ref<engine::Node>& node) {
    // Compares raw pointers, so a destroyed node still matches; a null node is refused first, or
    // it would match an empty slot.
    if (!node.Get() || bubble_.Get() != node.Get()) return false;
    SetBubble(nullptr);
    return true;
}

std::shared_ptr<BubbleSlot> BubbleSlot::Of(const gemfall::Bubble& piece) {
    return std::dynamic_pointer_cast<BubbleSlot>(piece.Holder());
}

void BubbleSlot::SyncColor(const gemfall::Bubble& piece) noexcept {
    // A piece that moved on still points here until it is placed again.
    if (piece_.Get() == &piece) occupant_->color = piece.GetBubbleType();
}

void BubbleSlot::UseBoardCell(std::shared_ptr<Occupant[]> cells, size_t index) noexcept {
    Occupant& cell = cells.get()[index];
    cell = *occupant_;
    occupant_ = &cell;
    boardCells_ = std::move(cells);
}

void BubbleSlot::UpdateBubblePosition() const {
    if (const auto node = GetBubble()) node->SetLocalPosition({position_.x, position_.y, 0});
}

void BubbleSlot::PlayBubbleAni(const std::string& name, StdCallback callback) const {
    const auto node = GetBubble();
    if (!node) {
        GameUtils::InvokeStdCallback<int>(std::move(callback), {}, 0);
        return;
    }
    // The callback may already be with the player when Play throws; a copy keeps one to report with.
    StdCallback reporter = callback;
    try {
        const auto ani = node->GetComponent<AniComponent>();
        if (!ani) throw engine::InvalidOperationError("piece '" + node->Path() + "' has no AniComponent");
        ani->Play(name, std::move(callback));
    } catch (const std::exception&) {
        GameUtils::InvokeStdCallback<int>(std::move(reporter), engine::Error::Current(), SYSTEM_ERROR);
    }
}

}  // namespace gemfall
