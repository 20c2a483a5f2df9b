/*
 * Feeds touches to Input, either through Inject or as SDL mouse, finger and window events through
 * HandleEvent, and checks which touch each frame reports. Events wait until BeginFrame takes them
 * up; the fixture's Frame() calls it and then reads the touch back through Current(). Touches are
 * mostly compared as text from Describe, so a failure prints a phase and a position. Input and
 * Screen hold shared static state, which the fixture resets so that no touch or screen size leaks
 * from one test into the next.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/time/Clock.h"

using namespace engine;

namespace {

struct Injected {
    TouchPhase phase;
    Vec2 position;
};

struct Seen {
    TouchPhase phase;
    Vec2 position;
};

// The events fed before one frame, and the touch that frame should report.
struct FrameCase {
    std::vector<Injected> events;
    // Empty when the frame should report no touch at all.
    std::optional<Seen> expected;
};

struct Sequence {
    std::string name;
    std::vector<FrameCase> frames;
};

// The switch has no default, so compilers that check enum switches can point out a phase added
// later. The "?" after it covers a value outside the enum.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

std::string Describe(const std::optional<Touch>& t) {
    if (!t) return "no touch";
    return std::string(PhaseName(t->phase)) + " at (" + std::to_string(t->position.x) + ", " +
           std::to_string(t->position.y) + ")";
}

// Goes through the Touch overload so that expected and reported touches are worded alike. The
// trailing 0 does not show up in the text.
std::string Describe(const std::optional<Seen>& s) {
    if (!s) return "no touch";
    return Describe(Touch{s->phase, s->position, 0});
}

// The count is checked first because GetTouch(0) throws when there is no touch.
std::optional<Touch> Current() {
    if (Input::TouchCount() == 0) return std::nullopt;
    return Input::GetTouch(0);
}

// SDL_Event is a union, so only the member that belongs to the type is filled in. The default
// which of 0 stands for an ordinary mouse, as opposed to SDL_TOUCH_MOUSEID.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    // Set even for the hovering motion in MouseDragIsOneTouch, so there it is the missing press,
    // not this mask, that keeps the motion from counting as a touch.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Normalised coordinates; with no window they scale by the screen size.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x = 0.25f, float y = 0.5f) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override {
        Input::Reset();
        Screen::Reset();
    }

    // Starts a new input frame on every call, so calling it twice moves two frames on. Some tests
    // drop the result and use it only to take up a press.
    static std::optional<Touch> Frame() {
        Input::BeginFrame();
        return Current();
    }
};

// The mouse tests pass these same coordinates as plain numbers, so their expected positions can be
// written as A and B.
constexpr Vec2 A{10, 20};
constexpr Vec2 B{30, 40};
constexpr Vec2 C{50, 60};

}  // namespace

TEST_F(InputTest, InjectedSequencesGiveOnePhasePerFrame) {
    using P = TouchPhase;
    // Each frame lists what is injected before it and the touch it should then show. A press and a
    // release never share a frame: two taps injected together take four frames, began and ended at
    // A, then began and ended at B. Moves do merge, so B then C shows only C, and a move just
    // before a release is absorbed by the ended phase. A move to where the touch already is counts
    // as stationary.
    const std::vector<Sequence> sequences = {
        {"press, hold, release",
         {{{{P::Began, A}}, Seen{P::Began, A}},
          {{}, Seen{P::Stationary, A}},
          {{{P::Ended, A}}, Seen{P::Ended, A}},
          {{}, std::nullopt}}},
        {"moves between frames merge into one moved phase",
         {{{{P::Began, A}}, Seen{P::Began, A}},
          {{{P::Moved, B}, {P::Moved, C}}, Seen{P::Moved, C}},
          {{}, Seen{P::Stationary, C}},
          {{{P::Moved, C}}, Seen{P::Stationary, C}},
          {{{P::Moved, B}, {P::Ended, A}}, Seen{P::Ended, A}},
          {{}, std::nullopt}}},
        {"a tap inside one frame still shows began, then ended",
         {{{{P::Began, A}, {P::Ended, B}}, Seen{P::Began, A}}, {{}, Seen{P::Ended, B}}, {{}, std::nullopt}}},
        {"two taps inside one frame come out one after the other",
         {{{{P::Began, A}, {P::Ended, A}, {P::Began, B}, {P::Ended, B}}, Seen{P::Began, A}},
          {{}, Seen{P::Ended, A}},
          {{}, Seen{P::Began, B}},
          {{}, Seen{P::Ended, B}},
          {{}, std::nullopt}}},
        {"a move right after the press is the next frame's",
         {{{{P::Began, A}, {P::Moved, B}}, Seen{P::Began, A}}, {{}, Seen{P::Moved, B}}, {{}, Seen{P::Stationary, B}}}},
        {"cancelled, then gone",
         {{{{P::Began, A}}, Seen{P::Began, A}}, {{{P::Cancelled, B}}, Seen{P::Cancelled, B}}, {{}, std::nullopt}}},
        {"moves and releases without a press are ignored",
         {{{{P::Moved, A}, {P::Ended, A}, {P::Cancelled, A}}, std::nullopt}, {{{P::Began, B}}, Seen{P::Began, B}}}},
        {"a second press while held is ignored",
         {{{{P::Began, A}}, Seen{P::Began, A}}, {{{P::Began, B}}, Seen{P::Stationary, A}}}},
        {"stationary injects nothing",
         {{{{P::Stationary, A}}, std::nullopt},
          {{{P::Began, A}}, Seen{P::Began, A}},
          {{{P::Stationary, B}}, Seen{P::Stationary, A}}}},
    };
    for (const Sequence& seq : sequences) {
        // Some sequences end with the touch still held; without a reset it would make the next
        // sequence's press be ignored.
        Input::Reset();
        for (size_t i = 0; i < seq.frames.size(); ++i) {
            for (const Injected& e : seq.frames[i].events) Input::Inject(e.phase, e.position);
            const auto seen = Frame();
            // The frame index in the message counts from 0.
            EXPECT_EQ(Describe(seen), Describe(seq.frames[i].expected)) << seq.name << ", frame " << i;
        }
    }
}

TEST_F(InputTest, GetTouchOutsideTheTouchesThrows) {
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    Input::Inject(TouchPhase::Began, A);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
    // A negative index has to be refused as well, not just one past the end.
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST_F(InputTest, MouseDragIsOneTouch) {
    Input::HandleEvent(MouseMotion(1, 1));  // hovering is no touch
    EXPECT_EQ(Describe(Frame()), "no touch");
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    EXPECT_EQ(Describe(Frame()), Describe(Seen{TouchPhase::Began, A}));
    Input::HandleEvent(MouseMotion(30, 40));
    EXPECT_EQ(Describe(Frame()), Describe(Seen{TouchPhase::Moved, B}));
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 30, 40));
    EXPECT_EQ(Describe(Frame()), Describe(Seen{TouchPhase::Ended, B}));
    // The ended phase lasts one frame, after which the touch is gone.
    EXPECT_EQ(Describe(Frame()), "no touch");
}

TEST_F(InputTest, OtherButtonsAndMouseEventsMadeFromFingersAreIgnored) {
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
    // SDL can send mouse events made from finger events under this id. Taking both would count one
    // finger twice.
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(Describe(Frame()), "no touch");
}

TEST_F(InputTest, SecondFingerIsIgnoredWhileTheFirstIsDown) {
    // Gives the finger positions a known scale: the default (0.25, 0.5) becomes (250, 1000).
    Screen::SetSize(1000, 2000);
    const Vec2 first{250, 1000};
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 1));
    EXPECT_EQ(Describe(Frame()), Describe(Seen{TouchPhase::Began, first}));
    // A complete press, move and release by the second finger between two frames leaves the first
    // finger's touch unchanged.
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 2, 0.75f, 0.75f));
    Input::HandleEvent(Finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f));
    Input::HandleEvent(Finger(SDL_FINGERUP, 2, 0.5f, 0.5f));
    EXPECT_EQ(Describe(Frame()), Describe(Seen{TouchPhase::Stationary, first}));
    // Here the second finger is still down when the first lifts. The touch ends and does not pass
    // over to the finger that remains.
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 2, 0.75f, 0.75f));
    Input::HandleEvent(Finger(SDL_FINGERUP, 1));
    EXPECT_EQ(Describe(Frame()), Describe(Seen{TouchPhase::Ended, first}));
    // The second finger never began, so what it does later reports nothing.
    Input::HandleEvent(Finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f));
    Input::HandleEvent(Finger(SDL_FINGERUP, 2, 0.5f, 0.5f));
    EXPECT_EQ(Describe(Frame()), "no touch");
    // Looks one frame further, since a wrongly queued release would show up a frame after its
    // press.
    EXPECT_EQ(Describe(Frame()), "no touch");
}

TEST_F(InputTest, FingersAreIgnoredWhileTheMouseIsDown) {
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    // Takes up the press, so that the next frame can report the held mouse as stationary.
    Frame();
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 1));
    Input::HandleEvent(Finger(SDL_FINGERMOTION, 1));
    Input::HandleEvent(Finger(SDL_FINGERUP, 1));
    EXPECT_EQ(Describe(Frame()), Describe(Seen{TouchPhase::Stationary, A}));
}

TEST_F(InputTest, FocusLossCancelsTheHeldTouch) {
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    Frame();
    // The move and the focus loss fall into the same frame, so the cancelled phase carries the
    // moved position B, not the A of the press. The later release at (50, 60) changes nothing.
    Input::HandleEvent(MouseMotion(30, 40));
    Input::HandleEvent(FocusLost());
    // The release that follows belongs to a cancelled touch.
    Input::HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 50, 60));
    EXPECT_EQ(Describe(Frame()), Describe(Seen{TouchPhase::Cancelled, B}));
    EXPECT_EQ(Describe(Frame()), "no touch");
}

TEST_F(InputTest, AttachedSceneAdvancesInputOncePerFrame) {
    Scene scene(std::make_unique<ManualClock>());
    Input::AttachTo(scene);
    // Attaching again must have no effect. If input advanced twice per frame, the first RunFrame
    // would already have passed began and would show ended.
    Input::AttachTo(scene);
    Input::Inject(TouchPhase::Began, A);
    Input::Inject(TouchPhase::Ended, A);
    scene.RunFrame();
    // Reads through Current() because the scene has already begun the input frame; Frame() would
    // begin another.
    EXPECT_EQ(Describe(Current()), Describe(Seen{TouchPhase::Began, A}));
    scene.RunFrame();
    EXPECT_EQ(Describe(Current()), Describe(Seen{TouchPhase::Ended, A}));
}
