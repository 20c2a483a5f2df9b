#pragma once
// Makes the canvas scaler follow the same split as the camera: match the
// height on screens wider than 9:16, the width otherwise. On waking, so the
// menu that opens on the first frame is sized to the fitted canvas, and again
// whenever the screen changes shape (a turned phone, a resized window).
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace gemfall {

class CanvasFit : public engine::Component {
    GEMFALL_COMPONENT(CanvasFit, engine::Component)
protected:
    void Awake() override;
    void Update() override;

private:
    void Fit();
    int fittedWidth = 0, fittedHeight = 0;
};

}  // namespace gemfall
