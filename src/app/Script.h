#pragma once
// Headless scripts: one command a line, '#' starts a comment.
//   wait N            N frames
//   wait Ns           N seconds of game time (e.g. "wait 1.5s")
//   tap X Y           a touch at window pixel (X, Y), origin top left
//   tap-button NAME   a touch at the centre of the visible, interactable
//                     button bound to handler NAME
//   tap-slot X Y      a touch at the screen point of board slot (X, Y),
//                     column from the left, row from the bottom
//   key NAME          a key press (escape: the back key)
//   wait-idle [Ns]    frames until the board is settled: every piece at rest
//                     in its slot; fails after N seconds of game time (10 s)
//   screenshot PATH   render the current frame to a PNG
//   dump PATH         write the game's state as JSON
//   quit              stop the run
#include <stdexcept>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gemfall::app {

struct WaitFrames {
    int frames;
};
struct WaitSeconds {
    double seconds;
};
struct Tap {
    float x, y;
};
struct TapButton {
    std::string handler;  // the name, or the name and the binding's arguments ("OnClickColor 2")
};
struct TapSlot {
    int x, y;
};
// A touch on the first piece of the group the idle hint would show (the largest).
struct TapHint {};
// Taps groups until none is left and the board has settled: the largest each
// time (a good player), or the smallest (one who loses).
struct PlayLevel {
    bool smallest = false;
    // By the keyboard alone: the arrows walk the board's cursor to each group, Enter taps it.
    bool keys = false;
};
struct WaitIdle {
    double maxSeconds = 10;
};
struct Screenshot {
    std::string path;
};
struct Dump {
    std::string path;
};
// Sets the wall clock (the calendar the daily sign-in and the rating prompt read) to a UTC file time.
struct SetClock {
    std::int64_t utcFileTime;
};
// A mouse pointer resting at a screen point (pixels), or over a slot's centre,
// no button pressed.
struct Hover {
    float x, y;
    bool slot = false;
};
// A key press, as from the keyboard.
struct KeyPress {
    std::string name;  // a name Keys::FromName knows
};
// Runs `frames` frames and prints how long each took to run and draw (real time, not the script's clock).
struct Measure {
    std::string label;
    int frames = 60;
};
// Taps what the tutorial's hand shows, step after step, until the tutorial has ended.
struct FollowGuide {};
struct Quit {};

using ScriptCommand =
    std::variant<WaitFrames, WaitSeconds, Tap, TapButton, TapSlot, TapHint, PlayLevel, WaitIdle, Screenshot, Dump, FollowGuide, SetClock,
                 KeyPress, Hover, Measure, Quit>;

struct ScriptLine {
    int number;  // 1-based line in the file
    ScriptCommand command;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a whole script; the first bad line throws with "<source>:<line>: <reason>".
std::vector<ScriptLine> ParseScript(std::string_view text, std::string_view source);

}  // namespace gemfall::app
