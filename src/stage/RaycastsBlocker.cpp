/*
 * Walks up from its own node to the first one with a canvas and copies that canvas's size once;
 * later canvas changes aren't followed.
 */
#include "stage/RaycastsBlocker.h"

#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace gemfall {

void RaycastsBlocker::Reflect(engine::TypeBuilder<RaycastsBlocker>&) {}
GEMFALL_REGISTER_COMPONENT(RaycastsBlocker)

void RaycastsBlocker::Start() {
    auto own = GetComponent<engine::RectTransform>();
    for (engine::Node* n = NodePtr(); n; n = n->ParentPtr()) {
        if (!n->GetComponent<engine::Canvas>()) continue;
        if (auto rect = n->GetComponent<engine::RectTransform>(); rect && own) own->SetSizeDelta(rect->GetSize());
        // The nearest canvas ends the search even if a rectangle was missing.
        return;
    }
}

}  // namespace gemfall
