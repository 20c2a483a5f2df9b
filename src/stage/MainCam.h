#pragma once
// Sizes the orthographic camera from the design resolution so one portrait
// layout fits every screen: wider than 9:16 keeps the design height, 9:16 or
// narrower keeps the design width.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace gemfall {

class MainCam : public engine::Component {
    GEMFALL_COMPONENT(MainCam, engine::Component)
public:
    static constexpr int MODE_FIXED_WIDTH = 65281;
    static constexpr int MODE_FIXED_HEIGHT = 65282;
    static constexpr float DESIGN_RATIO = 0.5625f;  // 9:16
    static constexpr float PIXELS_PER_UNIT = 100;

    engine::Vec2 designResolution{1080, 1920};

    int Mode() const noexcept { return mode; }
    float CamWidth() const noexcept { return camWidth; }
    float CamHeight() const noexcept { return camHeight; }

    // Recomputes the fit for the current screen and applies it to the camera.
    void Fit();

protected:
    void Awake() override { Fit(); }
    // Again whenever the screen changes shape: a turned phone, a resized window.
    void Update() override;

private:
    int fittedWidth = 0, fittedHeight = 0;
    int mode = MODE_FIXED_WIDTH;
    float screenRatio = 0;
    float camWidth = 0;
    float camHeight = 0;
};

}  // namespace gemfall
