#pragma once
// The board owner: builds the grid of slots once on its first frame, stands
// the board root on the bottom of the view, fills the slots with pieces (a
// random board, a saved board, a tutorial map), empties them, and finds the
// group of a piece. Other board components reach it as a sibling or through
// Game::Instance().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/BubbleInfo.h"
#include "board/BubbleSlot.h"
#include "common/Types.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "services/GameRecordSource.h"
#include "platform/util/Json.h"

namespace engine {
class Prefab;
class Random;
}  // namespace engine

namespace gemfall {

class MainCam;

// Restricts which neighbours may join a scanned group: called with the scan's
// start slot and the candidate neighbour.
using BubbleMapSelector = std::function<bool(const BubbleSlot& src, const BubbleSlot& dst)>;

class Game : public engine::SingleInstance<Game>, public GameRecordSource {
    GEMFALL_COMPONENT(Game, engine::Component)
public:
    std::shared_ptr<engine::Prefab> templateBubble;  // every piece is a copy of it
    engine::Ref<engine::Node> templateCtrlEffect;    // tap effect template
    engine::Ref<engine::Node> bubbleRoot;            // parent of every piece; slot positions are in its space
    engine::Ref<engine::Node> debugCtrlFlag;         // its parent's space places the tap effect
    engine::Vec2 bubbleSize{1, 1};
    std::int32_t xCount = 5;
    std::int32_t yCount = 5;
    std::int32_t ctrlConnectCount = 3;  // smallest group a tap eliminates
    Dir startAniDir = Dir::NONE;        // handed to the board enter animation

    // Row-major from the bottom row: (x, y) is at x + y * xCount. Empty before the first frame.
    const std::vector<BubbleSlotPtr>& Slots() const noexcept { return slots; }
    // The grid rectangle in the board root's space, for the touch input:
    // bottom-left corner and size. Set by GenBubbleSlots.
    engine::Vec2 CtrlOrigin() const noexcept { return ctrlOrigin; }
    engine::Vec2 CtrlRange() const noexcept { return ctrlRange; }

    // Builds the slots; the first frame does this, nothing else should.
    void GenBubbleSlots();
    // Stands the grid on the bottom edge of the view, raised by the banner's height.
    void LayoutBubbleRoot();

    // A new random board for the current level; the colour mix depends on the level.
    void GenBubbles();
    // The saved board: each record fills or empties its slot, in list order. An
    // empty list lays a random board when the save was in game, else leaves the
    // board empty. Records outside the grid or of no colour are skipped, with a warning.
    void ContinueGenBubbles(const std::vector<BubbleInfo>& slotsInfo, UserState state);
    // A tutorial board: map[y][x] is a colour index or -1 (empty); row 0 is the
    // bottom row. Missing rows or entries, and entries that are no colour,
    // leave their slots empty (with a warning).
    void GuideGenBubbles(const engine::Json& map);
    // Empties every slot and destroys, within the call, every child of the
    // board root, including pieces that already left their slot.
    void RemoveAllBubbles();

    // A game is being played from the moment a board is laid (a new, saved or
    // tutorial board) until LeavePlay; between two levels, with the board
    // emptied, it still is. Only such a game's score, level and board belong
    // in the player's record: outside play this node keeps an empty board and
    // the score's defaults.
    bool IsInPlay() const noexcept { return inPlay; }
    // The board has been swept away for the main menu: RemoveAllBubbles, and no game is played.
    void LeavePlay();
    // Score, level and cells while a game is played, from the score and the hint beside it.
    std::optional<Snapshot> RecordSnapshot() const override;

    // Every piece under the board root rests in a slot (Bubble::IsAtRest): none
    // is still bursting off the board, falling or sliding. False without a root.
    bool AllPiecesAtRest() const;

    // None outside the grid.
    BubbleSlotPtr GetSlotByCoord(SlotCoord coord) const;
    // Where a slot inside the grid is in `slots` (and in the board's cells).
    std::size_t SlotIndex(SlotCoord c) const noexcept {
        return static_cast<std::size_t>(c.x) + static_cast<std::size_t>(c.y) * static_cast<std::size_t>(xCount);
    }

    // The group of `slot`'s piece: same-coloured pieces connected left, right,
    // up and down, breadth-first from `slot` (first), neighbours tried right,
    // left, up, down. `selector`, when present, must accept each member but the
    // first. None for a missing or empty slot. Changes nothing.
    std::optional<std::vector<BubbleSlotPtr>> ScanGroupForSlot(const BubbleSlotPtr& slot,
                                                               const BubbleMapSelector& selector) const;

