#pragma once
// Base of every panel: the one hook an opener can wait on, fired when the
// panel has finished setting itself up on its first frame.
#include "platform/content/Registry.h"
#include "platform/core/Component.h"
#include "services/StdCallback.h"

namespace gemfall {

class UIPanel : public engine::Component {
    GEMFALL_COMPONENT(UIPanel, engine::Component)
public:
    void SetWaitInitCallback(StdCallback callback) { waitInitCallback = std::move(callback); }
    // Fires the wait callback with (no error, 0) when one is set; it stays set.
    void OnStartFinish();

protected:
    StdCallback waitInitCallback;
};

}  // namespace gemfall
