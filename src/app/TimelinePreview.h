#pragma once
// `gemfall --headless --preview-timeline NAME --out sheet.png`: plays one
// timeline on a copy of a prefab through its AniComponent, on a fixed-step
// clock, and writes a contact sheet with one labelled cell per frame.
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderDevice.h"

namespace gemfall::app {

class TimelinePreview {
public:
    static constexpr int kColumns = 8;
    static constexpr int kCell = 256;       // pixels, square
    static constexpr int kLabel = 24;       // pixels under each cell for its time
    static constexpr float kViewUnits = 3.2f;  // world units across a cell
    static constexpr int kMaxFrames = 240;  // a looping or endless timeline stops here

    explicit TimelinePreview(Options options);
    // Writes the sheet to options.out; 0 on success, else 1 with the reason on standard error.
    int Run();

    // The sheet's size in pixels for `frames` cells.
    static engine::SizeI SheetSize(int frames);

    struct Frame {
        double time = 0;
        engine::PixelImage pixels;
        int aniResult = -1;  // the player's result once its callback came, else -1
    };
    // Plays and captures every frame; throws with the reason.
    std::vector<Frame> Capture();
    // Lays `frames` out and saves them as a PNG at `path`; throws on failure.
    static void WriteSheet(const std::vector<Frame>& frames, const std::string& path);

private:
    Options options_;
};

}  // namespace gemfall::app
