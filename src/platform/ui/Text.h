#pragma once
// A label: UTF-8 text (lines broken at '\n') in a TrueType font, sized in
// canvas units, placed in the RectTransform's rectangle by its alignment and
// free to overflow it. Rasterised with SDL_ttf at the canvas's pixel size
// (font size x scale factor; node scales stretch that picture) into a texture
// kept until the text, font, size, outline or alignment change; colour and
// alpha only tint it. With shrinkToFit, text wider than its rectangle is
// drawn at a smaller size. Measuring works without a device. Unlike images,
// labels do not catch pointer hits unless raycastTarget is set.
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/PreferredSizeSource.h"
#include "platform/ui/TextAnchor.h"

namespace engine {

class Text : public Graphic, public PreferredSizeSource {
    GEMFALL_COMPONENT(Text, Graphic)
public:
    std::string text;
    // An asset path ("Fonts/Label.ttf") or an absolute file; "" is the bundled font.
    std::string font;
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // A ring of outlineColor, outlineWidth canvas units wide, around the glyphs.
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 2;
    // A copy in shadowColor shifted by shadowOffset canvas units (y up), under everything.
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{3, -3};
    // Drawn at a smaller size when the text (with its outline) would be wider
    // than the rectangle; the font size stays what it was set to.
    bool shrinkToFit = false;

    const std::string& GetText() const noexcept { return text; }
    void SetText(std::string t) { text = std::move(t); }
    float FontSize() const noexcept { return fontSize; }
    void SetFontSize(float size) noexcept { fontSize = size; }

    // The size of the text block in canvas units at the canvas's current scale.
    Vec2 PreferredSize() const override;
    float PreferredWidth() const { return PreferredSize().x; }
    float PreferredHeight() const { return PreferredSize().y; }

    void Draw(RenderDevice& device, const GraphicDrawContext& ctx) override;

    Text();
    ~Text() override;

private:
    struct Cache;
    float PixelsPerUnit() const;
    int FittedPixelSize(int natural, int widthPx, int outlinePx);
    std::unique_ptr<Cache> cache_;
};

}  // namespace engine
