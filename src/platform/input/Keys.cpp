#include "platform/input/Keys.h"

#include <SDL.h>

#include <bitset>

#include "platform/core/Scene.h"

namespace engine {

namespace {

constexpr size_t kKeys = 2;

struct KeyState {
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
    ~KeysFrameHook() override { scene_.RemoveHook(hook_); }

private:
    Scene& scene_;
    Scene::HookId hook_ = 0;
};

}  // namespace

void Keys::HandleEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return;
    switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            Inject(Key::Back);
            return;
        case SDLK_F3:
            Inject(Key::FrameTimes);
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

bool Keys::FromName(std::string_view name, Key& out) {
    if (name == "escape") {
        out = Key::Back;
        return true;
    }
    if (name == "f3") {
        out = Key::FrameTimes;
        return true;
    }
    return false;
}

}  // namespace engine
