#pragma once
// The desktop's stand-in for a rewarded video: a full-screen overlay above
// every other canvas that swallows touches, with an animated "video", a
// countdown in real time (the game's time scale does not touch it) and a skip
// button. It answers once, ADVERT_STATUS_SKIP when skipped or
// ADVERT_STATUS_OK when the countdown ends, and then removes itself.
#include <functional>
#include <string_view>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gemfall {

class SimulatedVideo : public engine::Component {
    GEMFALL_COMPONENT(SimulatedVideo, engine::Component)
public:
    static constexpr std::string_view kPrefab = "Prefabs/Widgets/SimulatedVideo";

    float seconds = 5;                            // length of the video
    engine::Ref<engine::Text> countdownText;      // whole seconds left
    engine::Ref<engine::RectTransform> progress;  // stretched from 0 to its authored width
    engine::Ref<engine::Node> spinner;            // turns slowly behind the picture
    engine::Ref<engine::Node> picture;            // bobs and pulses

    using Answer = std::function<void(int status)>;

    // A copy of kPrefab under the current scene's root, playing; `answer` is
    // called once from a later frame. Throws when there is no scene or the
    // prefab cannot be loaded.
    static engine::Ref<SimulatedVideo> Show(Answer answer);

    // Skip button handler: answers ADVERT_STATUS_SKIP unless already answered.
    void OnClickSkipVideo();

    bool Answered() const noexcept { return answered_; }
    // Real seconds left, never below 0.
    float Remaining() const noexcept;
    // The countdown's text for `remaining` seconds: whole seconds, rounded up.
    static int ShownSeconds(float remaining) noexcept;

protected:
    void Start() override;
    void Update() override;

private:
    void Refresh();
    void Finish(int status);

    Answer answer_;
    double startedAt_ = 0;
    float elapsed_ = 0;
    float progressWidth_ = 0;
    bool answered_ = false;
};

}  // namespace gemfall
