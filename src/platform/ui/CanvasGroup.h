#pragma once
// Group settings for a subtree of the canvas: an opacity that multiplies the
// alpha of everything below, and switches that make the buttons below
// non-interactable or let pointer hits pass through the whole subtree.
#include "platform/content/ComponentType.h"
#include "platform/core/AlphaTarget.h"
#include "platform/core/Component.h"

namespace engine {

class CanvasGroup : public Component, public AlphaTarget {
    GEMFALL_COMPONENT(CanvasGroup, Component)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    bool Interactable() const noexcept { return interactable; }
    void SetInteractable(bool on) noexcept { interactable = on; }
    bool BlocksRaycasts() const noexcept { return blocksRaycasts; }
    void SetBlocksRaycasts(bool on) noexcept { blocksRaycasts = on; }

    // False when an enabled group at or above `node` turns interaction (or hits) off.
    static bool AllowsInteraction(const Node& node);
    static bool AllowsRaycasts(const Node& node);
};

}  // namespace engine
