#pragma once
// Custom timeline tracks. A custom track's clips are ClipAssets, read from the
// timeline file by the track type's factory. When a director builds a graph
// for a run, each clip makes one ClipBehaviour; the director then notifies it:
//
//   OnGraphStart     once, when the run's graph starts (every behaviour)
//   OnBehaviourPlay  when the playhead enters the clip
//   ProcessFrame     every evaluated frame while the playhead is inside it
//                    (including the evaluation done at once by Play)
//   OnBehaviourPause when the playhead leaves the clip (it passed the clip's
//                    end, looped, or was moved), and before OnGraphStop for a
//                    clip still playing when the run stops
//   OnGraphStop      once, when the run stops: it reached its end in wrap mode
//                    None, or was stopped, or was replaced by another timeline
//
// Pause is the moment to test "did the clip reach its end?": the Playhead
// passed to it holds the clip time of the last processed frame and the step
// of the current frame, so `localTime + deltaTime >= duration` (with a small
// tolerance) means the clip ran to its end.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"

namespace engine {

class Node;
class Director;
class LoadContext;

namespace timeline {

// Values a timeline animates on one clip (e.g. a burst's "fragAlpha"),
// sampled at the clip's local time.
class CurveSet {
public:
    virtual ~CurveSet() = default;
    virtual std::optional<float> Sample(std::string_view name, double localTime) const = 0;
};

struct Playhead {
    double localTime = 0;  // seconds since the clip's start, at the clip's speed
    double duration = 0;   // the clip's length
    double deltaTime = 0;  // this frame's step of the run (game time × run speed)
    float weight = 1;
    const CurveSet* curves = nullptr;  // the clip's animated values, if it has any

    // The clip's animated value `name` now, or `fallback` when it has none.
    float Value(std::string_view name, float fallback) const {
        if (curves)
            if (auto v = curves->Sample(name, localTime)) return *v;
        return fallback;
    }
};

class ClipBehaviour {
public:
    virtual ~ClipBehaviour() = default;
    virtual void OnGraphStart(const Playhead&) {}
    virtual void OnGraphStop(const Playhead&) {}
    virtual void OnBehaviourPlay(const Playhead&) {}
    virtual void OnBehaviourPause(const Playhead&) {}
    // `bound` is the node the track is bound to (none for unbound tracks).
    virtual void ProcessFrame(const Playhead&, const Ref<Node>& /*bound*/) {}
};

// What a clip sees of the run being built.
struct GraphContext {
    Ref<Node> owner;  // the director's node
    Director* director = nullptr;  // the owner's, valid while the run is built; never owning
};

class ClipAsset {
public:
    virtual ~ClipAsset() = default;
    virtual std::unique_ptr<ClipBehaviour> CreateBehaviour(const GraphContext& ctx) const = 0;
};

}  // namespace timeline
}  // namespace engine
