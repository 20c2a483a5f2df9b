#include "app/web/BrowserLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <exception>
#include <memory>
#include <string>

#include "app/SceneProbe.h"
#include "board/Game.h"
#include "platform/ui/Button.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"

namespace gemfall::app {

namespace {

// The one session of the page, owned here once main has returned; the probe
// reads it between frames.
std::unique_ptr<WindowSession> g_session;

void Frame(void*) {
    if (g_session && g_session->Step()) return;
    emscripten_cancel_main_loop();
    g_session.reset();
}

}  // namespace

void RunInBrowser(std::unique_ptr<WindowSession> session) {
    g_session = std::move(session);
    // 0 frames a second: the browser's own pace (requestAnimationFrame), which
    // follows the display and rests in a hidden tab. The last argument lets
    // main return instead of unwinding its stack.
    emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
}

}  // namespace gemfall::app

// For the page and its tests: the scene's state as SceneProbe dumps it, with
// each pressable button, the largest group's first piece and the tutorial's
// hand placed in the canvas's CSS pixels, where a click lands. The string lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gemfall_probe() {
    using gemfall::app::SceneProbe;
    static std::string text;
    engine::Json j;
    if (!gemfall::app::g_session) {
        j["running"] = false;
    } else {
        try {
            const SceneProbe probe(gemfall::app::g_session->Scene());
            const double ratio = emscripten_get_device_pixel_ratio();
            const auto css = [ratio](engine::Vec2 px) {
                return engine::Json{{"x", static_cast<double>(px.x) / ratio}, {"y", static_cast<double>(px.y) / ratio}};
            };
            j["running"] = true;
            j["state"] = probe.DumpState();
            j["pressable"] = engine::Json::array();
            for (const auto& b : probe.VisibleButtons())
                if (!b.covered)
                    for (const auto& name : b.button->HandlerLabels()) {
                        engine::Json at = css(b.centre);
                        at["handler"] = name;
                        j["pressable"].push_back(std::move(at));
                    }
            j["boardIdle"] = SceneProbe::BoardIsIdle();
            j["guideHand"] = nullptr;
            if (const auto hand = probe.GuideHandPoint()) j["guideHand"] = css(*hand);
            j["largestGroup"] = nullptr;
            if (SceneProbe::Board())
                if (const auto at = probe.GroupSlot("probe", false))
                    j["largestGroup"] = css(probe.SlotScreenPoint(at->x, at->y));
        } catch (const std::exception& e) {
            j["error"] = e.what();
        }
    }
    text = j.dump();
    return text.c_str();
}
