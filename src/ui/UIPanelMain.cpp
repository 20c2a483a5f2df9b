#include "ui/UIPanelMain.h"

#include <string>
#include <utility>

#include "anim/AniComponent.h"
#include "board/GameScore.h"
#include "native/Advert.h"
#include "native/NativeCtrl.h"
#include "platform/async/Task.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/render/SpriteCodec.h"
#include "platform/ui/RectTransform.h"
#include "play/GameLogic.h"
#include "services/Events.h"
#include "scenery/Background.h"
#include "services/GameUtils.h"
#include "services/NumberText.h"
#include "services/SoundManager.h"
#include "services/UserData.h"
#include "ui/PanelSteps.h"
#include "ui/FillPanelCanvas.h"
#include "ui/UIRoot.h"

namespace gemfall {

// The strings are the names under which fields and handlers are registered, so renaming a C++
// member need not change them, while changing a string breaks whatever refers to it by name.
void UIPanelMain::Reflect(engine::TypeBuilder<UIPanelMain>& t) {
    t.Field("musicSpriteRes", &UIPanelMain::musicSpriteRes)
        .Field("soundEffectSprtiteRes", &UIPanelMain::soundEffectSprtiteRes)
        .Field("musicSprite", &UIPanelMain::musicSprite)
        .Field("soundEffectSprite", &UIPanelMain::soundEffectSprite)
        .Field("continueBtn", &UIPanelMain::continueBtn)
        .Field("highestScore", &UIPanelMain::highestScore)
        .Field("starNumText", &UIPanelMain::starNumText)
        .Method("OnClickBtnStart", &UIPanelMain::OnClickBtnStart)
        .Method("OnClickBtnContinue", &UIPanelMain::OnClickBtnContinue)
        .Method("OnClickBtnShop", &UIPanelMain::OnClickBtnShop)
        .Method("OnClickBtnLeaderboard", &UIPanelMain::OnClickBtnLeaderboard)
        .Method("OnClickRating", &UIPanelMain::OnClickRating)
        .Method("OnClickSignIn", &UIPanelMain::OnClickSignIn)
        .Method("OnClickPraise", &UIPanelMain::OnClickPraise)
        .Method("OnClickMusic", &UIPanelMain::OnClickMusic)
        .Method("OnClickSoundEffect", &UIPanelMain::OnClickSoundEffect);
}
GEMFALL_REGISTER_COMPONENT(UIPanelMain)

namespace {

// The menu runs, without the change, in scenes that have no backdrop.
engine::Task<int> BackgroundChangeToGame() {
    const auto background = Background::Instance();
    // An already finished task, so the caller's wait then depends on the exit clip alone.
    if (!background) return engine::FromResult(0);
    return GameUtils::Taskify<int>(*background, &Background::PlayBackgroundChangeToGame);
}

// Started before the first wait: after it the steps touch no member of the panel, which Close destroys.
engine::Task<> LeaveForGame(engine::Task<int> background, engine::Task<> clip, bool isNewGame) {
    // Waits for the slower of the two, so the menu is not closed while either the backdrop change
    // or its own exit clip is still running.
    co_await engine::WhenAll(std::move(background), std::move(clip));
    const auto root = UIRoot::Instance();
    // Checked before anything is closed: without a root the sequence ends here and no game is
    // started.
    if (!root) throw engine::MissingArgumentError("UIRoot");
    root->Close(PanelName::MAIN);
    if (isNewGame) {
        engine::Task<int> opened = GameUtils::Taskify<int>(*root, &UIRoot::Open, PanelName::IN_GAME);
        // A new game waits until the root reports the in-game panel as opened. Only then is the
        // level reset and the game started, in that order, so that NewGame begins from the reset
        // level.
        co_await std::move(opened);
        if (const auto score = GameScore::Instance()) score->ResetGameLevel();
        if (const auto logic = GameLogic::Instance()) logic->NewGame(true);
    } else {
        root->Open(PanelName::IN_GAME);
        // Continuing leaves GameScore alone, so the level is not reset on this path.
        if (const auto logic = GameLogic::Instance()) logic->ContinueGame();
    }
    // Comes last on both paths, so waiting for the banner cannot hold up the start of the game.
    co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_SHOW_BANNER));
}

void OpenPanel(PanelName name) {
    if (const auto root = UIRoot::Instance()) root->Open(name);
}

}  // namespace

void UIPanelMain::Awake() {
    UIPanel::Awake();
    // Sized to the canvas now and whenever the screen changes shape.
    if (!GetComponent<FillPanelCanvas>()) GetNode()->AddComponent<FillPanelCanvas>();
}

