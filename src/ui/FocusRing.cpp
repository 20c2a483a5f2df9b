#include "ui/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace gemfall {

namespace {

void Collect(const engine::Node& node, std::vector<engine::Ref<engine::Button>>& out) {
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

// One bar of the ring, stretched along one side of the button.
void Bar(const engine::Ref<engine::Node>& ring, engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
         engine::Vec2 size) {
    const auto bar = engine::Node::Create("Bar", ring);
    const auto rect = bar->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    const auto image = bar->AddComponent<engine::Image>();
    image->SetColor(FocusRing::COLOUR);
    image->SetRaycastTarget(false);
}

}  // namespace

std::vector<engine::Ref<engine::Button>> FocusRing::Candidates(const engine::Node& panel) {
    std::vector<engine::Ref<engine::Button>> out;
    Collect(panel, out);
    // Rows within a few pixels of each other read as one row.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        const engine::Rect ra = ScreenRectOf(*a), rb = ScreenRectOf(*b);
        const float ya = ra.y + ra.h / 2, yb = rb.y + rb.h / 2;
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
    const auto rect = node->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({2 * MARGIN, 2 * MARGIN});
    Bar(node, {0, 1}, {1, 1}, {0.5f, 1}, {0, THICKNESS});
    Bar(node, {0, 0}, {1, 0}, {0.5f, 0}, {0, THICKNESS});
    Bar(node, {0, 0}, {0, 1}, {0, 0.5f}, {THICKNESS, 0});
    Bar(node, {1, 0}, {1, 1}, {1, 0.5f}, {THICKNESS, 0});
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
