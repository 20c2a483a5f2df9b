#pragma once
// One row of the reward popup: an item icon and its count ("x3"); the row
// sizes itself to the icon frame and the text.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gemfall {

class TemplateRewardItem : public engine::Component {
    GEMFALL_COMPONENT(TemplateRewardItem, engine::Component)
public:
    static constexpr float GAP = 5;

    engine::Ref<engine::Image> iconSpr;  // inside an icon frame node
    engine::Ref<engine::Text> numText;

    // Icon and "x<num>"; the row becomes (frame width + text width + GAP) wide and as tall as the taller of the two.
    void OnInit(engine::SpritePtr spr, int num);
};

}  // namespace gemfall
