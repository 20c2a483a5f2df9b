/*
 * Sets up touch and orientation in a single pass and keeps no state. Hiding the splash comes last,
 * so the screen rules are already set when the native side is asked to uncover the app.
 */
#include "stage/Main.h"

#include "native/NativeCtrl.h"
#include "platform/app/Screen.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"

namespace gemfall {

void Main::Reflect(engine::TypeBuilder<Main>&) {}
GEMFALL_REGISTER_COMPONENT(Main)

void Main::Start() {
    using engine::Screen;
    using engine::ScreenOrientation;
    // The result is dropped because the call is made for its effect on the scene; without a
    // current scene it is skipped.
    if (auto* scene = engine::Scene::Current()) scene->Service<engine::TweenManager>();
    Screen::SetMultiTouchEnabled(false);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::SetAutorotateTo(ScreenOrientation::Portrait, true);
    Screen::SetAutorotateTo(ScreenOrientation::PortraitUpsideDown, false);
    Screen::SetAutorotateTo(ScreenOrientation::LandscapeLeft, false);
    Screen::SetAutorotateTo(ScreenOrientation::LandscapeRight, false);
    // A scene without the native bridge (tests, tools) has no splash to hide.
    if (const auto native = NativeCtrl::Instance()) native->HideSplashView();
}

}  // namespace gemfall
