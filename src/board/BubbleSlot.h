#pragma once
// One cell of the board: its coordinate, its centre in the board root's space,
// the render order it gives its occupant, and the occupant's node. A slot
// refers to its piece but does not own it. What a group scan reads of the
// slot (the occupant's colour and identity) sits in a small record that the
// board keeps for all its slots in one array, so a scan walks dense memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/Types.h"
#include "piece/PieceHolder.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "services/StdCallback.h"

namespace gemfall {

class Bubble;

// Owned through BubbleSlotPtr: its piece holds it weakly.
class BubbleSlot final : public PieceHolder, public std::enable_shared_from_this<BubbleSlot> {
public:
    // The scan's view of the occupant: its piece component, none when empty, and the value of
    // engine::Object::DestroyedCount() when that piece was last seen alive.
    struct Occupant {
        BubbleType color = BubbleType::NONE;
        const engine::Object* piece = nullptr;  // identity only: compared, read only while aliveAt holds
        std::uint64_t aliveAt = 0;
    };

    BubbleSlot(SlotCoord coord, engine::Vec2 position, int orderInLayer) noexcept
        : coord_(coord), position_(position), orderInLayer_(orderInLayer) {}
    BubbleSlot(const BubbleSlot&) = delete;
    BubbleSlot& operator=(const BubbleSlot&) = delete;

    SlotCoord Coord() const noexcept { return coord_; }
    engine::Vec2 Position() const noexcept { return position_; }
    int OrderInLayer() const noexcept { return orderInLayer_; }

    // The occupant's node; none when empty or when that node has been destroyed.
    engine::Ref<engine::Node> GetBubble() const noexcept { return bubble_ ? bubble_ : nullptr; }
    // The occupant's piece component; none exactly when GetBubble() is none.
    const engine::Ref<gemfall::Bubble>& GetPiece() const noexcept { return piece_; }
    bool HasBubble() const noexcept { return static_cast<bool>(bubble_); }
    // Stores `node`; a live one is also told this slot and this slot's render
    // order. None only empties the slot: the old piece keeps its slot.
    void SetBubble(const engine::Ref<engine::Node>& node);
    // Empties the slot if it still holds `node`, alive or already destroyed by
    // its clip. A piece that has fallen in since then stays: its removal was
    // another's. True when emptied.
    bool ClearIfHolding(const engine::Ref<engine::Node>& node);

    // Called by `piece` whenever its colour changes; ignored unless it is this slot's occupant.
    void SyncColor(const gemfall::Bubble& piece) noexcept override;
    // The slot holding `piece`; none when it is held by none (or by something else than a slot).
    static std::shared_ptr<BubbleSlot> Of(const gemfall::Bubble& piece);

    // Moves the occupant to the cell centre (z 0); nothing when empty.
    void UpdateBubblePosition() const;
    // Plays clip `name` on the occupant's player with `callback` as its
    // completion. Empty slot: (none, 0) at once; a clip that fails to start:
    // (that error, SYSTEM_ERROR).
    void PlayBubbleAni(const std::string& name, StdCallback callback) const;

private:
    friend class Game;
    // Moves the record into `cells[index]`, the board's array, which the slot then keeps alive.
    void UseBoardCell(std::shared_ptr<Occupant[]> cells, size_t index) noexcept;

    SlotCoord coord_;
    engine::Vec2 position_;
    int orderInLayer_;
    engine::Ref<engine::Node> bubble_;
    engine::Ref<gemfall::Bubble> piece_;
    Occupant ownOccupant_;  // until the board gives the slot a cell of its array
    Occupant* occupant_ = &ownOccupant_;
    std::shared_ptr<Occupant[]> boardCells_;
};

using BubbleSlotPtr = std::shared_ptr<BubbleSlot>;

}  // namespace gemfall
