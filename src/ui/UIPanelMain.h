#pragma once
// The title screen: starts a new game or continues the saved one, shows the
// best score and the star balance, toggles music and sound effects, and
// reaches the leaderboard and the rating prompts.
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/EventFunc.h"
#include "ui/UIPanel.h"

namespace gemfall {

class UIPanelMain : public engine::SingleInstance<UIPanelMain, UIPanel> {
    GEMFALL_COMPONENT(UIPanelMain, UIPanel)
public:
    // Index 0 is the "on" look, index 1 the "off" look.
    std::vector<engine::SpritePtr> musicSpriteRes;
    std::vector<engine::SpritePtr> soundEffectSprtiteRes;
    engine::Ref<engine::Image> musicSprite;
    engine::Ref<engine::Image> soundEffectSprite;
    engine::Ref<engine::Node> continueBtn;
    engine::Ref<engine::Text> highestScore;
    engine::Ref<engine::Text> starNumText;

    // Button handlers; each runs through UIPanel::RunHandler under its own name.
    // Start and continue: exit clips (with the background change), close, open the HUD, start the game flow.
    void OnClickBtnStart();
    void OnClickBtnContinue();
    void OnClickBtnShop();
    void OnClickBtnLeaderboard();
    void OnClickRating();
    // The daily sign-in panel; it shows whether today is still to collect.
    void OnClickSignIn();
    void OnClickPraise();
    // Button sound first, then the record's switch (which saves), then the toggle's look.
    void OnClickMusic();
    void OnClickSoundEffect();

    void OnEventRefreshStarNum(EventArgs* args);
    void OnEventUIOpenRating(EventArgs* args);

    // The toggle shows entry 0 of its pair when the record's switch is on, entry 1 when off.
    void SetMusicSprite();
    void SetSoundEffectSprtite();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RefreshStarNum();
};

}  // namespace gemfall
