/*
 * Turns an emitter's notification into a new size for its own rectangle, taking each axis either
 * from the emitter or from its present value.
 */
#include "stage/RectSizeFitListener.h"

#include "platform/content/Registry.h"
#include "platform/ui/RectTransform.h"

namespace gemfall {

void RectSizeFitListener::Reflect(engine::TypeBuilder<RectSizeFitListener>& t) {
    t.Field("affectWidth", &RectSizeFitListener::affectWidth)
        .Field("affectHeight", &RectSizeFitListener::affectHeight)
        .Field("widthAdd", &RectSizeFitListener::widthAdd)
        .Field("heightAdd", &RectSizeFitListener::heightAdd);
}
GEMFALL_REGISTER_COMPONENT(RectSizeFitListener)

void RectSizeFitListener::OnSizeEmitterSizeChange(const engine::RectTransform& emitter) {
    auto own = GetComponent<engine::RectTransform>();
    if (!own) return;
    const engine::Vec2 e = emitter.SizeDelta();
    const engine::Vec2 mine = own->SizeDelta();
    // With an emitter at 300 by 80, widthAdd 20, affectHeight off and an own height of 50, the
    // result is 320 by 50.
    own->SetSizeDelta({affectWidth ? e.x + widthAdd : mine.x, affectHeight ? e.y + heightAdd : mine.y});
}

}  // namespace gemfall