    // The colour of a draw r in [0, 100) on the early levels: three colours at
    // 25 % each, then PURPLE 13 % and RED 12 %.
    static BubbleType EarlyLevelColor(int r) noexcept;
    // One colour for a new piece on `level`, drawn from `rng`.
    static BubbleType DrawColor(int level, engine::Random& rng);
    static constexpr int LAST_EARLY_LEVEL = 3;


protected:
    void Start() override;
    // Lays the board root again when the screen or its view changed shape (a turned phone, a resized window).
    void Update() override;
    // Answers the record from its creation to its destruction, as its Instance() lives.
    void OnLifecycle(bool created) override;

private:
    // Its search for every group shares one ScanMap across the scans.
    friend class GameHint;

    // A scan's working copy of the slot records, a byte per slot in a frame of empty cells (so
    // neighbours need no bounds test): the occupant's colour once its piece is known alive, that
    // plus kUnconfirmed until then, kUnread before its record is read, kEmpty, or kTaken once a
    // scan has made the slot a member, so scans sharing a map skip each other's members.
    struct ScanMap {
        static constexpr std::int8_t kEmpty = -128;
        static constexpr std::int8_t kTaken = -127;
        static constexpr std::int8_t kUnconfirmed = 32;
        static constexpr std::int8_t kUnread = 127;
        // This and above: the record or the piece is still to be read.
        static constexpr std::int8_t kUnsettled = kUnconfirmed + ToInt(BubbleType::NONE);
        std::ptrdiff_t stride = 0;  // xCount + 2
        std::vector<std::int8_t> cells;
        std::unique_ptr<SlotCoord[]> queue;  // room for every slot, uninitialised

        std::int8_t& At(SlotCoord c) noexcept { return cells[static_cast<size_t>((c.y + 1) * stride + c.x + 1)]; }
        // `record` as a cell, its piece unconfirmed unless seen alive since `destroyed` destructions.
        static std::int8_t CellOf(const BubbleSlot::Occupant& record, std::uint64_t destroyed) noexcept;
    };
    // A map of this board: every record read now, for a search of the whole board, or each one
    // when a scan first reaches its slot, so that one scan costs little more than its group.
    ScanMap MapForScan(bool readAll) const;
    // Whether the slot at `at` holds a live piece that no scan of `map` has taken, and its
    // colour in `color` when so. Inline, and no optional: the search asks this of every slot.
    bool FreePiece(ScanMap& map, SlotCoord at, BubbleType& color) const {
        std::int8_t cell = map.At(at);
        if (cell >= ScanMap::kUnsettled) cell = Settle(map, at, std::nullopt);
        if (cell == ScanMap::kEmpty || cell == ScanMap::kTaken) return false;
        color = static_cast<BubbleType>(cell);
        return true;
    }
    // Reads the record of an unread cell at `at`, then confirms its piece alive if unconfirmed
    // and of colour `wanted` (any colour for none). Returns the cell.
    std::int8_t Settle(ScanMap& map, SlotCoord at, std::optional<BubbleType> wanted) const;
    // ScanGroupForSlot's group of `origin`, at `at` and with a live piece of `color`, as
    // coordinates in the same order; each member is taken in `map`. Valid until the next scan.
    std::span<const SlotCoord> ScanGroupCells(const BubbleSlot& origin, SlotCoord at, BubbleType color,
                                              const BubbleMapSelector& selector, ScanMap& map) const;

    int CurrentLevel() const;
    // The banner advert's height in screen pixels; 0 without the native bridge.
    float BannerHeight() const;
    std::optional<float> ViewHeight();
    engine::WeakRef<MainCam> fittedCamera;
    bool fittedCameraSought = false;
    float laidViewHeight = 0;  // the view and screen heights the board root was laid for
    int laidScreenHeight = 0;
    void PlaceNewBubble(BubbleSlot& slot, BubbleType type);
    bool InGrid(int x, int y) const noexcept { return x >= 0 && x < xCount && y >= 0 && y < yCount; }

    std::vector<BubbleSlotPtr> slots;
    // Each slot's scan record, indexed as `slots`; shared with the slots, which write it.
    std::shared_ptr<BubbleSlot::Occupant[]> occupants;
    engine::Vec2 ctrlOrigin{};
    engine::Vec2 ctrlRange{};
    bool inPlay = false;
};

}  // namespace gemfall
