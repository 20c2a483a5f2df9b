/*
 * Measures a row of children and places them from their current sizes. Both the preferred size and
 * the arrangement start from the same filtered child list, so inactive children and those without
 * a RectTransform take neither width nor spacing. Arranging writes to a child only where a value
 * differs, so a row already in place sets off no further updates.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
std::vector<Ref<RectTransform>> LaidOutChildren(const Node& node) {
    std::vector<Ref<RectTransform>> out;
    for (const auto& child : node.Children())
        if (child && child->ActiveSelf())
            if (auto rt = child->GetComponent<RectTransform>()) out.push_back(std::move(rt));
    return out;
}
}  // namespace

Vec2 HorizontalLayoutGroup::PreferredSize() const {
    const Node* n = NodePtr();
    if (!n) return {};
    const auto children = LaidOutChildren(*n);
    float width = 0, height = 0;
    for (const auto& c : children) {
        const Vec2 s = c->GetSize();
        width += s.x;
        height = std::max(height, s.y);
    }
    // The check keeps size() - 1 from wrapping round to a huge unsigned count for an empty row.
    if (!children.empty()) width += spacing * static_cast<float>(children.size() - 1);
    return {padding.left + width + padding.right, padding.top + height + padding.bottom};
}

void HorizontalLayoutGroup::ArrangeChildren() {
    const Node* n = NodePtr();
    if (!n || !Enabled()) return;
    const auto own = n->GetComponent<RectTransform>();
    if (!own) return;
    const Rect r = own->GetRect();
    const auto children = LaidOutChildren(*n);
    // Sizes are read before the first write, because changing a child's anchors below alters what
    // GetSize returns.
    std::vector<Vec2> sizes;
    float content = 0;
    for (const auto& c : children) {
        sizes.push_back(c->GetSize());
        content += sizes.back().x;
    }
    if (!children.empty()) content += spacing * static_cast<float>(children.size() - 1);

    const Vec2 frac = AnchorFraction(childAlignment);
    // Negative when the children are wider than the row; a fraction of 0.5 then lets them overflow
    // equally on both sides.
    const float freeX = r.w - padding.left - padding.right - content;
    const float freeH = r.h - padding.top - padding.bottom;
    // Offsets from the parent's top-left corner, where the children are anchored.
    float x = padding.left + freeX * frac.x;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        const Vec2 size = sizes[i];
        // Top padding 10, freeH 100 and a child 40 high give a bottom edge at -50 for frac.y 1 and
        // at -110 for frac.y 0.
        const float bottomFromTop = -(padding.top + (freeH - size.y) * (1 - frac.y)) - size.y;
        const Vec2 at{x + c.pivot.x * size.x, bottomFromTop + c.pivot.y * size.y};
        if (c.anchorMin != Vec2{0, 1} || c.anchorMax != Vec2{0, 1}) {
            c.anchorMin = c.anchorMax = Vec2{0, 1};
            // Coinciding anchors span nothing, so sizeDelta is now the whole size. The setter runs
            // even for an equal value, since the plain anchor writes do not place the node.
            c.SetSizeDelta(size);
        }
        if (c.sizeDelta != size) c.SetSizeDelta(size);
        if (c.anchoredPosition != at) c.SetAnchoredPosition(at);
        x += size.x + spacing;
    }
}

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& t) {
    t.Field("padding", &HorizontalLayoutGroup::padding)
        .Field("spacing", &HorizontalLayoutGroup::spacing)
        .Field("childAlignment", &HorizontalLayoutGroup::childAlignment)
        .Method("ArrangeChildren", &HorizontalLayoutGroup::ArrangeChildren);
}
GEMFALL_REGISTER_COMPONENT(HorizontalLayoutGroup)

}  // namespace engine
