#pragma once
// Keeps a full-screen panel the size of the UI canvas. The canvas changes
// shape when the screen does (a phone turned, a window resized or made
// fullscreen), so a size taken once when the panel opened would leave it
// cut or off-centre.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace gemfall {

class FillPanelCanvas : public engine::Component {
    GEMFALL_COMPONENT(FillPanelCanvas, engine::Component)
public:
    // Sizes the panel to the canvas now.
    void Fill();

protected:
    void Awake() override { Fill(); }
    void Update() override;

private:
    engine::Vec2 filled{};
};

}  // namespace gemfall
