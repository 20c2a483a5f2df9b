#include "stage/AppPref.h"

#include "platform/app/Screen.h"
#include "platform/content/Registry.h"
#include "platform/time/Time.h"

namespace gemfall {

void AppPref::Reflect(engine::TypeBuilder<AppPref>& t) {
    t.Field("fps", &AppPref::fps).Field("timeScale", &AppPref::timeScale);
}
GEMFALL_REGISTER_COMPONENT(AppPref)

void AppPref::Start() {
    // The scene's default: a rate given on the command line stays.
    engine::Screen::SetDefaultTargetFrameRate(fps);
    engine::Time::SetTimeScale(timeScale);
}

}  // namespace gemfall
