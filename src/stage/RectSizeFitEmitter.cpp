/*
 * Subscribes to its own rectangle on waking and passes each size change to the targets, which read
 * the new size from the rectangle they are given.
 */
#include "stage/RectSizeFitEmitter.h"

#include "platform/content/Registry.h"
#include "platform/ui/RectTransform.h"

namespace gemfall {

void RectSizeFitEmitter::Reflect(engine::TypeBuilder<RectSizeFitEmitter>& t) {
    t.Field("targets", &RectSizeFitEmitter::targets);
}
GEMFALL_REGISTER_COMPONENT(RectSizeFitEmitter)

void RectSizeFitEmitter::Awake() {
    if (auto rect = GetComponent<engine::RectTransform>())
        listenerId_ = rect->AddSizeListener([this](engine::RectTransform&) { NotifyTargets(); });
}

// The listener captures this component, so it has to be removed here; id 0 means none was
// registered.
void RectSizeFitEmitter::OnDestroy() {
    if (auto rect = GetComponent<engine::RectTransform>(); rect.Get() && listenerId_) rect->RemoveSizeListener(listenerId_);
}

void RectSizeFitEmitter::NotifyTargets() {
    auto rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    for (const auto& t : targets)
        if (t) t->OnSizeEmitterSizeChange(*rect);
}

}  // namespace gemfall
