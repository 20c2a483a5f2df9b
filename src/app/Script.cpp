/*
 * Turns the text of a script into a list of typed commands with their line numbers. ParseScript
 * cuts the text into lines, drops comments and blanks, and gives the words of each remaining line
 * to ParseLine, which checks the argument count and ranges and builds one command. The first bad
 * line throws a ScriptError, so a caller gets the whole script or nothing. What depends on the
 * running game, such as the board's size, is left to the runner.
 */
#include "app/Script.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/input/Keys.h"
#include "platform/time/Calendar.h"
#include "platform/util/Compat.h"

namespace gemfall::app {

namespace {

// Splits at any whitespace, so the carriage return of a Windows line ending disappears. There is
// no quoting: a path with a space becomes two words and fails the argument count.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Longer waits are typing mistakes: a day of game time, or a day of frames at 60 a second.
constexpr double kMostSeconds = 86400;
// Comes to 5184000, well within an int.
constexpr int kMostFrames = 86400 * 60;

// The number has to fill the whole word: "12x" stops before the x and is refused, as is "1.5" when
// a whole number is wanted.
template <class N>
bool ToNumber(const std::string& s, N& out) {
    auto [p, ec] = engine::FromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Needs at least one word; ParseScript skips empty lines before calling it.
ScriptCommand ParseLine(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    // `n` counts the arguments after the command's name, hence the one added.
    auto expect = [&](size_t n, const char* usage) {
        if (w.size() != n + 1) throw ScriptError(std::string("usage: ") + usage);
    };
    if (cmd == "wait") {
        expect(1, "wait N | wait Ns");
        const std::string& v = w[1];
        // The trailing s picks the unit: "2.5s" is two and a half seconds, "2" is two frames, and
        // "2.5" is refused as a frame count.
        if (!v.empty() && v.back() == 's') {
            double s = 0;
            // Written this way round so that NaN fails too.
            if (!ToNumber(v.substr(0, v.size() - 1), s) || !(s >= 0 && s <= kMostSeconds))
                throw ScriptError("bad number of seconds '" + v + "' (0 to 86400)");
            return WaitSeconds{s};
        }
        int n = 0;
        if (!ToNumber(v, n) || n < 0 || n > kMostFrames)
            throw ScriptError("bad number of frames '" + v + "' (0 to " + std::to_string(kMostFrames) + ")");
        return WaitFrames{n};
    }
    if (cmd == "tap") {
        expect(2, "tap X Y");
        float x = 0, y = 0;
        if (!ToNumber(w[1], x) || !ToNumber(w[2], y)) throw ScriptError("tap needs two numbers");
        return Tap{x, y};
    }
    if (cmd == "tap-button") {
        // The handler's fixed arguments pick one of the buttons that share it: tap-button OnClickColor 2.
        if (w.size() < 2) throw ScriptError("usage: tap-button HANDLER [ARGUMENT...]");
        // Joined with single spaces whatever the spacing in the script, so the label has one fixed
        // form to match.
        std::string label = w[1];
        for (size_t i = 2; i < w.size(); ++i) label += " " + w[i];
        return TapButton{label};
    }
    if (cmd == "tap-slot") {
        expect(2, "tap-slot X Y");
        int x = 0, y = 0;
        // The upper limit cannot be known here; a slot beyond the board fails when the command
        // runs.
        if (!ToNumber(w[1], x) || !ToNumber(w[2], y) || x < 0 || y < 0)
            throw ScriptError("tap-slot needs two whole numbers, 0 or more");
        return TapSlot{x, y};
    }
    if (cmd == "tap-hint") {
        expect(0, "tap-hint");
        return TapHint{};
    }
    if (cmd == "clock") {
        expect(1, "clock YYYY-MM-DDTHH:MM:SSZ");
        engine::CalendarDate d;
        char tail = 0;
        // Seven items are read only if a character follows the seconds, so a time without its Z
        // gives 6 and is refused.
        const int read = std::sscanf(w[1].c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &d.year, &d.month, &d.day, &d.hour,
                                     &d.minute, &d.second, &tail);
        if (read != 7 || tail != 'Z')
            throw ScriptError("clock takes a UTC time as 2026-12-25T15:30:00Z, not '" + w[1] + "'");
        // The format checks just the shape, so a month of 13 gets this far. A date the conversion
        // throws on is reported in the script's own words.
        try {
            return SetClock{engine::FileTimeFromCalendar(d)};
        } catch (const std::exception&) {
            throw ScriptError("clock: '" + w[1] + "' is no time of the calendar");
        }
    }
    if (cmd == "key") {
        expect(1, "key NAME");
        engine::Key key{};
        // Checked now so that a misspelt key fails before the run starts.
        if (!engine::Keys::FromName(w[1], key)) throw ScriptError("key: no key '" + w[1] + "' (escape, f3, up, down, left, right, enter, space, m, s)");
        return KeyPress{w[1]};
    }
    if (cmd == "follow-guide") {
        expect(0, "follow-guide");
        return FollowGuide{};
    }
    if (cmd == "play-level") {
        if (w.size() > 2 || (w.size() == 2 && w[1] != "largest" && w[1] != "smallest" && w[1] != "keys"))
            throw ScriptError("usage: play-level [largest|smallest|keys]");
        // No argument and "largest" both leave the two flags false. "keys" also leaves `smallest`
        // false, so it plays the largest groups by keyboard.
        return PlayLevel{w.size() == 2 && w[1] == "smallest", w.size() == 2 && w[1] == "keys"};
    }
    if (cmd == "wait-idle") {
        if (w.size() > 2) throw ScriptError("usage: wait-idle [Ns]");
        if (w.size() == 1) return WaitIdle{};
        const std::string& v = w[1];
        double s = 0;
        // Zero is refused here although `wait 0s` is allowed. The test is written so that NaN
        // fails too.
        if (v.empty() || v.back() != 's' || !ToNumber(v.substr(0, v.size() - 1), s) || !(s > 0 && s <= kMostSeconds))
            throw ScriptError("wait-idle takes a time limit in seconds up to 86400, e.g. 5s, not '" + v + "'");
        return WaitIdle{s};
    }
    if (cmd == "screenshot") {
        expect(1, "screenshot PATH");
        return Screenshot{w[1]};
    }
    if (cmd == "dump") {
        expect(1, "dump PATH");
        return Dump{w[1]};
    }
    if (cmd == "hover") {
        expect(2, "hover X Y");
        double x = 0, y = 0;
        if (!ToNumber(w[1], x) || !ToNumber(w[2], y) || x < 0 || y < 0)
            throw ScriptError("hover needs two numbers, the pointer's pixels from the top left");
        return Hover{static_cast<float>(x), static_cast<float>(y)};
    }
    if (cmd == "hover-slot") {
        expect(2, "hover-slot X Y");
        int x = 0, y = 0;
        if (!ToNumber(w[1], x) || !ToNumber(w[2], y) || x < 0 || y < 0)
            throw ScriptError("hover-slot needs two whole numbers, 0 or more");
        // The last value marks the numbers as a column and row, not pixels.
        return Hover{static_cast<float>(x), static_cast<float>(y), true};
    }
    if (cmd == "measure") {
        expect(2, "measure LABEL FRAMES");
        double frames = 0;
        // The range is tested before the cast, so a huge value such as 1e12 is refused without
        // being converted to int. The last test refuses fractions: 2.5 is not 2.
        if (!ToNumber(w[2], frames) || frames < 1 || frames > 100000 || frames != static_cast<int>(frames))
            throw ScriptError("measure takes a whole number of frames from 1 to 100000, not '" + w[2] + "'");
        return Measure{w[1], static_cast<int>(frames)};
    }
    if (cmd == "quit") {
        expect(0, "quit");
        return Quit{};
    }
    throw ScriptError("unknown command '" + cmd + "'");
}

}  // namespace

std::vector<ScriptLine> ParseScript(std::string_view text, std::string_view source) {
    std::vector<ScriptLine> out;
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        // A last line without a newline ends at the end of the text. In "wait 2\nquit" the first
        // line ends at 6, the second starts at 7 and ends at 11, the text's size.
        const size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++number;
        // A # cuts the line wherever it stands, even inside a word, so a path cannot contain one.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto words = Words(line);
        if (words.empty()) continue;
        try {
            out.push_back({number, ParseLine(words)});
        } catch (const ScriptError& e) {
            // Puts the source and line in front, as in "demo.txt:7: usage: quit".
            throw ScriptError(std::string(source) + ":" + std::to_string(number) + ": " + e.what());
        }
        if (end == text.size()) break;
    }
    return out;
}

}  // namespace gemfall::app
