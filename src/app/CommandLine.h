#pragma once
// The game's command line: parsed into options, or a clear error.
#include <optional>
#include <string>
#include <vector>

#include "native/desktop/AdvertSettings.h"

namespace gemfall::app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool log = false;
    bool fpsOverlay = false;
    std::string lang;  // "en", "cn" or "ft"; empty: the system's language  // the window's frame-time label, from the start
    std::string assets;    // empty: the built-in default
    std::string dataDir;   // empty: the platform's data directory
    int windowWidth = 540;
    int windowHeight = 960;
    bool windowSizeGiven = false;  // --window was on the command line
    std::optional<int> fps;  // none: the scene's own default (60)
    std::optional<AdvertMode> adverts;  // none: the data directory's advert settings
    std::string script;      // headless command script
    std::string screenshot;  // headless: one picture after start-up
    double fixedStep = 1.0 / 60.0;
    int frames = -1;  // headless: frames to run without a script (-1: the default)
    std::string previewTimeline;                 // headless: render this timeline as a contact sheet
    std::string previewPrefab = "Prefabs/Bubble";  // the prefab whose AniComponent plays it
    double previewStep = 1.0 / 30.0;             // seconds between the sheet's frames
    std::string out;                             // the contact sheet's PNG
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace gemfall::app
