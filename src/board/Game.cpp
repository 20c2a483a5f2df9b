#include "board/Game.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/content/Registry.h"
#include "stage/MainCam.h"
#include "board/GameHint.h"
#include "board/GameScore.h"
#include "native/NativeCtrl.h"
#include "piece/Bubble.h"
#include "platform/app/Screen.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/util/Compat.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "services/GameUtils.h"

namespace gemfall {

void Game::Reflect(engine::TypeBuilder<Game>& t) {
    t.Field("templateBubble", &Game::templateBubble)
        .Field("templateCtrlEffect", &Game::templateCtrlEffect)
        .Field("bubbleRoot", &Game::bubbleRoot)
        .Field("debugCtrlFlag", &Game::debugCtrlFlag)
        .Field("bubbleSize", &Game::bubbleSize)
        .Field("xCount", &Game::xCount)
        .Field("yCount", &Game::yCount)
        .Field("ctrlConnectCount", &Game::ctrlConnectCount)
        .Field("startAniDir", &Game::startAniDir)
        .Method("GenBubbles", &Game::GenBubbles)
        .Method("RemoveAllBubbles", &Game::RemoveAllBubbles);
}
GEMFALL_REGISTER_COMPONENT(Game)

namespace {

// Guards the casts from saved or mapped integers to BubbleType; SIZE itself is no colour.
bool IsColor(int v) noexcept {
    return v >= 0 && v < ToInt(BubbleType::SIZE);
}

// This order fixes the order of members in a scanned group, and ScanGroupCells spells out one
// visit for each entry.
constexpr SlotCoord kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

}  // namespace

void Game::Start() {
    GenBubbleSlots();
    LayoutBubbleRoot();
}

void Game::GenBubbleSlots() {
    const float w = bubbleSize.x;
    const float h = bubbleSize.y;
    const float left = w * static_cast<float>(xCount) / 2;
    slots.clear();
    // The clamp keeps a negative product from turning into a huge size_t.
    slots.reserve(static_cast<size_t>(std::max(0, xCount * yCount)));
    for (int y = 0; y < yCount; ++y)
        for (int x = 0; x < xCount; ++x) {
            // Columns are centred on x 0 and rows rise from y 0: with 5 by 5 cells of size 1, left
            // is 2.5, x centres run from -2 to 2 and y centres from 0.5 to 4.5.
            const engine::Vec2 position{w * (static_cast<float>(x) + 0.5f) - left, h * (static_cast<float>(y) + 0.5f)};
            slots.push_back(std::make_shared<BubbleSlot>(SlotCoord{x, y}, position, x + y * xCount));
        }
    // The array is sized after the slots exist and starts with empty records. Record i must belong
    // to slot i, because scans index both with x + y * xCount.
    occupants = std::shared_ptr<BubbleSlot::Occupant[]>(std::make_unique<BubbleSlot::Occupant[]>(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i) slots[i]->UseBoardCell(occupants, i);
    ctrlOrigin = {-left, 0};
    ctrlRange = {w * static_cast<float>(xCount), h * static_cast<float>(yCount)};
}

// The view height in world units: the fitted camera's, else the main camera's. The fitted camera is found
// once, not by a walk of the scene every frame.
std::optional<float> Game::ViewHeight() {
    auto fitted = fittedCamera.Lock();
    if (!fitted && !fittedCameraSought) {
        fittedCameraSought = true;
        if (const engine::Scene* scene = GetNode()->GetScene()) {
            fitted = scene->Root()->GetComponentInChildren<MainCam>();
            fittedCamera = engine::WeakRef<MainCam>(fitted);
        }
    }
    if (fitted && fitted->CamHeight() > 0) return fitted->CamHeight();
    if (const auto cam = engine::Camera::Main()) return cam->orthographicSize * 2;
    return std::nullopt;
}

void Game::Update() {
    if (!bubbleRoot) return;
    const auto viewHeight = ViewHeight();
    if (viewHeight && (*viewHeight != laidViewHeight || engine::Screen::Height() != laidScreenHeight))
        LayoutBubbleRoot();
}

void Game::LayoutBubbleRoot() {
    if (!bubbleRoot) {
        engine::log::Warning("Game: no bubbleRoot to place");
        return;
    }
    const auto viewHeight = ViewHeight();
    if (!viewHeight) {
        engine::log::Warning("Game: no camera in the scene; the board root stays where it is");
        return;
    }
    laidViewHeight = *viewHeight;
    laidScreenHeight = engine::Screen::Height();
    const float H = *viewHeight;
    const float S = static_cast<float>(engine::Screen::Height());
    const float B = BannerHeight();
    bubbleRoot->SetLocalPosition({0, H * B / S - H / 2, 0});
}

int Game::CurrentLevel() const {
    const auto score = GetComponent<GameScore>();
    // Without a score component the board counts as level 1 and so gets the early colour mix.
    return score ? score->GameLevel() : 1;
}

float Game::BannerHeight() const {
    const auto native = NativeCtrl::Instance();
    return native ? static_cast<float>(native->AdsGetBannerHeight()) : 0.0f;
}

// Draws 0 to 74 give colours 0, 1 and 2 in blocks of 25. From 75 the halves of the last quarter
// split unevenly through integer division: 87 gives 24 / 25 + 3 = 3 and 88 gives 26 / 25 + 3 = 4,
// so 13 draws yield 3 and 12 yield 4.
BubbleType Game::EarlyLevelColor(int r) noexcept {
    // (r - 75) / 12.5 in integers.
    return static_cast<BubbleType>(r < 75 ? r / 25 : (r - 75) * 2 / 25 + 3);
}

BubbleType Game::DrawColor(int level, engine::Random& rng) {
    if (level <= LAST_EARLY_LEVEL) return EarlyLevelColor(rng.Range(0, 100));
    return static_cast<BubbleType>(rng.Range(0, static_cast<int>(BubbleType::SIZE)));
}

void Game::PlaceNewBubble(BubbleSlot& slot, BubbleType type) {
    const auto copy = engine::Instantiate(templateBubble, bubbleRoot);
    if (const auto piece = copy->GetComponent<gemfall::Bubble>())
        piece->LoadBubble(type);
    else
        engine::log::Warning("Game: the piece template has no Bubble component");
    // Hidden until the board enter animation shows it.
    copy->SetActive(false);
    // The colour must be loaded by now, because SetBubble copies it into the scan record. The
    // position comes after, since UpdateBubblePosition moves whatever the slot holds.
    slot.SetBubble(copy);
    slot.UpdateBubblePosition();
}

void Game::GenBubbles() {
    // SetBubble only repoints a slot and destroys nothing, so without this sweep the old nodes
    // would stay under the root.
    RemoveAllBubbles();
    inPlay = true;
    engine::Random rng = engine::RandomService::NewGenerator();
    const int level = CurrentLevel();
    for (const auto& slot : slots) PlaceNewBubble(*slot, DrawColor(level, rng));
}

void Game::ContinueGenBubbles(const std::vector<BubbleInfo>& slotsInfo, UserState state) {
    RemoveAllBubbles();
    inPlay = true;
    if (slotsInfo.empty()) {
        // Any other state was waiting in the award or fail panel, over an empty board.
        if (state == UserState::IN_GAME) GenBubbles();
        return;
    }
    // An edited save may name a slot twice: the first record holds, so no piece is laid over another.
    std::vector<bool> laid(slots.size(), false);
    size_t repeats = 0;
    size_t misfits = 0;
    for (const BubbleInfo& info : slotsInfo) {
        const auto slot = GetSlotByCoord(info.slotCoord);
        if (!slot || (info.type != BubbleType::NONE && !IsColor(ToInt(info.type)))) {
            if (misfits++ == 0)
                engine::log::Warning("Game: saved cell (" + std::to_string(info.slotCoord.x) + ", " +
                                     std::to_string(info.slotCoord.y) + ") of colour " +
                                     std::to_string(ToInt(info.type)) + " does not fit the board; skipped");
            continue;
        }
        const auto index = SlotIndex(info.slotCoord);
        if (laid[index]) {
            ++repeats;
            continue;
        }
        laid[index] = true;
        if (info.type == BubbleType::NONE)
            slot->SetBubble(nullptr);
        else
            PlaceNewBubble(*slot, info.type);
    }
    if (misfits > 1)
        engine::log::Warning("Game: " + std::to_string(misfits) + " saved cells in all did not fit; skipped");
    if (repeats > 0)
        engine::log::Warning("Game: " + std::to_string(repeats) +
                             " saved cells name a slot already laid; the first record of each slot is kept");
}

void Game::GuideGenBubbles(const engine::Json& map) {
    RemoveAllBubbles();
    inPlay = true;
    bool shortMap = false;
    bool badEntry = false;
    for (int y = 0; y < yCount; ++y)
        for (int x = 0; x < xCount; ++x) {
            const auto row = static_cast<size_t>(y);
            const auto column = static_cast<size_t>(x);
            const bool present = map.is_array() && row < map.size() && map[row].is_array() &&
                                 column < map[row].size();
            if (!present) {
                shortMap = true;
                continue;
            }
            const int v = engine::AsInt(map[row][column], "guide map row " + std::to_string(y));
            if (IsColor(v))
                PlaceNewBubble(*slots[SlotIndex({x, y})], static_cast<BubbleType>(v));
            else if (v != -1)
                badEntry = true;
        }
    if (shortMap) engine::log::Warning("Game: the guide map is smaller than the board; the rest stays empty");
    if (badEntry) engine::log::Warning("Game: the guide map holds entries that are no colour; their slots stay empty");
}

// Compares the pieces under the root with those held by slots: 27 pieces with 25 in slots means
// two are still on their way out. An empty board is at rest, as 0 equals 0.
bool Game::AllPiecesAtRest() const {
    if (!bubbleRoot) return false;
    std::vector<engine::Ref<gemfall::Bubble>> pieces;
    bubbleRoot->GetComponentsInChildren(pieces, true);
    size_t inSlots = 0;
    for (const auto& slot : slots) {
        const auto& piece = slot->GetPiece();
        if (!piece) continue;
        ++inSlots;
        if (!piece->IsAtRest()) return false;
    }
    // A piece that has left its slot is still bursting.
    return pieces.size() == inSlots;
}

void Game::OnLifecycle(bool created) {
    SingleInstance::OnLifecycle(created);
    if (created)
        GameRecordSource::Register();
    else
        GameRecordSource::Unregister();
}

std::optional<GameRecordSource::Snapshot> Game::RecordSnapshot() const {
    if (!inPlay) return std::nullopt;
    Snapshot game;
    if (const auto score = GetComponent<GameScore>()) {
        game.startScore = score->StartScore();
        game.score = score->Score();
        game.gameLevel = score->GameLevel();
    }
    if (const auto hint = GetComponent<GameHint>()) game.hasMove = !hint->getValidGroups().empty();
    game.cells.reserve(slots.size());
    for (const auto& slot : slots) {
        const auto& piece = slot->GetPiece();
        // Empty slots are listed as NONE, so the list has one entry for each slot, in slot order.
        game.cells.push_back({piece ? piece->GetBubbleType() : BubbleType::NONE, slot->Coord()});
    }
    return game;
}

void Game::LeavePlay() {
    RemoveAllBubbles();
    inPlay = false;
}

void Game::RemoveAllBubbles() {
    // Slots let go before the nodes are destroyed, so no record is left naming a destroyed piece.
    // This happens even without a root.
    for (const auto& slot : slots) slot->SetBubble(nullptr);
    if (!bubbleRoot) return;
    // A copy: each destruction detaches a child from the list.
    const std::vector<engine::Ref<engine::Node>> children = bubbleRoot->Children();
    for (const auto& child : children) GameUtils::DestroyObject(child);
}

BubbleSlotPtr Game::GetSlotByCoord(SlotCoord coord) const {
    if (!InGrid(coord.x, coord.y) || slots.empty()) return nullptr;
    return slots[SlotIndex(coord)];
}

std::optional<std::vector<BubbleSlotPtr>> Game::ScanGroupForSlot(const BubbleSlotPtr& slot,
                                                                 const BubbleMapSelector& selector) const {
    if (!slot || !slot->GetPiece() || !InGrid(slot->Coord().x, slot->Coord().y) || slots.empty()) return std::nullopt;
    ScanMap map = MapForScan(false);
    const auto cells = ScanGroupCells(*slot, slot->Coord(), slot->GetPiece()->GetBubbleType(), selector, map);
    std::vector<BubbleSlotPtr> group;
    group.reserve(cells.size());
    group.push_back(slot);
    for (const SlotCoord c : cells.subspan(1)) group.push_back(slots[SlotIndex(c)]);
    return group;
}

// A piece of colour 3 becomes 3 when its stamp equals the destruction count, and 3 + 32 = 35 when
// something has been destroyed since.
std::int8_t Game::ScanMap::CellOf(const BubbleSlot::Occupant& record, std::uint64_t destroyed) noexcept {
    if (!record.piece) return kEmpty;
    // A piece seen alive since the last destruction anywhere is still alive; until a scan
    // needs to know otherwise, its memory, scattered over the heap, is left unread.
    const int unconfirmed = record.aliveAt == destroyed ? 0 : kUnconfirmed;
    return static_cast<std::int8_t>(ToInt(record.color) + unconfirmed);
}

Game::ScanMap Game::MapForScan(bool readAll) const {
    static_assert(ToInt(BubbleType::NONE) > ScanMap::kTaken &&
                  ToInt(BubbleType::SIZE) + ScanMap::kUnconfirmed < ScanMap::kUnread);
    // Before the first frame there are no slots, and no records to read.
    const int columns = slots.empty() ? 0 : std::max(0, xCount);
    const int rows = slots.empty() ? 0 : std::max(0, yCount);
    ScanMap map{columns + 2, std::vector<std::int8_t>(static_cast<size_t>((columns + 2) * (rows + 2)), ScanMap::kEmpty),
                engine::MakeUniqueForOverwrite<SlotCoord[]>(slots.size())};
    const std::uint64_t destroyed = engine::Object::DestroyedCount();
    for (int y = 0; y < rows; ++y) {
        std::int8_t* const row = &map.At({0, y});
        if (!readAll) {
            std::fill_n(row, columns, ScanMap::kUnread);
            continue;
        }
        const BubbleSlot::Occupant* const records = &occupants.get()[SlotIndex({0, y})];
        for (int x = 0; x < columns; ++x) row[x] = ScanMap::CellOf(records[x], destroyed);
    }
    return map;
}

std::int8_t Game::Settle(ScanMap& map, SlotCoord at, std::optional<BubbleType> wanted) const {
    std::int8_t& cell = map.At(at);
    // Only liveness caches are written through this.
    BubbleSlot::Occupant& record = occupants.get()[SlotIndex(at)];
    if (cell == ScanMap::kUnread) cell = ScanMap::CellOf(record, engine::Object::DestroyedCount());
    if (cell < ScanMap::kUnsettled || (wanted && cell != ToInt(*wanted) + ScanMap::kUnconfirmed)) return cell;
    if (!record.piece->IsAlive()) {
        record.piece = nullptr;  // dead for good: it reads as empty from now on
        return cell = ScanMap::kEmpty;
    }
    record.aliveAt = engine::Object::DestroyedCount();
    return cell = static_cast<std::int8_t>(cell - ScanMap::kUnconfirmed);
}

std::span<const SlotCoord> Game::ScanGroupCells(const BubbleSlot& origin, SlotCoord at, BubbleType color,
                                                const BubbleMapSelector& selector, ScanMap& map) const {
    // Layer by layer is the same as one queue with a mark set on entry: the
    // queue is the result, and a mark stands for "already in the result or in
    // the next frontier". Taken, empty, off the board and other colours all
    // fail one test of one byte; records and pieces are read only when unsettled.
    const auto wanted = static_cast<std::int8_t>(ToInt(color));
    const std::uint64_t destroyed = engine::Object::DestroyedCount();
    const std::ptrdiff_t stride = map.stride;
    std::ptrdiff_t steps[std::size(kDirections)];
    for (size_t k = 0; k < std::size(kDirections); ++k) steps[k] = kDirections[k].x + kDirections[k].y * stride;
    std::int8_t* const cells = map.cells.data();
    SlotCoord* const queue = map.queue.get();
    size_t size = 0;
    queue[size++] = at;
    map.At(at) = ScanMap::kTaken;
    for (size_t i = 0; i < size; ++i) {
        const SlotCoord from = queue[i];
        const std::ptrdiff_t base = (from.y + 1) * stride + from.x + 1;
        // Unrolled by hand: the compiler unrolls it or not on small changes elsewhere, and
        // rolled it costs a good part of the scan on large boards.
        const auto visit = [&](size_t k) {
            std::int8_t& cell = cells[base + steps[k]];
            const auto next = [&] { return SlotCoord{from.x + kDirections[k].x, from.y + kDirections[k].y}; };
            if (cell == ScanMap::kUnread)
                cell = ScanMap::CellOf(occupants.get()[SlotIndex(next())], destroyed);
            if (cell != wanted && (cell < ScanMap::kUnsettled || Settle(map, next(), color) != wanted)) return;
            if (selector && !selector(origin, *slots[SlotIndex(next())])) return;
            cell = ScanMap::kTaken;
            queue[size++] = next();
        };
        static_assert(std::size(kDirections) == 4);
        visit(0);
        visit(1);
        visit(2);
        visit(3);
    }
    return {queue, size};
}

}  // namespace gemfall
