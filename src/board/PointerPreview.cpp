#include "board/PointerPreview.h"

#include "board/Game.h"
#include "board/GameInput.h"
#include "piece/Bubble.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiRaycast.h"

namespace gemfall {

void PointerPreview::Reflect(engine::TypeBuilder<PointerPreview>&) {}
GEMFALL_REGISTER_COMPONENT(PointerPreview)

namespace {
constexpr const char* kRimSprite = "Sprites/Bubble/bubble_hint";
}  // namespace

std::vector<BubbleSlotPtr> PointerPreview::GroupUnderPointer() const {
    const auto hover = engine::Input::HoverPosition();
    if (!hover || engine::Input::TouchCount() > 0) return {};
    const auto game = GetComponent<Game>();
    const auto input = GetComponent<GameInput>();
    const auto camera = engine::Camera::Main();
    if (!game || !input || !camera || input->Mode() != InputMode::NORMAL || input->CtrlIsLock()) return {};
    // Under a panel (pause, a dialog) a tap would reach the panel, not the board.
    if (engine::IsPointerOverUi(*hover)) return {};
    const BubbleSlotPtr slot = input->SlotAtWorld(camera->ScreenToWorld(*hover));
    if (!slot || !slot->GetPiece() || slot->GetPiece()->IsBlocker()) return {};
    if (!GameInput::TapSelector(*slot, *slot)) return {};
    auto group = game->ScanGroupForSlot(slot, &GameInput::TapSelector);
    if (!group || static_cast<int>(group->size()) < game->ctrlConnectCount) return {};
    return std::move(*group);
}

engine::Ref<engine::Node> PointerPreview::Rim(size_t index) {
    // Grows the pool until `index` exists; without a bubbleRoot it returns null and leaves the
    // pool as it was.
    while (rims.size() <= index) {
        const auto game = GetComponent<Game>();
        if (!game || !game->bubbleRoot) return nullptr;
        const auto node = engine::Node::Create("PointerRim", game->bubbleRoot);
        const auto sprite = node->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = engine::SpriteLibrary::Load(kRimSprite);
        sprite->color = {1, 1, 1, RIM_ALPHA};
        sprite->sortingOrder = RIM_ORDER;
        rims.push_back(node);
    }
    return rims[index];
}

void PointerPreview::Show(const std::vector<BubbleSlotPtr>& group) {
    // Emptying the board destroys every node under its root, these rims too: new ones are made as needed.
    std::erase_if(rims, [](const engine::Ref<engine::Node>& rim) { return !rim; });
    size_t used = 0;
    for (const auto& slot : group) {
        const auto bubble = slot->GetBubble();
        const auto rim = bubble ? Rim(used) : nullptr;
        if (!rim) continue;
        // Over the piece wherever it is drawn (a piece may still be settling).
        rim->SetLocalPosition(bubble->LocalPosition());
        rim->SetLocalScale(bubble->LocalScale());
        rim->SetActive(true);
        ++used;
    }
    for (size_t i = used; i < rims.size(); ++i)
        if (rims[i]) rims[i]->SetActive(false);
}

void PointerPreview::Update() {
    shown = GroupUnderPointer();
    Show(shown);
}

void PointerPreview::OnDestroy() {
    // The rims hang under bubbleRoot, not under this component, so they are destroyed here
    // explicitly.
    for (const auto& rim : rims)
        if (rim) engine::Node::Destroy(rim);
    rims.clear();
    shown.clear();
}

}  // namespace gemfall
