/*
 * Decides whether a node may be interacted with or hit by climbing from it to the top of its tree.
 * One enabled group that refuses settles the answer, and without any the answer is yes.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const Node& node) {
    // The node's own groups count too, and an inner group cannot restore what an outer one turns
    // off.
    for (const Node* n = &node; n; n = n->ParentPtr())
        for (const auto& g : n->GetComponents<CanvasGroup>())
            if (g->Enabled() && !g->interactable) return false;
    return true;
}

bool CanvasGroup::AllowsRaycasts(const Node& node) {
    for (const Node* n = &node; n; n = n->ParentPtr())
        for (const auto& g : n->GetComponents<CanvasGroup>())
            if (g->Enabled() && !g->blocksRaycasts) return false;
    return true;
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}
GEMFALL_REGISTER_COMPONENT(CanvasGroup)

}  // namespace engine
