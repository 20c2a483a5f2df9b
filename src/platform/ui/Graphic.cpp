/*
 * Registers the graphic base with its colour and raycast flag as named fields; drawing is left to
 * derived classes.
 */
#include "platform/ui/Graphic.h"

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}
GEMFALL_REGISTER_COMPONENT(Graphic)

}  // namespace engine