void UIPanelMain::Start() {
    if (const auto sound = SoundManager::Instance()) sound->PlayMusic(MusicName::MAIN_MUSIC);
    SetMusicSprite();
    SetSoundEffectSprtite();
    RefreshStarNum();
    const auto& record = UserData::Instance();
    if (continueBtn) continueBtn->SetActive(record.State() != UserState::NONE);
    if (highestScore) highestScore->SetText(NumberText(record.HighestScore()));
    Events::On(Events::EVENT_REFRESH_STAR_NUM, EventFunc::Of(this, &UIPanelMain::OnEventRefreshStarNum));
    Events::On(Events::EVENT_UI_OPEN_RATING, EventFunc::Of(this, &UIPanelMain::OnEventUIOpenRating));
    if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelMainEnter", {});
    OnStartFinish();
}

// Unsubscribes before the base class cleans up; otherwise an event raised later would call into a
// destroyed panel.
void UIPanelMain::OnDestroy() {
    Events::Off(Events::EVENT_REFRESH_STAR_NUM, EventFunc::Of(this, &UIPanelMain::OnEventRefreshStarNum));
    Events::Off(Events::EVENT_UI_OPEN_RATING, EventFunc::Of(this, &UIPanelMain::OnEventUIOpenRating));
    UIPanel::OnDestroy();
}

void UIPanelMain::OnClickBtnStart() {
    // Weak: the kept handler must not hold the panel it closes.
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler("OnClickBtnStart", [weak = engine::WeakRef<engine::Node>(GetNode())]() {
        panel_steps::PlayButtonSound();
        const auto node = weak.Lock();
        // Both calls are made while the arguments are evaluated, so the backdrop change and the
        // exit clip overlap instead of following each other. The last argument picks the new-game
        // path.
        return LeaveForGame(BackgroundChangeToGame(), AniComponent::PlayAsync(node, "PanelMainExitStart"), true);
    }));
}

void UIPanelMain::OnClickBtnContinue() {
    // Weak: the kept handler must not hold the panel it closes.
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler("OnClickBtnContinue", [weak = engine::WeakRef<engine::Node>(GetNode())]() {
        panel_steps::PlayButtonSound();
        const auto node = weak.Lock();
        // The same sequence as for a new game, with its own exit clip and with false to take the
        // continue path.
        return LeaveForGame(BackgroundChangeToGame(), AniComponent::PlayAsync(node, "PanelMainExitContinue"), false);
    }));
}

void UIPanelMain::OnClickBtnShop() {
    panel_steps::RunNow(*this, "OnClickBtnShop", [] { panel_steps::PlayButtonSound(); });
}

void UIPanelMain::OnClickRating() {
    panel_steps::RunNow(*this, "OnClickRating", [] { panel_steps::PlayButtonSound(); });
}

void UIPanelMain::OnClickBtnLeaderboard() {
    panel_steps::RunNow(*this, "OnClickBtnLeaderboard", [] {
        panel_steps::PlayButtonSound();
        // Without a native controller the press gives only its sound.
        if (const auto native = NativeCtrl::Instance()) native->LeaderboardsShow({});
    });
}

void UIPanelMain::OnClickPraise() {
    panel_steps::RunNow(*this, "OnClickPraise", [] {
        panel_steps::PlayButtonSound();
        if (const auto native = NativeCtrl::Instance()) native->OpenRating(false);
    });
}

// Shows what a daily reward looks like; it grants nothing.
void UIPanelMain::OnClickSignIn() {
    // The daily sign-in itself: a "you got a star" notice that granted nothing told the player a wrong thing.
    panel_steps::RunNow(*this, "OnClickSignIn", [] {
        panel_steps::PlayButtonSound();
        OpenPanel(PanelName::SIGN_IN);
    });
}

// The flip must come first, because SetMusicSprite reads the setting back from UserData; in the
// other order the button would show the old state.
void UIPanelMain::OnClickMusic() {
    panel_steps::RunNow(*this, "OnClickMusic", [this] {
        panel_steps::FlipMusic();
        SetMusicSprite();
    });
}

// Keeps the same order as the music button: flip the setting, then draw it from the record.
void UIPanelMain::OnClickSoundEffect() {
    panel_steps::RunNow(*this, "OnClickSoundEffect", [this] {
        panel_steps::FlipSoundEffects();
        SetSoundEffectSprtite();
    });
}

// The event's arguments are ignored; the count is read from the record, so the record must be up
// to date before the event is raised.
void UIPanelMain::OnEventRefreshStarNum(EventArgs*) {
    RefreshStarNum();
}

// Opens the praise panel when the event arrives. OnClickPraise opens no panel itself and only
// calls the native controller.
void UIPanelMain::OnEventUIOpenRating(EventArgs*) {
    OpenPanel(PanelName::PRAISE);
}

void UIPanelMain::SetMusicSprite() {
    panel_steps::ShowToggle(musicSprite, musicSpriteRes, UserData::Instance().Music());
}

void UIPanelMain::SetSoundEffectSprtite() {
    panel_steps::ShowToggle(soundEffectSprite, soundEffectSprtiteRes, UserData::Instance().SoundEffects());
}

void UIPanelMain::RefreshStarNum() {
    if (starNumText) starNumText->SetText(NumberText(UserData::Instance().StarNum()));
}

}  // namespace gemfall
