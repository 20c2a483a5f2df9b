#include "ui/BoardLane.h"

#include "platform/content/Registry.h"

namespace gemfall {

void BoardLane::Reflect(engine::TypeBuilder<BoardLane>& t) {
    t.Field("depth", &BoardLane::depth);
}
GEMFALL_REGISTER_COMPONENT(BoardLane)

}  // namespace gemfall
