#include "ui/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace gemfall {

namespace {

void Collect(const engine::Node& node, std::vector<engine::Ref<engine::Button>>& out) {
    // An inactive node drops its whole subtree, so buttons under a hidden part of the panel are
    // not offered.
    if (!node.ActiveSelf()) return;
    for (const auto& button : node.GetComponents<engine::Button>())
        if (button->IsInteractable()) out.push_back(button);
    for (const auto& child : node.Children())
        if (child) Collect(*child, out);
}

engine::Rect ScreenRectOf(const engine::Button& button) {
    const auto rect = button.GetComponent<engine::RectTransform>();
    return rect ? rect->ScreenRect() : engine::Rect{};
}

// The picture the button is drawn with: its target graphic, else the Image on its node.
engine::Ref<engine::Image> PictureOf(const engine::Button& button) {
    if (auto image = engine::RefCast<engine::Image>(button.targetGraphic)) return image;
    return button.GetComponent<engine::Image>();
}

}  // namespace

FocusRing::Shape FocusRing::ShapeOf(const engine::Button& button) {
    const auto rect = button.GetComponent<engine::RectTransform>();
    const auto picture = PictureOf(button);
    if (!rect || !picture || !picture->ActiveSprite() || picture->type == engine::Image::Type::Sliced)
        return Shape::Rect;
    const engine::Vec2 size = rect->GetSize();
    const float longer = std::max(size.x, size.y);
    // A tenth apart still reads as a circle; a wide picture (the video offer's saucer) does not.
    return longer > 0 && std::abs(size.x - size.y) <= 0.1f * longer ? Shape::Round : Shape::Rect;
}

std::vector<engine::Ref<engine::Button>> FocusRing::Candidates(const engine::Node& panel) {
    std::vector<engine::Ref<engine::Button>> out;
    Collect(panel, out);
    // Rows within a few pixels of each other read as one row.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        const engine::Rect ra = ScreenRectOf(*a), rb = ScreenRectOf(*b);
        const float ya = ra.y + ra.h / 2, yb = rb.y + rb.h / 2;
        // Centres at 100 and 106 count as one row and compare by x; centres at 100 and 109 compare
        // by y.
        if (std::abs(ya - yb) > 8) return ya < yb;
        return ra.x < rb.x;
    });
    return out;
}

void FocusRing::Hide() {
    if (const auto node = ring.Lock()) engine::Node::Destroy(node);
    ring = {};
    focused = {};
}

void FocusRing::Show(const engine::Ref<engine::Button>& button) {
    if (focused.Lock() == button && ring.Lock()) return;
    Hide();
    const auto node = engine::Node::Create("FocusRing", button->GetNode());
    // First of the button's children: over its own picture, under its captions.
    node->SetSiblingIndex(0);
    const auto rect = node->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({2 * OUTSET, 2 * OUTSET});
    const auto image = node->AddComponent<engine::Image>();
    image->SetColor(COLOUR);
    image->SetRaycastTarget(false);
    if (ShapeOf(*button) == Shape::Round) {
        image->SetSprite(engine::SpriteLibrary::Load(ROUND_SPRITE));
        image->preserveAspect = true;
    } else {
        image->SetSprite(engine::SpriteLibrary::Load(RECT_SPRITE));
        image->type = engine::Image::Type::Sliced;
        image->fillCenter = false;
    }
    // Without its picture (assets missing) an Image would fill the button: better no ring.
    if (!image->Sprite()) image->SetEnabled(false);
    ring = node;
    focused = button;
}

void FocusRing::Update(const engine::Ref<engine::Node>& panel, int step, bool press) {
    if (engine::Input::PointerMoved() || engine::Input::TouchCount() > 0) Hide();
    if (!panel) {
        Hide();
        return;
    }
    if (step == 0 && !press && !focused.Lock()) return;
    const auto candidates = Candidates(*panel);
    const auto current = focused.Lock();
    const auto at = std::find_if(candidates.begin(), candidates.end(), [&](const auto& b) { return b == current; });
    if (at == candidates.end() && current) Hide();  // gone, pressed away, or on another panel
    if (candidates.empty()) return;
    if (step != 0) {
        if (at == candidates.end()) {
            Show(candidates.front());
        } else {
            const std::ptrdiff_t index = at - candidates.begin();
            const auto n = static_cast<std::ptrdiff_t>(candidates.size());
            Show(candidates[static_cast<size_t>(((index + step) % n + n) % n)]);
        }
        return;
    }
    if (!press) return;
    if (at == candidates.end())
        Show(candidates.front());  // the first key only shows where the ring is
    else
        (*at)->Click();
}

}  // namespace gemfall
