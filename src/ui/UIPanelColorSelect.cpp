#include "ui/UIPanelColorSelect.h"

#include <algorithm>
#include <string>

#include "anim/AniComponent.h"
#include "platform/async/Task.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "play/GameItem.h"
#include "services/GameUtils.h"
#include "ui/PanelSteps.h"
#include "ui/UIRoot.h"
#include "ui/UiNodes.h"

namespace gemfall {

void UIPanelColorSelect::Reflect(engine::TypeBuilder<UIPanelColorSelect>& t) {
    t.Field("contentNode", &UIPanelColorSelect::contentNode)
        .Field("layoutFitter", &UIPanelColorSelect::layoutFitter)
        .Field("btnNodes", &UIPanelColorSelect::btnNodes)
        .Field("handNode", &UIPanelColorSelect::handNode)
        .Field("closeBtnNode", &UIPanelColorSelect::closeBtnNode)
        .Field("arrowNode", &UIPanelColorSelect::arrowNode)
        .Field("board", &UIPanelColorSelect::board)
        .Method("OnClickColor", &UIPanelColorSelect::OnClickColor)
        .Method("OnClickClose", &UIPanelColorSelect::OnClickClose);
}
GEMFALL_REGISTER_COMPONENT(UIPanelColorSelect)

namespace {

using ui_nodes::SetInteractable;
using ui_nodes::SetShown;

constexpr int kGuideColour = static_cast<int>(BubbleType::ORANGE);
// How close to the row's ends its pointer may come (the rounded corners).
constexpr float kArrowInset = 44;

bool InGuideItemMode() {
    const auto items = GameItem::Instance();
    return items && items->Mode() == InputMode::GUIDE_ITEM;
}

engine::Ref<engine::RectTransform> RectOf(const engine::Ref<engine::Node>& node) {
    return node ? node->GetComponent<engine::RectTransform>() : nullptr;
}

// `running` is the caller's slot for this node's tween. The old tween is killed first, so two
// never pull the same node to different places, and the slot stays empty when the node has no
// rect.
std::shared_ptr<engine::Tween> Glide(std::shared_ptr<engine::Tween>& running, const engine::Ref<engine::Node>& node,
                                     engine::Vec2 to) {
    if (running) running->Kill();
    running.reset();
    if (const auto rect = RectOf(node)) running = engine::tween::MoveAnchored(rect, to, UIPanelColorSelect::MOVE_TIME);
    return running;
}

}  // namespace

void UIPanelColorSelect::OnLifecycle(bool created) {
    // The base handles the change first in both directions; the picker's registration then follows
    // the panel's creation and removal.
    SingleInstance::OnLifecycle(created);
    if (created)
        ColorPicker::Register();
    else
        ColorPicker::Unregister();
}

void UIPanelColorSelect::Start() {
    if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelColorSelectEnter", {});
}

void UIPanelColorSelect::OnDestroy() {
    // Both glides are stopped before the base teardown, so neither goes on moving the row or the
    // pointer of a destroyed panel.
    for (auto* tween : {&moveTween, &arrowTween})
        if (*tween) (*tween)->Kill();
    UIPanel::OnDestroy();
}

engine::Vec2 UIPanelColorSelect::LayOutRow() const {
    if (!contentNode) return {};
    // Sized and arranged now: the placement below needs the row's size before the canvas lays it out.
    if (layoutFitter) layoutFitter->Fit();
    if (const auto layout = contentNode->GetComponent<engine::HorizontalLayoutGroup>()) layout->ArrangeChildren();
    const auto rect = RectOf(contentNode);
    return rect ? rect->GetSize() : engine::Vec2{};
}

void UIPanelColorSelect::Open(const std::vector<BubbleType>& colors, engine::Vec3 worldPosition) {
    if (closing) {
        // Asked again while the exit clip plays: the picker stays and comes back in.
        closing = false;
        if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelColorSelectEnter", {});
    }
    const auto own = GetComponent<engine::RectTransform>();
    const float W = own ? own->GetSize().x : 0;
    SetShown(contentNode, true);
    const auto canvas = ui_nodes::PlacementCanvas(*GetNode());
    // Without a canvas the row is placed around the origin.
    const engine::Vec2 p = canvas ? GameUtils::ConvertWorldToCanvasPosition(canvas, worldPosition) : engine::Vec2{};

    const bool guide = InGuideItemMode();
    // Everything is hidden first, so buttons left from an earlier offer do not stay in the row.
    for (const auto& button : btnNodes) {
        if (guide) SetInteractable(button, false);
        SetShown(button, false);
    }
    for (const BubbleType c : colors) {
        const int at = static_cast<int>(c);
        // A colour without a button is skipped, and a repeated colour just shows the same button
        // again.
        if (at >= 0 && at < static_cast<int>(btnNodes.size())) SetShown(btnNodes[static_cast<size_t>(at)], true);
    }
    if (guide) {
        // In the guide only the guide colour's button is enabled and closing is blocked, which
        // leaves the player one way on.
        SetInteractable(GetGuideBtnNode(), true);
        SetInteractable(closeBtnNode, false);
        SetShown(handNode, true);
    } else {
        SetInteractable(closeBtnNode, true);
        SetShown(handNode, false);
    }

    // Measured after the buttons are shown or hidden, so the size belongs to this offer and not
    // the previous one.
    const engine::Vec2 size = LayOutRow();
    const float cw = size.x;
    const float ch = size.y;
    float x = p.x;
    // Keeps the row plus a board.x margin within the panel, whose x runs from -W/2 to W/2. With W
    // 720, board.x 10, cw 300 and p.x 300, the right side would reach 460, past 360, so x becomes
    // 360 - 10 - 150 = 200. At p.x -300 the left branch gives -200.
    if (board.x + cw / 2 + p.x > W / 2)
        x = W / 2 - board.x - cw / 2;
    else if (p.x - cw / 2 - board.x < -W / 2)
        x = -W / 2 + board.x + cw / 2;
    const float y = p.y + ch / 2 + board.y + ROW_LIFT;
    // The pointer hangs under the row, over the piece as far as the row's ends allow.
    const float reach = std::max(0.0f, cw / 2 - kArrowInset);
    const auto arrowRect = RectOf(arrowNode);
    const float arrowHeight = arrowRect ? arrowRect->GetSize().y : 0;
    // With cw 300 the reach is 150 - 44 = 106. For a row at x 200 and a piece at 340, the offset
    // of 140 is cut to 106 and the pointer stands at 306. A row narrower than 88 has reach 0,
    // which centres the pointer and keeps the clamp's bounds in order.
    const engine::Vec2 arrow{x + std::clamp(p.x - x, -reach, reach), y - ch / 2 - arrowHeight / 2 + 2};
    Place({x, y}, arrow);
}

void UIPanelColorSelect::Place(engine::Vec2 row, engine::Vec2 arrow) {
    // The first placement jumps, as there is no earlier position worth gliding from; later ones
    // move the row and the pointer with separate tweens.
    if (isFirstCall) {
        isFirstCall = false;
        if (const auto rect = RectOf(contentNode)) rect->SetAnchoredPosition(row);
        if (const auto rect = RectOf(arrowNode)) rect->SetAnchoredPosition(arrow);
        return;
    }
    Glide(moveTween, contentNode, row);
    Glide(arrowTween, arrowNode, arrow);
}

void UIPanelColorSelect::Close() {
    // A repeated call during the exit clip neither restarts it nor queues a second close.
    if (closing) return;
    closing = true;
    // Held weakly: the clip's player lives on this panel's node, which the host destroys at the end.
    // Detached: holds the panel only weakly; the host may destroy it meanwhile.
    engine::Detach([](engine::WeakRef<UIPanelColorSelect> weak) -> engine::Task<> {
        engine::Task<> clip =
            AniComponent::PlayAsync(weak.Lock() ? weak.Lock()->GetNode() : nullptr, "PanelColorSelectExit");
        co_await std::move(clip);
        // Locked again only after the wait, because the panel may have been destroyed meanwhile.
        const auto self = weak.Lock();
        if (!self || !self->closing) co_return;  // gone, or offered again while the clip played
        if (const auto root = UIRoot::Instance()) root->Close(PanelName::COLOR_SELECT);
    }(engine::SelfRef(this)));
}

void UIPanelColorSelect::OnClickColor(int color) {
    panel_steps::RunNow(*this, "OnClickColor", [color] {
        panel_steps::PlayButtonSound();
        GameUtils::Log("[UIPanelColorSelect OnClickColor] color:" + std::to_string(color));
        if (color < 0 || color >= static_cast<int>(BubbleType::SIZE)) return;  // a binding with no colour's number
        // The choice is only reported; this handler does not close the panel itself.
        if (const auto items = GameItem::Instance()) items->OnItemBrushSelectType(static_cast<BubbleType>(color));
    });
}

void UIPanelColorSelect::OnClickClose() {
    panel_steps::RunNow(*this, "OnClickClose", [] {
        panel_steps::PlayButtonSound();
        GameUtils::Log("[UIPanelColorSelect OnClickClose]");
        // Cancelling also goes through GameItem rather than calling Close here.
        if (const auto items = GameItem::Instance()) items->CancelItemBrush();
    });
}

engine::Ref<engine::Node> UIPanelColorSelect::GetGuideBtnNode() const {
    // Gives null when the button list is too short to hold the guide colour.
    return btnNodes.size() > kGuideColour ? btnNodes[kGuideColour] : nullptr;
}

}  // namespace gemfall
