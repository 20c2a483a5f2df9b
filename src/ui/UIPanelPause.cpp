#include "ui/UIPanelPause.h"

#include <string>

#include "anim/AniComponent.h"
#include "native/Advert.h"
#include "platform/async/Task.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/render/SpriteCodec.h"
#include "play/GameLogic.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"
#include "ui/PanelSteps.h"
#include "ui/UIRoot.h"

namespace gemfall {

void UIPanelPause::Reflect(engine::TypeBuilder<UIPanelPause>& t) {
    t.Field("musicSpriteRes", &UIPanelPause::musicSpriteRes)
        .Field("soundEffectSprtiteRes", &UIPanelPause::soundEffectSprtiteRes)
        .Field("musicSprite", &UIPanelPause::musicSprite)
        .Field("soundEffectSprite", &UIPanelPause::soundEffectSprite)
        .Method("OnClickContinue", &UIPanelPause::OnClickContinue)
        .Method("OnClickExit", &UIPanelPause::OnClickExit)
        .Method("OnClickMusic", &UIPanelPause::OnClickMusic)
        .Method("OnClickSoundEffect", &UIPanelPause::OnClickSoundEffect);
}
GEMFALL_REGISTER_COMPONENT(UIPanelPause)

namespace {

// The host is looked up at the moment of closing, since it may have gone while a clip or advert
// was awaited.
void ClosePause() {
    if (const auto root = UIRoot::Instance()) root->Close(PanelName::PAUSE);
}

// The steps hold the panel's node weakly: Close destroys it while the run goes on.
engine::Task<> Resume(engine::WeakRef<engine::Node> panel) {
    panel_steps::PlayButtonSound();
    // Closing has to wait for the clip, because Close destroys the very node that is playing it.
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    ClosePause();
}

engine::Task<> ExitToMenu(engine::WeakRef<engine::Node> panel) {
    // Captures the live board, so the menu offers to continue this very game.
    JsonUtil::Instance().Save(DATA::USER);
    panel_steps::PlayButtonSound();
    // Whatever status comes back, the exit goes on; an exception here would end the steps with the
    // panel still open.
    co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_BACK_HOME));
    // Locked only now, as the panel may have been destroyed during the advert.
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    ClosePause();
    if (const auto logic = GameLogic::Instance()) logic->ExitGame();
}

}  // namespace

void UIPanelPause::Start() {
    SetMusicSprite();
    SetSoundEffectSprtite();
    if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelEnter", {});
}

void UIPanelPause::OnClickContinue() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler("OnClickContinue", [weak = engine::WeakRef<engine::Node>(GetNode())] {
        return Resume(weak);
    }));
}

void UIPanelPause::OnClickExit() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler("OnClickExit", [weak = engine::WeakRef<engine::Node>(GetNode())] {
        return ExitToMenu(weak);
    }));
}

void UIPanelPause::OnClickMusic() {
    panel_steps::RunNow(*this, "OnClickMusic", [this] {
        // Flip before redraw: SetMusicSprite reads the record again, so the other order would show
        // the old state.
        panel_steps::FlipMusic();
        SetMusicSprite();
    });
}

void UIPanelPause::OnClickSoundEffect() {
    panel_steps::RunNow(*this, "OnClickSoundEffect", [this] {
        panel_steps::FlipSoundEffects();
        SetSoundEffectSprtite();
    });
}

void UIPanelPause::SetMusicSprite() {
    panel_steps::ShowToggle(musicSprite, musicSpriteRes, UserData::Instance().Music());
}

void UIPanelPause::SetSoundEffectSprtite() {
    panel_steps::ShowToggle(soundEffectSprite, soundEffectSprtiteRes, UserData::Instance().SoundEffects());
}

}  // namespace gemfall
