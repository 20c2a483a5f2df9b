#pragma once
// The confirmation dialog of the floating video offer: shows the two offered
// items, plays the video on request and tells its opener whether it was
// watched to the end. It grants nothing itself and closes after one press.
#include <vector>

#include "common/Types.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "services/StdCallback.h"
#include "ui/UIPanel.h"

namespace gemfall {

class UIPanelAwardAd : public engine::SingleInstance<UIPanelAwardAd, UIPanel> {
    GEMFALL_COMPONENT(UIPanelAwardAd, UIPanel)
public:
    // Icons by ITEM_TYPE value: star, brush, hammer, refresh.
    std::vector<engine::SpritePtr> spriteRes;
    engine::Ref<engine::Image> itemASpr;
    engine::Ref<engine::Image> itemBSpr;
    StdCallback finishCallback;

    // Shows the icons of info[0] and info[1] and keeps `callback` for the buttons. Call it before either
    // button is pressed; throws std::invalid_argument when `info` holds fewer than two records.
    void setAwardData(const std::vector<AwardInfo>& info, StdCallback callback);

    // Plays the video; the callback gets (no error, 1) when it was watched to the end, else (no error, 0)
    // after the matching notice. Then the exit clip and close, whatever the advert did.
    void onClickGetBtn();
    // The callback gets (no error, 0); exit clip, close.
    void onClickExitBtn();

protected:
    void Start() override;
};

}  // namespace gemfall
