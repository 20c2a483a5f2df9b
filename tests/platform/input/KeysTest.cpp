// Key presses from SDL keyboard and game controller events: one frame each,
// repeats ignored, only the keys the game knows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Keys.h"

using engine::Key;
using engine::Keys;

namespace {

// A nonzero repeat marks a key-down that the system generates while a key is held, rather than a
// new press.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// The state of Keys is static, so it is cleared on both sides of each test.
class KeysTest : public ::testing::Test {
protected:
    void SetUp() override { Keys::Reset(); }
    void TearDown() override { Keys::Reset(); }
};

TEST_F(KeysTest, APressIsSeenForTheOneFrameAfterItArrived) {
    Keys::HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_FALSE(Keys::WasPressed(Key::Back)) << "not before the frame begins";
    Keys::BeginFrame();
    EXPECT_TRUE(Keys::WasPressed(Key::Back));
    Keys::HandleEvent(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    // Beginning another frame without a new press is what drops the old one.
    Keys::BeginFrame();
    EXPECT_FALSE(Keys::WasPressed(Key::Back)) << "gone the frame after";
}

TEST_F(KeysTest, WhichEventsCountAsTheBackKey) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool back;
    };
    // Two different keys give Back, and only through a first key-down: the same Escape as a repeat
    // or a release gives nothing.
    const std::vector<Case> cases = {
        {"Escape", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), true},
        {"a phone's back button", KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK), true},
        {"a held key's repeat", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1), false},
        {"a release", KeyEvent(SDL_KEYUP, SDLK_ESCAPE), false},
        {"another key", KeyEvent(SDL_KEYDOWN, SDLK_q), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row with no pending or current press, so a Back from an earlier row cannot
        // answer for this one.
        Keys::Reset();
        Keys::HandleEvent(c.event);
        Keys::BeginFrame();
        EXPECT_EQ(Keys::WasPressed(Key::Back), c.back);
    }
}

// Controller buttons arrive in cbutton, not in key, so this fills a different member of the event
// than KeyEvent does.
SDL_Event PadEvent(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    return e;
}

TEST_F(KeysTest, KeysAndPadButtonsMapToTheGamesKeys) {
    struct Case {
        const char* name;
        SDL_Event event;
        Key key;
    };
    // Differs from the Enter row below only in the left Alt modifier, so the modifier alone
    // decides the outcome.
    SDL_Event altEnter = KeyEvent(SDL_KEYDOWN, SDLK_RETURN);
    altEnter.key.keysym.mod = KMOD_LALT;
    // Several inputs may lead to one key: Enter, Space and the pad's A all give Press, and the
    // pad's B and Start both give Back.
    const std::vector<Case> cases = {
        {"the up arrow", KeyEvent(SDL_KEYDOWN, SDLK_UP), Key::Up},
        {"keypad 2", KeyEvent(SDL_KEYDOWN, SDLK_KP_2), Key::Down},
        {"the left arrow", KeyEvent(SDL_KEYDOWN, SDLK_LEFT), Key::Left},
        {"keypad 6", KeyEvent(SDL_KEYDOWN, SDLK_KP_6), Key::Right},
        {"Enter", KeyEvent(SDL_KEYDOWN, SDLK_RETURN), Key::Press},
        {"Space", KeyEvent(SDL_KEYDOWN, SDLK_SPACE), Key::Press},
        {"M", KeyEvent(SDL_KEYDOWN, SDLK_m), Key::Music},
        {"S", KeyEvent(SDL_KEYDOWN, SDLK_s), Key::Sound},
        {"F3", KeyEvent(SDL_KEYDOWN, SDLK_F3), Key::FrameTimes},
        {"the d-pad's right", PadEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Key::Right},
        {"A", PadEvent(SDL_CONTROLLER_BUTTON_A), Key::Press},
        {"B", PadEvent(SDL_CONTROLLER_BUTTON_B), Key::Back},
        {"Start", PadEvent(SDL_CONTROLLER_BUTTON_START), Key::Back},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Keys::Reset();
        Keys::HandleEvent(c.event);
        Keys::BeginFrame();
        EXPECT_TRUE(Keys::WasPressed(c.key));
        EXPECT_TRUE(Keys::AnyPressed());
    }
    // Clears the press left by the last row, Start, before checking inputs that should give no
    // key.
    Keys::Reset();
    Keys::HandleEvent(altEnter);
    Keys::BeginFrame();
    EXPECT_FALSE(Keys::AnyPressed()) << "Alt+Enter is the window's fullscreen key, not a tap";
    // The shoulder button is mapped to no key, so even AnyPressed stays false.
    Keys::HandleEvent(PadEvent(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
    Keys::BeginFrame();
    EXPECT_FALSE(Keys::AnyPressed());
}

TEST_F(KeysTest, ScriptsNameTheKeys) {
    // Given a defined value up front, because FromName writes its answer here and reports by its
    // return value whether the name is known.
    Key key{};
    EXPECT_TRUE(Keys::FromName("escape", key));
    EXPECT_EQ(key, Key::Back);
    // Names match by exact case, and an empty name matches no key.
    EXPECT_FALSE(Keys::FromName("Escape", key));
    EXPECT_FALSE(Keys::FromName("", key));
    Keys::Inject(Key::Back);
    // An injected key waits for the next frame just as one from SDL does.
    Keys::BeginFrame();
    EXPECT_TRUE(Keys::WasPressed(Key::Back));
}

}  // namespace
