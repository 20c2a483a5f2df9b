#pragma once
// Something whose opacity can be read and set: sprite renderers, images, text,
// group opacity. Components implement it beside Component; the fade tween
// finds it with a dynamic_cast.
namespace engine {

class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    // 0 is transparent, 1 opaque.
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
