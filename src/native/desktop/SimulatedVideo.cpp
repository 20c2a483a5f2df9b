/*
 * Plays a fake video as an overlay and reports how it ended. Show creates the node and hands over
 * the callback, Start takes the starting time, and Update redraws from the elapsed real time until
 * the length is reached. Countdown and skip button both end in Finish, and answered_ lets only the
 * first of them count.
 */
#include "native/desktop/SimulatedVideo.h"

#include <cmath>
#include <string>
#include <utility>

#include "native/Advert.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "platform/async/Error.h"
#include "services/SoundManager.h"

namespace gemfall {

void SimulatedVideo::Reflect(engine::TypeBuilder<SimulatedVideo>& t) {
    t.Field("seconds", &SimulatedVideo::seconds)
        .Field("countdownText", &SimulatedVideo::countdownText)
        .Field("progress", &SimulatedVideo::progress)
        .Field("spinner", &SimulatedVideo::spinner)
        .Field("picture", &SimulatedVideo::picture)
        .Method("OnClickSkipVideo", &SimulatedVideo::OnClickSkipVideo);
}
GEMFALL_REGISTER_COMPONENT(SimulatedVideo)

engine::Ref<SimulatedVideo> SimulatedVideo::Show(Answer answer) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) throw engine::InvalidOperationError("SimulatedVideo: there is no scene to show the video in");
    const engine::Ref<engine::Node> node = engine::Instantiate(engine::Prefab::Load(kPrefab), scene->Root());
    auto video = node->GetComponent<SimulatedVideo>();
    if (!video) {
        // Without the component nothing would remove the overlay again. The caller gets the
        // exception, and `answer` is not called.
        engine::Node::DestroyImmediate(node);
        throw engine::InvalidOperationError("SimulatedVideo: " + std::string(kPrefab) + " has no SimulatedVideo");
    }
    video->answer_ = std::move(answer);
    return video;
}

float SimulatedVideo::Remaining() const noexcept { return elapsed_ >= seconds ? 0.0f : seconds - elapsed_; }

int SimulatedVideo::ShownSeconds(float remaining) noexcept {
    // Rounded up, so 4.2 shows 5 and 0.1 still shows 1; 0 appears only at the end.
    return remaining <= 0 ? 0 : static_cast<int>(std::ceil(remaining));
}

void SimulatedVideo::Start() {
    // Counted from the first frame that shows it, not from the frame before.
    startedAt_ = engine::Time::RealTime();
    // Taken before Refresh, which overwrites the width and sets it to 0 at the start.
    if (progress) progressWidth_ = progress->SizeDelta().x;
    Refresh();
}

void SimulatedVideo::Update() {
    if (answered_) return;
    elapsed_ = static_cast<float>(engine::Time::RealTime() - startedAt_);
    Refresh();
    if (elapsed_ >= seconds) Finish(Advert::ADVERT_STATUS_OK);
}

void SimulatedVideo::OnClickSkipVideo() {
    if (answered_) return;
    if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(EffectName::BUTTON);
    Finish(Advert::ADVERT_STATUS_SKIP);
}

void SimulatedVideo::Refresh() {
    if (countdownText) countdownText->SetText(std::to_string(ShownSeconds(Remaining())));
    // At 1.5 of 5 seconds, 3.5 remain and `done` is 0.3, so a bar 400 wide shows 120. A length of
    // 0 counts as done, which avoids the division.
    const float done = seconds > 0 ? 1.0f - Remaining() / seconds : 1.0f;
    if (progress) progress->SetSizeDelta({progressWidth_ * done, progress->SizeDelta().y});
    if (spinner) spinner->SetLocalRotation(-elapsed_ * 30.0f);
    if (picture) {
        const float beat = std::sin(elapsed_ * 4.0f);
        // The scale swings between 0.94 and 1.06, twice as fast as the tilt below.
        const float scale = 1.0f + 0.06f * beat;
        picture->SetLocalScale({scale, scale, 1});
        picture->SetLocalRotation(6.0f * std::sin(elapsed_ * 2.0f));
    }
}

void SimulatedVideo::Finish(int status) {
    // Set before the callback runs, so nothing it triggers can answer a second time.
    answered_ = true;
    // Taken out first: whatever the answer starts may show another video.
    Answer answer = std::move(answer_);
    engine::Node::Destroy(GetNode());
    if (answer) answer(status);
}

}  // namespace gemfall
