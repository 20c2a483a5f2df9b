#pragma once
// The play scene's root. On its first frame it copies the game node template
// under its own node, then loads the level table, the player record and the
// tutorial boards, in that order. The copy's components start on the next
// frame, so they find the data loaded. A load that fails is logged as an
// error and reported on the event bus; the others still run.
#include <memory>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace engine {
class Prefab;
}

namespace gemfall {

class GameRoot : public engine::Component {
    GEMFALL_COMPONENT(GameRoot, engine::Component)
public:
    std::shared_ptr<engine::Prefab> gameTemplate;  // a prefab path in scene files, e.g. "Prefabs/Game"

protected:
    void Start() override;
};

}  // namespace gemfall
