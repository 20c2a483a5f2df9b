#pragma once
// A picture on the canvas: its sprite (or overrideSprite when one is set;
// the authored sprite stays), tinted by colour, stretched over the
// RectTransform's rectangle, or nine-sliced by the sprite's border so the
// corners keep their size. Without a sprite it is a solid rectangle; with a
// sprite that has no texture yet it draws nothing.
#include <nlohmann/json_fwd.hpp>

#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PreferredSizeSource.h"

namespace engine {

class Image : public Graphic, public PreferredSizeSource {
    GEMFALL_COMPONENT(Image, Graphic)
public:
    enum class Type { Simple, Sliced };

    SpritePtr sprite;
    SpritePtr overrideSprite;
    // This image's own copy; the canvas pass reads it only for the highlight band (HighlightBand.h).
    Material material;
    Type type = Type::Simple;
    // Simple images keep the sprite's shape inside the rectangle, placed by the pivot.
    bool preserveAspect = false;
    // Sliced images draw their middle part.
    bool fillCenter = true;

    const SpritePtr& Sprite() const noexcept { return sprite; }
    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    const SpritePtr& OverrideSprite() const noexcept { return overrideSprite; }
    void SetOverrideSprite(SpritePtr s) { overrideSprite = std::move(s); }
    // The sprite that is shown.
    const SpritePtr& ActiveSprite() const noexcept { return overrideSprite ? overrideSprite : sprite; }
    Material& GetMaterial() noexcept { return material; }
    void SetMaterial(Material m) { material = std::move(m); }

    // The shown sprite's size in canvas units (sprite pixels x reference / sprite pixels per unit).
    Vec2 PreferredSize() const override;
    // Sizes the RectTransform to PreferredSize().
    void SetNativeSize();

    void Draw(RenderDevice& device, const GraphicDrawContext& ctx) override;

private:
    float UnitsPerSpritePixel() const;
};

// Prefab files name the type ("Sliced") or give its number.
template <>
struct FieldCodec<Image::Type, void> {
    static void Load(const nlohmann::json& j, Image::Type& out, LoadContext& ctx);
};

}  // namespace engine
