#pragma once
// A sprite: a rectangle of a texture with a pivot and a pixel density, and
// optional nine-slice borders for stretchable interface pictures.
#include <memory>
#include <string>

#include "platform/render/RenderDevice.h"

namespace engine {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;  // pixels of the sprite
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

struct Sprite {
    std::string name;  // the picture's name: its file name without extension
    std::shared_ptr<Texture> texture;
    Rect rect;                 // pixels of the texture
    Vec2 pivot{0.5f, 0.5f};    // normalised, (0,0) bottom left
    float pixelsPerUnit = 100;
    SpriteBorder border;

    // Size in world units.
    Vec2 WorldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
