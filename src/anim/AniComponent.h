#pragma once
// Plays a node's timelines by name on its Director and reports the end of a
// run through a StdCallback, so flows can await an animation. The end signal
// comes from an AniComponentTrack clip in the timeline; a timeline without one
// never reports ANI_OK.
//
// A stored callback is taken out of the map before it is called: the awaiting
// flow resumes inside that call and may play again on this component at once.
// A callback that is replaced or dropped is destroyed uncalled (its flow is
// abandoned).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/WrapMode.h"
#include "services/StdCallback.h"

namespace gemfall {

class AniComponent : public engine::Component {
    GEMFALL_COMPONENT(AniComponent, engine::Component)
public:
    static constexpr int ANI_OK = 0;         // the run ended
    static constexpr int ANI_STOP = 1;       // Stop(true) while pending
    static constexpr int ANI_NOT_FOUND = 2;  // no timeline of that name; nothing played

    // The player; the Director on this node when left unset.
    engine::Ref<engine::Director> director;
    // Looked up by TimelineAsset::Name(), exact match, first wins.
    std::vector<std::shared_ptr<const engine::TimelineAsset>> assets;
    // One pending callback per timeline name.
    std::map<std::string, StdCallback, std::less<>> finishCallbackMap;

    // Plays `assetName` once (wrap mode None) from its start and evaluates at
    // once. A present callback replaces the one pending under that name; an
    // absent one leaves it. Unknown name: (none, ANI_NOT_FOUND) at once, the
    // current run untouched.
    void Play(const std::string& assetName, StdCallback callback);
    // As Play, then sets the run's speed (1 = authored).
    void PlayWithSpeed(const std::string& assetName, float speed, StdCallback callback);
    // Plays the clip (at `speed`) and completes when it reports, whatever it reports: its end, a stop, or an
    // unknown name at once. The one way to play a clip and await it.
    engine::Task<> PlayAsync(const std::string& assetName, float speed = 1.0f);
    // PlayAsync on the player of `node`; completes at once when there is none.
    static engine::Task<> PlayAsync(const engine::Ref<engine::Node>& node, const std::string& assetName,
                                    float speed = 1.0f);
    // As Play, with `mode` instead of None.
    void PlayWithWrapMode(const std::string& assetName, engine::WrapMode mode, StdCallback callback);
    // Stops the player (the run's end signal is delivered first), then calls
    // every callback still pending with (none, ANI_STOP) when `runcallback`,
    // else drops them.
    void Stop(bool runcallback);
    // The current run's speed; nothing without a valid run.
    void SetSpeed(float speed);

    // Authored duration in seconds, 0 for an unknown name.
    float GetDuration(std::string_view name) const;
    // The timeline of that name, or none.
    std::shared_ptr<const engine::TimelineAsset> GetAsset(std::string_view assetName) const;

    // The end signal of the current run (the finish clip calls it): completes
    // the callback pending under the held timeline's name with (none, ANI_OK).
    void OnFinish();

    // Counts the Plays that restarted the held timeline as the same run; the
    // finish clip re-arms on a new count, so a restarted run reports its end too.
    std::uint64_t RestartCount() const noexcept { return restarts_; }

protected:
    void Awake() override;

private:
    void PlayAsset(const std::string& assetName, engine::WrapMode mode, StdCallback callback,
                   std::optional<float> speed);

    std::uint64_t restarts_ = 0;
};

}  // namespace gemfall
