/*
 * Copies the component's frame rate and time scale into the engine's static Screen and Time
 * settings when it starts.
 */
#include "anim/AppPref.h"

#include "platform/app/Screen.h"
#include "platform/time/Time.h"

namespace gemfall {

void AppPref::Reflect(engine::TypeBuilder<AppPref>& t) {
    t.Field("fps", &AppPref::fps).Field("timeScale", &AppPref::timeScale);
}
GEMFALL_REGISTER_COMPONENT(AppPref)

void AppPref::Start() {
    engine::Screen::SetTargetFrameRate(fps);
    engine::Time::SetTimeScale(timeScale);
}

}  // namespace gemfall
