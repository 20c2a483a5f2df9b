#pragma once
// The one-line advert notice: shows the picture of one Tips value, plays its
// clip "AdvTimeline" and then removes itself.
#include <any>
#include <vector>

#include "platform/core/Node.h"
#include "ui/TipsBase.h"

namespace gemfall {

class TipsAdv : public TipsBase {
    GEMFALL_COMPONENT(TipsAdv, TipsBase)
public:
    // One notice picture per Tips value, in value order; hidden in the template.
    std::vector<engine::Ref<engine::Node>> tipsSprArr;

    // args[0] is a Tips value (or its int); values without a picture are not supported and show none.
    void OnInit(const std::vector<std::any>& args) override;
};

}  // namespace gemfall
