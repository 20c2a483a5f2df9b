/*
 * Collects key and controller presses as one bit per Key and hands them out a frame at a time.
 * HandleEvent maps SDL codes to keys and calls Inject, which only marks the pending set;
 * BeginFrame turns that set into the one WasPressed and AnyPressed read. Releases are not tracked,
 * so whether a key is held cannot be asked. The state is process-wide, and BeginFrame must run
 * once per frame, before the readers.
 */
#include "platform/input/Keys.h"

#include <SDL.h>

#include <bitset>
#include <utility>

#include "platform/core/Scene.h"

namespace engine {

namespace {

// Must equal the number of Key values, Back to Sound: a larger index makes the bitset's set and
// test throw std::out_of_range.
constexpr size_t kKeys = 9;

struct KeyState {
    // One bit per key, so two presses of a key between frames count as one.
    std::bitset<kKeys> pending;
    std::bitset<kKeys> pressed;
};

KeyState& State() {
    static KeyState state;
    return state;
}

size_t Index(Key key) {
    return static_cast<size_t>(key);
}

class KeysFrameHook final : public SceneService {
public:
    explicit KeysFrameHook(Scene& scene) : scene_(scene) {
        hook_ = scene_.AddHook(FramePhase::Early, [] { Keys::BeginFrame(); });
    }
    // The scene must still be usable when this service is destroyed, as the hook is taken off it
    // here.
    ~KeysFrameHook() override { scene_.RemoveHook(hook_); }

private:
    Scene& scene_;
    Scene::HookId hook_ = 0;
};

}  // namespace

void Keys::HandleEvent(const SDL_Event& event) {
    // A controller sends no button events until it is opened.
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // Hot-plugged: opened as it comes; SDL closes it when it goes.
        SDL_GameControllerOpen(event.cdevice.which);
        return;
    }
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        switch (event.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                Inject(Key::Up);
                return;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                Inject(Key::Down);
                return;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                Inject(Key::Left);
                return;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                Inject(Key::Right);
                return;
            case SDL_CONTROLLER_BUTTON_A:
                Inject(Key::Press);
                return;
            case SDL_CONTROLLER_BUTTON_B:
            case SDL_CONTROLLER_BUTTON_START:
                Inject(Key::Back);
                return;
            default:
                return;
        }
    }
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return;
    switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            Inject(Key::Back);
            return;
        case SDLK_F3:
            Inject(Key::FrameTimes);
            return;
        case SDLK_UP:
        case SDLK_KP_8:
            Inject(Key::Up);
            return;
        case SDLK_DOWN:
        case SDLK_KP_2:
            Inject(Key::Down);
            return;
        case SDLK_LEFT:
        case SDLK_KP_4:
            Inject(Key::Left);
            return;
        case SDLK_RIGHT:
        case SDLK_KP_6:
            Inject(Key::Right);
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            // Alt+Enter is the window's fullscreen key.
            if ((event.key.keysym.mod & KMOD_ALT) == 0) Inject(Key::Press);
            return;
        case SDLK_m:
            Inject(Key::Music);
            return;
        case SDLK_s:
            Inject(Key::Sound);
            return;
        default:
            return;
    }
}

void Keys::Inject(Key key) {
    State().pending.set(Index(key));
}

void Keys::BeginFrame() {
    KeyState& s = State();
    // Replaces the set rather than adding to it: a press nobody read is gone, and a second call in
    // the same frame would hide the presses.
    s.pressed = s.pending;
    s.pending.reset();
}

void Keys::AttachTo(Scene& scene) {
    scene.Service<KeysFrameHook>();
}

bool Keys::WasPressed(Key key) {
    return State().pressed.test(Index(key));
}

void Keys::Reset() {
    KeyState& s = State();
    s.pending.reset();
    s.pressed.reset();
}

// Matches whole names in lower case only; on false `out` keeps its old value.
bool Keys::FromName(std::string_view name, Key& out) {
    static constexpr std::pair<std::string_view, Key> kNames[] = {
        {"escape", Key::Back}, {"f3", Key::FrameTimes}, {"up", Key::Up},       {"down", Key::Down},
        {"left", Key::Left},   {"right", Key::Right},   {"enter", Key::Press}, {"space", Key::Press},
        {"m", Key::Music},     {"s", Key::Sound},
    };
    for (const auto& [n, key] : kNames)
        if (n == name) {
            out = key;
            return true;
        }
    return false;
}

bool Keys::AnyPressed() {
    return State().pressed.any();
}

}  // namespace engine
