#pragma once
// The graph of one run of a director: the run state of each track, and for
// custom tracks one behaviour per clip. Internal to Director.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Node.h"
#include "platform/timeline/TimelineAsset.h"

namespace engine::timeline {

struct RunClip {
    const CustomClip* clip = nullptr;  // in the run's asset, which the run holds
    std::unique_ptr<ClipBehaviour> behaviour;
    Ref<Node> bound;  // the track's target for binding tracks
    bool playing = false;
    double lastLocal = 0;  // local time at the last ProcessFrame

    Playhead At(double localTime, double deltaTime) const {
        return {localTime, clip->duration, deltaTime, 1.0f, clip->curves.get()};
    }
};

struct RunTrack {
    const TrackAsset* asset = nullptr;  // in the run's asset, which the run holds
    std::unique_ptr<TrackRun> stock;
    size_t firstClip = 0, clipCount = 0;  // into DirectorRun::clips
};

class DirectorRun {
public:
    explicit DirectorRun(std::shared_ptr<const TimelineAsset> a) : asset(std::move(a)) {}

    std::shared_ptr<const TimelineAsset> asset;
    std::vector<RunTrack> tracks;
    std::vector<RunClip> clips;  // in clip order: track by track, clips in file order
    double time = 0;

    // Progress of the stop, so a stop interrupted by a notification is finished
    // by whoever comes next, each notification delivered once.
    struct StopCursor {
        size_t paused = 0, stopped = 0, finished = 0;
        bool done = false;
    } stop;
    bool dropped = false;  // ended quietly (the director was destroyed)
};

}  // namespace engine::timeline
