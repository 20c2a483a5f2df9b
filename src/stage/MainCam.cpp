#include "stage/MainCam.h"

#include "platform/app/Screen.h"
#include "platform/content/Registry.h"
#include "platform/render/Camera.h"

namespace gemfall {

void MainCam::Reflect(engine::TypeBuilder<MainCam>& t) { t.Field("designResolution", &MainCam::designResolution); }
GEMFALL_REGISTER_COMPONENT(MainCam)

void MainCam::Update() {
    if (engine::Screen::Width() != fittedWidth || engine::Screen::Height() != fittedHeight) Fit();
}

void MainCam::Fit() {
    fittedWidth = engine::Screen::Width();
    fittedHeight = engine::Screen::Height();
    if (fittedWidth <= 0 || fittedHeight <= 0) return;
    screenRatio = static_cast<float>(fittedWidth) / static_cast<float>(fittedHeight);
    if (screenRatio > DESIGN_RATIO) {
        mode = MODE_FIXED_HEIGHT;
        camHeight = designResolution.y / PIXELS_PER_UNIT;
        camWidth = designResolution.y / PIXELS_PER_UNIT * screenRatio;
    } else {
        mode = MODE_FIXED_WIDTH;
        camWidth = designResolution.x / PIXELS_PER_UNIT;
        camHeight = designResolution.x / PIXELS_PER_UNIT / screenRatio;
    }
    auto cam = GetComponent<engine::Camera>();
    if (!cam) cam = engine::Camera::Main();
    if (cam) cam->orthographicSize = camHeight * 0.5f;
}

}  // namespace gemfall
