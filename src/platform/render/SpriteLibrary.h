#pragma once
// Sprites by asset path: relative to Resources::Root(), without extension.
//
//   Load("Sprites/UI/btn_green")  <root>/Sprites/UI/btn_green.png, named "btn_green";
//       optional sidecar <root>/Sprites/UI/btn_green.sprite.json:
//       {"pivot": [0.5, 0.5], "pixelsPerUnit": 100, "border": [left, bottom, right, top]}
//   Load("Atlas/Pieces#blue")     the rectangle "blue" of <root>/Atlas/Pieces.png, named "blue",
//       listed in <root>/Atlas/Pieces.atlas.json:
//       {"pixelsPerUnit": 100, "sprites": {"blue": {"rect": [x, y, w, h], "pivot": [..], "border": [..]}}}
//       rect in pixels of the PNG from its top left; pivot, border and pixelsPerUnit are optional.
//
// Sprites are cached by assets root and path and shared by everyone who loads
// them. A sprite that cannot be loaded is none, with one warning per path.
// Until a device is set (tests that never draw) sprites carry their sizes,
// read from the PNG header, but no texture; setting a device gives every
// cached sprite its texture, unsetting takes them away. Main thread only.
#include <stdexcept>
#include <string_view>

#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SpriteLibrary {
public:
    // Never throws: a missing or broken file is logged and gives none.
    static SpritePtr Load(std::string_view assetPath);
    // As Load, but throws SpriteError with the reason instead of logging.
    static SpritePtr LoadOrThrow(std::string_view assetPath);

    // The picture of `sprite` in the disabled look (DisabledLook.h: every
    // pixel's DisabledShade, alpha kept), made from its file on first use and
    // kept per file until the device or the cache changes. The same size as
    // the sprite's texture, so its rectangles apply. None without a device or
    // for a texture the library did not load (copies of its sprites are fine).
    static std::shared_ptr<Texture> DisabledTexture(const SpritePtr& sprite);

    // Not owned; unset it (or destroy the SDL device, which unsets itself)
    // before the device goes.
    static void SetDevice(RenderDevice* device);
    static RenderDevice* Device() noexcept;

    // Forgets every sprite and warning (tests, asset reloads); sprites already
    // handed out keep working.
    static void ClearCache();
};

}  // namespace engine
