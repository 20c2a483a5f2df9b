/*
 * Registers the drawable base component and describes its one reflected field, the draw order.
 */
#include "platform/render/Renderer.h"

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"

namespace engine {

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.Field("sortingOrder", &Renderer::sortingOrder);
}
GEMFALL_REGISTER_COMPONENT(Renderer)

}  // namespace engine
