#include "stage/CanvasFit.h"

#include "platform/content/Registry.h"
#include "stage/MainCam.h"
#include "platform/app/Screen.h"
#include "platform/ui/CanvasScaler.h"

namespace gemfall {

void CanvasFit::Reflect(engine::TypeBuilder<CanvasFit>&) {}
GEMFALL_REGISTER_COMPONENT(CanvasFit)

void CanvasFit::Awake() { Fit(); }

void CanvasFit::Update() {
    if (engine::Screen::Width() != fittedWidth || engine::Screen::Height() != fittedHeight) Fit();
}

void CanvasFit::Fit() {
    auto scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    fittedWidth = engine::Screen::Width();
    fittedHeight = engine::Screen::Height();
    if (fittedWidth <= 0 || fittedHeight <= 0) return;
    const float ratio = static_cast<float>(fittedWidth) / static_cast<float>(fittedHeight);
    scaler->SetMatchWidthOrHeight(ratio > MainCam::DESIGN_RATIO ? 1.0f : 0.0f);
}

}  // namespace gemfall
