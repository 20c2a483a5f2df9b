/*
 * Chooses the canvas scaler's match side once, from the screen's width divided by height, against
 * the same MainCam::DESIGN_RATIO the camera uses.
 */
#include "stage/CanvasFit.h"

#include "platform/content/Registry.h"
#include "stage/MainCam.h"
#include "platform/app/Screen.h"
#include "platform/ui/CanvasScaler.h"

namespace gemfall {

void CanvasFit::Reflect(engine::TypeBuilder<CanvasFit>&) {}
GEMFALL_REGISTER_COMPONENT(CanvasFit)

void CanvasFit::Awake() {
    auto scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    const float ratio = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    // A 1080 by 1920 screen gives exactly 0.5625, which isn't greater, so it matches the width.
    scaler->SetMatchWidthOrHeight(ratio > MainCam::DESIGN_RATIO ? 1.0f : 0.0f);
}

}  // namespace gemfall
