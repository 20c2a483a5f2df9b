#include "scenery/Background.h"

#include <utility>

#include "anim/AniComponent.h"
#include "platform/content/Registry.h"
#include "stage/MainCam.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace gemfall {

void Background::Reflect(engine::TypeBuilder<Background>& t) {
    t.Field("backMain", &Background::backMain)
        .Field("backGame", &Background::backGame)
        .Method("PlayBackgroundChangeToGame", &Background::PlayBackgroundChangeToGame)
        .Method("PlayBackgroundChangeToMain", &Background::PlayBackgroundChangeToMain);
}
GEMFALL_REGISTER_COMPONENT(Background)

float Background::CoverScale(engine::Vec2 picture, float camWidth, float camHeight, int mode) noexcept {
    // With a fixed height only the width can fall short: a picture 10 units wide in a view 12 wide
    // gives 1.2, one 15 wide gives 1. The test above zero keeps an empty picture from dividing by
    // zero.
    if (mode == MainCam::MODE_FIXED_HEIGHT && picture.x > 0 && picture.x < camWidth) return camWidth / picture.x;
    if (mode == MainCam::MODE_FIXED_WIDTH && picture.y > 0 && picture.y < camHeight) return camHeight / picture.y;
    return 1;
}

void Background::Start() {
    Cover();
    Play("BackgroundEnter", {});
}

void Background::Update() {
    const auto cam = engine::Camera::Main();
    const auto fit = cam ? cam->GetComponent<MainCam>() : nullptr;
    if (fit && (fit->CamWidth() != coveredWidth || fit->CamHeight() != coveredHeight)) Cover();
}

void Background::Cover() {
    const auto cam = engine::Camera::Main();
    const auto fit = cam ? cam->GetComponent<MainCam>() : nullptr;
    const auto renderer = backMain ? backMain->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!fit || !renderer || !renderer->sprite) return;
    coveredWidth = fit->CamWidth();
    coveredHeight = fit->CamHeight();
    const auto& r = renderer->sprite->rect;
    const engine::Vec2 world{r.w / MainCam::PIXELS_PER_UNIT, r.h / MainCam::PIXELS_PER_UNIT};
    const float s = CoverScale(world, coveredWidth, coveredHeight, fit->Mode());
    for (const auto& n : {backMain, backGame})
        if (n) n->SetLocalScale({s, s, 0});
}

void Background::PlayBackgroundChangeToGame(StdCallback callback) {
    Play("BackgroundChangeToGame", std::move(callback));
}

void Background::PlayBackgroundChangeToMain(StdCallback callback) {
    Play("BackgroundChangeToMain", std::move(callback));
}

void Background::Play(const char* clip, StdCallback callback) {
    if (const auto player = GetComponent<AniComponent>()) {
        player->Play(clip, std::move(callback));
    } else if (callback) {
        // Answering here keeps a flow that awaits the clip from waiting forever.
        callback({}, AniComponent::ANI_NOT_FOUND);
    }
}

}  // namespace gemfall
