#pragma once
// What the game flow asks of the panel host: open and close panels by name.
// The host (UIRoot) implements this and registers itself while it lives; the
// flow carries on without one (board tools and tests without panels), with a
// warning, and an awaited opening completes at once.
#include "common/Types.h"
#include "platform/core/Registered.h"
#include "services/StdCallback.h"

namespace gemfall {

class PanelHost : public engine::Registered<PanelHost> {
public:
    // Creates the panel unless it is open; `callback` (when given) fires once, when the panel has started.
    virtual void Open(PanelName name, StdCallback callback) = 0;
    // Destroys the open panel; nothing when it is not open.
    virtual void Close(PanelName name) = 0;

protected:
    ~PanelHost() = default;
};

}  // namespace gemfall
