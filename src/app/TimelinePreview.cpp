#include "app/TimelinePreview.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "anim/AniComponent.h"
#include "platform/app/Screen.h"
#include "platform/audio/Audio.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/FontLibrary.h"

namespace gemfall::app {

namespace {

constexpr engine::Color kCellBackground{0.165f, 0.122f, 0.302f, 1};  // the game's backdrop
constexpr engine::Color kSheetBackground{0.08f, 0.06f, 0.14f, 1};
constexpr engine::Color kLabelColour{0.85f, 0.85f, 0.92f, 1};
constexpr engine::Color kEndLabelColour{1.0f, 0.8f, 0.3f, 1};
constexpr int kGap = 2;  // pixels between cells

// Device resources that must go before the device does, in that order.
struct DeviceScope {
    explicit DeviceScope(engine::SizeI size) : device(engine::SdlRenderDevice::Offscreen(size)) {
        engine::SpriteLibrary::SetDevice(device.get());
    }
    // The body runs before the device member is destroyed, so the library lets go of the device
    // and its cached sprites while that device still exists.
    ~DeviceScope() {
        engine::SpriteLibrary::SetDevice(nullptr);
        engine::SpriteLibrary::ClearCache();
    }
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;
    std::unique_ptr<engine::SdlRenderDevice> device;
};

// Silent sound for the preview's run, whatever happens in it.
struct SilentAudio {
    SilentAudio() { engine::Audio::SetBackend(std::make_shared<engine::NullAudioBackend>()); }
    ~SilentAudio() { engine::Audio::SetBackend(nullptr); }
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;
};

// Scales by w and h and then moves to (x, y), in pixels of the sheet.
engine::Affine2D RectToScreen(float x, float y, float w, float h) { return {w, 0, 0, h, x, y, 0}; }

// A result of 0 or more marks the end: 1.25 s with result 0 reads "1.250 s  end 0", with -1 just
// "1.250 s".
std::string Label(const TimelinePreview::Frame& f) {
    char buf[48];
    if (f.aniResult >= 0)
        std::snprintf(buf, sizeof buf, "%.3f s  end %d", f.time, f.aniResult);
    else
        std::snprintf(buf, sizeof buf, "%.3f s", f.time);
    return buf;
}

}  // namespace

TimelinePreview::TimelinePreview(Options options) : options_(std::move(options)) {}

engine::SizeI TimelinePreview::SheetSize(int frames) {
    // Rounds up to whole rows: 9 frames give (9 + 7) / 8 = 2 rows and a sheet of 8 * 258 + 2 =
    // 2066 by 2 * 282 + 2 = 566 pixels. The width is the same for fewer than 8 frames.
    const int rows = frames <= 0 ? 0 : (frames + kColumns - 1) / kColumns;
    return {kColumns * (kCell + kGap) + kGap, rows * (kCell + kLabel + kGap) + kGap};
}

std::vector<TimelinePreview::Frame> TimelinePreview::Capture() {
    engine::Screen::SetSize(kCell, kCell);
    const SilentAudio audio;
    DeviceScope scope({kCell, kCell});
    std::vector<Frame> frames;
    {
        engine::Scene scene(std::make_unique<engine::ManualClock>(options_.previewStep));
        auto& world = scene.Service<engine::WorldRenderer>();
        world.SetDevice(scope.device.get());

        const auto prefab = engine::Prefab::Load(options_.previewPrefab);
        const auto piece = engine::Instantiate(prefab, scene.Root());
        auto camNode = engine::Node::Create("PreviewCamera", scene.Root());
        camNode->SetPosition(piece->Position());
        auto cam = camNode->AddComponent<engine::Camera>();
        cam->orthographicSize = kViewUnits / 2;
        cam->backgroundColor = kCellBackground;
        cam->isMain = true;

        auto ani = piece->GetComponent<AniComponent>();
        if (!ani) throw std::runtime_error(options_.previewPrefab + " has no AniComponent on its root");
        if (!ani->GetAsset(options_.previewTimeline))
            throw std::runtime_error(options_.previewPrefab + " has no timeline named '" + options_.previewTimeline +
                                     "'");
        const auto duration = static_cast<double>(ani->GetDuration(options_.previewTimeline));

        int result = -1;
        ani->Play(options_.previewTimeline, [&result](const engine::Error&, int res) { result = res; });

        // Frame 0 is what Play applied within the call; each later frame is one step of the clock.
        double time = 0;
        world.RenderFrame();
        for (;;) {
            frames.push_back({time, scope.device->ReadPixels(), result});
            const bool pastEnd = time > duration + options_.previewStep * 0.5;
            if (pastEnd || static_cast<int>(frames.size()) >= kMaxFrames) break;
            scene.RunFrame();
            time += options_.previewStep;
        }
        world.SetDevice(nullptr);
    }
    return frames;
}

void TimelinePreview::WriteSheet(const std::vector<Frame>& frames, const std::string& path) {
    if (frames.empty()) throw std::runtime_error("no frames to lay out");
    const engine::SizeI size = SheetSize(static_cast<int>(frames.size()));
    auto sheet = engine::SdlRenderDevice::Offscreen(size);
    sheet->Clear(kSheetBackground);
    const auto font = engine::FontLibrary::Instance().Get("", 16);
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& f = frames[i];
        const int col = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        // Frame index 9 is column 1, row 1, so its corner is at x = 2 + 258 = 260 and y = 2 + 282
        // = 284.
        const float x = static_cast<float>(kGap + col * (kCell + kGap));
        const float y = static_cast<float>(kGap + row * (kCell + kLabel + kGap));
        const auto cell = sheet->CreateTexture(f.pixels.size, f.pixels.rgba.data());
        sheet->DrawQuad(cell.get(), {}, RectToScreen(x, y, static_cast<float>(f.pixels.size.w),
                                                     static_cast<float>(f.pixels.size.h)),
                        {});
        // Without a font the pictures are still laid out, only unlabelled.
        if (!font) continue;
        const engine::RgbaImage text = font->Render(Label(f));
        if (text.Empty()) continue;
        const auto tex = sheet->CreateTexture(text.size, text.pixels.data());
        // Centres the text in the strip under the cell: 16 pixels of text in 24 start 4 below the
        // picture.
        const float ty = y + kCell + (kLabel - static_cast<float>(text.size.h)) / 2;
        sheet->DrawQuad(tex.get(), {},
                        RectToScreen(x + 6, ty, static_cast<float>(text.size.w), static_cast<float>(text.size.h)),
                        f.aniResult >= 0 ? kEndLabelColour : kLabelColour);
    }
    sheet->SavePng(path);
}

int TimelinePreview::Run() {
    try {
        const auto frames = Capture();
        WriteSheet(frames, options_.out);
        std::printf("gemfall: %s: %zu frames at %.4f s written to %s\n", options_.previewTimeline.c_str(),
                    frames.size(), options_.previewStep, options_.out.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gemfall: preview of '%s': %s\n", options_.previewTimeline.c_str(), e.what());
        return 1;
    }
}

}  // namespace gemfall::app
