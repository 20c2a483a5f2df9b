#pragma once
// The pause dialog over the running game (which keeps running underneath):
// back to the game, leave for the main menu with the game saved, and the
// music and sound-effect toggles. Nobody waits for it to open.
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "ui/UIPanel.h"

namespace gemfall {

class UIPanelPause : public UIPanel {
    GEMFALL_COMPONENT(UIPanelPause, UIPanel)
public:
    // Index 0 is the "on" look, index 1 the "off" look.
    std::vector<engine::SpritePtr> musicSpriteRes;
    std::vector<engine::SpritePtr> soundEffectSprtiteRes;
    engine::Ref<engine::Image> musicSprite;
    engine::Ref<engine::Image> soundEffectSprite;

    // Button sound, the exit clip, then the panel closes.
    void OnClickContinue();
    // Saves the record first, then sound, the back-home advert (status ignored), the exit clip, close, and
    // the game flow's ExitGame.
    void OnClickExit();
    void OnClickMusic();
    void OnClickSoundEffect();

    void SetMusicSprite();
    void SetSoundEffectSprtite();

protected:
    void Start() override;
};

}  // namespace gemfall
