#pragma once
// The offer to replay a lost level. The first revive of a game is free for a
// watched video; every later one costs stars, 10, 12, 14 ... A paid revive
// also offers 10 stars for a video. Closing gives the game up and leads to the
// game end panel; it takes a press of the close button, as the back key does
// nothing here (KeyCommands).
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/UIPanel.h"

namespace gemfall {

class UIPanelFail : public engine::SingleInstance<UIPanelFail, UIPanel> {
    GEMFALL_COMPONENT(UIPanelFail, UIPanel)
public:
    static constexpr int VIDEO_STAR_NUM = 10;  // stars for the video offer

    engine::Ref<engine::Button> reviveBtn;
    engine::Ref<engine::Node> videoBtn;    // stars for a video
    engine::Ref<engine::Node> reviveGold;  // the price part of the revive button
    engine::Ref<engine::Text> goldNum;
    engine::Ref<engine::Node> reviveVideo;  // the video mark of the revive button

    const int baseGold = 10;

    // Paid revive: with enough stars the panel closes at once, the price is paid and the level restarts;
    // without, nothing. Free revive: the revive video; watched, the exit clip, close and the level
    // restarts; otherwise a notice and the panel stays.
    void OnClickRevive();
    // The stars video; watched, 10 stars, the exit clip (the panel comes back), the revive button
    // re-enabled by the new balance and the offer gone. Otherwise a notice. The panel stays either way.
    void OnClickAd();
    // Gives up: the exit clip, close, the game end panel, and the record saved with no game to continue.
    void OnClickClose();

    // The balance pays the current price.
    bool CheckReviveGold() const;
    // The paid revive's price, set on the first frame; 0 for the free revive.
    int NeedGold() const noexcept { return needGold; }
    // Once: the free revive's panel, or the paid one after its stars video took the second row.
    void CentreLoneReviveButton();

protected:
    void Start() override;

private:
    int needGold = 0;
    bool centred = false;
};

}  // namespace gemfall
