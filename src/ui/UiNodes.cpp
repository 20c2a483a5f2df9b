/*
 * Wraps node, button and text calls in the checks that optional prefab fields need, so panels can
 * pass those fields on untested; the lookups return none when they find nothing.
 */
#include "ui/UiNodes.h"

#include <vector>

#include "platform/ui/Button.h"
#include "ui/UIRoot.h"

namespace gemfall::ui_nodes {

void SetShown(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->SetActive(on);
}

void SetInteractable(const engine::Ref<engine::Node>& node, bool on) {
    if (!node) return;
    if (const auto button = node->GetComponent<engine::Button>()) button->SetInteractable(on);
}

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

engine::Ref<engine::Text> LabelIn(const engine::Ref<engine::Node>& node) {
    if (!node) return nullptr;
    std::vector<engine::Ref<engine::Text>> labels;
    // The flag takes in inactive nodes, so a hidden label is found too.
    node->GetComponentsInChildren(labels, true);
    return labels.empty() ? nullptr : labels.front();
}

engine::Ref<engine::RectTransform> PlacementCanvas(const engine::Node& panel) {
    if (const auto root = UIRoot::Instance())
        if (root->canvasNode)
            if (auto rect = root->canvasNode->GetComponent<engine::RectTransform>()) return rect;
    // Reached when there is no UIRoot, it has no canvas, or that canvas has no RectTransform.
    if (const auto parent = panel.Parent()) return parent->GetComponent<engine::RectTransform>();
    return nullptr;
}

}  // namespace gemfall::ui_nodes
