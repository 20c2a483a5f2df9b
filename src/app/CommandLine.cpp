/*
 * Turns the argument list into Options in one pass from left to right, or into an error message at
 * the first argument it cannot accept. The helpers at the top parse whole strings and check
 * ranges. ParseCommandLine matches each option's name and fetches its value through a lambda that
 * moves the loop's index on. Rules that join several options are checked after the loop, so their
 * order on the command line does not matter. A repeated option replaces the earlier value.
 * HelpText is fixed text, so a changed option or default must be changed there by hand too.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <functional>
#include <map>

#include "platform/util/Compat.h"

namespace gemfall::app {

namespace {

// Succeeds only when the number uses up the whole string: "60" passes, while "60fps" stops at the
// "f", short of the end, and fails. The output may have been written even on failure, so callers
// must not use it then.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = engine::FromChars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// A frame step in seconds; below a ten-thousandth of a second a run would crawl for ever.
bool ParseStep(const std::string& s, double& out) {
    // Parsed into a local so that the caller's default survives a bad value. The range test is
    // written as a negated "inside" check because comparisons with NaN are false: NaN is refused
    // here, but would slip through "step < 1e-4 || step > 1".
    double step = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = engine::FromChars(s.data(), end, step);
    if (ec != std::errc() || p != end || !(step >= 1e-4 && step <= 1)) return false;
    out = step;
    return true;
}

// Splits at the first "x": "540x960" gives "540" and "960". In "540x960x2" the second part is
// "960x2", which ParseInt refuses. Both sides must lie from 1 to 16384.
bool ParseSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

}  // namespace

std::string HelpText() {
    return R"(Usage: gemfall [options]

Tap groups of three or more same-coloured gems to burst them.

Options:
  --help               show this help and exit
  --version            show the version and exit
  --assets DIR         read the game's assets from DIR
  --data-dir DIR       keep the player's record in DIR
                       (default: $XDG_DATA_HOME/gemfall or ~/.local/share/gemfall)
  --window WxH         window (or headless screen) size in pixels; default: the
                       window as it was left (window.json in the data directory),
                       else 540x960. F11 or Alt+Enter switches fullscreen.
  --fps N              target frame rate, default 60
  --fps-overlay        show the frame time and rate in the window (F3 toggles
                       it at any time)
  --lang LANG          en, cn (simplified Chinese) or ft (traditional
                       Chinese); default: the system's language (LANGUAGE,
                       LC_ALL, LC_MESSAGES, LANG)
  --log                print debug lines to standard error (also GEMFALL_LOG=1)
  --adverts MODE       rewarded videos: video (a simulated video to watch or
                       skip), instant (granted at once) or none (never
                       available); default: advert-settings.json in the data
                       directory, else video

Headless runs (no window, no sound device, fixed-step clock):
  --headless           run without a window
  --script FILE        run the commands of FILE, one a line
  --screenshot PATH    render one picture after start-up and exit
  --step SECONDS       fixed frame step, default 0.016667
  --frames N           frames to run when there is no script, default 120

Timeline preview (headless): a contact sheet of one timeline, frame by frame:
  --preview-timeline NAME  play timeline NAME on a copy of the preview prefab
  --preview-prefab PATH    the prefab to copy, default Prefabs/Bubble
  --preview-step SECONDS   time between frames, default 0.033333
  --out PATH               write the sheet here (PNG, 8 cells of 256x256 a row)
)";
}

// Expects the arguments without the program's name, since element 0 is already read as an option.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and steps over it. One that begins with
        // "--" is not taken, so "--assets --headless" reports a missing directory instead of using
        // "--headless" as one. A single dash is let through, so "-5" reaches the option's own
        // range check.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Only sets a flag: parsing goes on, and a bad option further along still ends in an
            // error.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "--fps-overlay") {
            o.fpsOverlay = true;
        } else if (a == "--lang") {
            if (!value(o.lang) || (o.lang != "en" && o.lang != "cn" && o.lang != "ft"))
                return fail("--lang needs en, cn or ft");
        } else if (a == "--assets") {
            if (!value(o.assets)) return fail("--assets needs a directory");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return fail("--data-dir needs a directory");
        } else if (a == "--script") {
            if (!value(o.script)) return fail("--script needs a file");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return fail("--screenshot needs a file path");
        } else if (a == "--adverts") {
            // The assignment is part of the test: an unknown mode leaves the optional empty, which
            // reads as false.
            if (!value(v) || !(o.adverts = AdvertSettings::ParseMode(v)))
                return fail("--adverts needs video, instant or none");
        } else if (a == "--window") {
            if (!value(v) || !ParseSize(v, o.windowWidth, o.windowHeight))
                return fail("--window needs a size like 540x960");
            // Tells a typed 540x960 from the same numbers standing as defaults.
            o.windowSizeGiven = true;
        } else if (a == "--fps") {
            // Parsed into a local because o.fps is an optional: it stays empty unless the option
            // was given and is within range.
            int fps = 0;
            if (!value(v) || !ParseInt(v, fps) || fps < 1 || fps > 1000)
                return fail("--fps needs a whole number from 1 to 1000");
            o.fps = fps;
        } else if (a == "--frames") {
            // Zero is allowed, but negatives are refused, which keeps the default of -1 usable as
            // the mark for "not given".
            if (!value(v) || !ParseInt(v, o.frames) || o.frames < 0) return fail("--frames needs a whole number");
        } else if (a == "--step") {
            if (!value(v) || !ParseStep(v, o.fixedStep))
                return fail("--step needs a number of seconds from 0.0001 to 1");
        } else if (a == "--preview-timeline") {
            if (!value(o.previewTimeline)) return fail("--preview-timeline needs a timeline name");
        } else if (a == "--preview-prefab") {
            if (!value(o.previewPrefab)) return fail("--preview-prefab needs a prefab path");
        } else if (a == "--preview-step") {
            if (!value(v) || !ParseStep(v, o.previewStep))
                return fail("--preview-step needs a number of seconds from 0.0001 to 1");
        } else if (a == "--out") {
            if (!value(o.out)) return fail("--out needs a file path");
        } else {
            return fail("unknown option '" + a + "' (see --help)");
        }
    }
    if ((!o.script.empty() || !o.screenshot.empty()) && !o.headless)
        return fail("--script and --screenshot need --headless");
    if (!o.previewTimeline.empty() && (!o.headless || o.out.empty()))
        return fail("--preview-timeline needs --headless and --out");
    // With the check above, a successful result has a timeline and an output path together or
    // neither. A preview prefab or step without a timeline is accepted.
    if (!o.out.empty() && o.previewTimeline.empty()) return fail("--out goes with --preview-timeline");
    return {o, {}};
}

}  // namespace gemfall::app
