#pragma once
// Small steps the panels take on the nodes their fields name, each a no-op on
// a field left empty in the prefab.
#include <string>

#include "platform/core/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gemfall::ui_nodes {

void SetShown(const engine::Ref<engine::Node>& node, bool on);
// The Button on `node`.
void SetInteractable(const engine::Ref<engine::Node>& node, bool on);
void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text);
// The first Text on `node` or below it, shown or not; none when there is none.
engine::Ref<engine::Text> LabelIn(const engine::Ref<engine::Node>& node);
// The canvas that pop-ups, the hand and the picker are placed on: UIRoot's, else the one `panel` sits on.
engine::Ref<engine::RectTransform> PlacementCanvas(const engine::Node& panel);

}  // namespace gemfall::ui_nodes
