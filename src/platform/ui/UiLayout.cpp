#include "platform/ui/UiLayout.h"

#include <vector>

#include "platform/core/Node.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"

namespace engine {

void RebuildLayout(Node& root) {
    if (!root.IsAlive() || !root.ActiveSelf()) return;
    // Copy: a size listener called from a fitter may change the tree.
    const std::vector<Ref<Node>> children = root.Children();  // NOLINT(performance-unnecessary-copy-initialization)
    for (const auto& child : children)
        if (child) RebuildLayout(*child);
    for (const auto& fitter : root.GetComponents<ContentSizeFitter>()) fitter->Fit();
    for (const auto& group : root.GetComponents<HorizontalLayoutGroup>()) group->ArrangeChildren();
}

}  // namespace engine
