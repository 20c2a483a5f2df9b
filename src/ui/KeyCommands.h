#pragma once
// Keys that act on the interface. Escape (a phone's back button) backs out of
// the top panel through the handler of its own close or back button, when that
// button is shown, or pauses the game when the game is on top; nothing where
// the top panel has no such button, nor on the fail panel, whose close gives
// the game up. M and S switch music and sound effects, through the top
// panel's own switches when it has them, so their icons follow. On any panel
// but the game itself the arrows move a focus ring between its buttons and
// Enter presses the one in it (FocusRing).
#include <string_view>

#include "common/Types.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "ui/FocusRing.h"

namespace gemfall {

class KeyCommands : public engine::Component {
    GEMFALL_COMPONENT(KeyCommands, engine::Component)
public:
    // The handler Escape uses on each panel; empty where it does nothing.
    static std::string_view BackHandlerOf(PanelName panel);

    const FocusRing& Focus() const noexcept { return focus; }

protected:
    void Update() override;
    void OnDestroy() override { focus.Clear(); }

private:
    FocusRing focus;
};

}  // namespace gemfall
