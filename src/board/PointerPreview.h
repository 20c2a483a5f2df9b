#pragma once
// With a mouse, the group under the pointer glows before the click: a soft
// gold rim over each of its pieces when a tap there would burst it (three or
// more, in play, with the board free to take the tap); nothing over a smaller
// group, on a touch screen or while the board is busy. The rims are drawn
// beside the pieces, on nodes of their own: a piece's state never changes.
#include <vector>

#include "board/BubbleSlot.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Node;
}

namespace gemfall {

class PointerPreview : public engine::Component {
    GEMFALL_COMPONENT(PointerPreview, engine::Component)
public:
    // The rims' look: the hint's rim, faint, above every piece layer.
    static constexpr float RIM_ALPHA = 0.8f;
    static constexpr int RIM_ORDER = 106;

    // The slots whose pieces glow now.
    const std::vector<BubbleSlotPtr>& Shown() const noexcept { return shown; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<BubbleSlotPtr> GroupUnderPointer() const;
    void Show(const std::vector<BubbleSlotPtr>& group);
    engine::Ref<engine::Node> Rim(size_t index);

    std::vector<BubbleSlotPtr> shown;
    std::vector<engine::Ref<engine::Node>> rims;
};

}  // namespace gemfall
