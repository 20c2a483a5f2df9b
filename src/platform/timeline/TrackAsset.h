#pragma once
// One track of a timeline asset, as read from its file: the stock tracks
// (StockTracks.h) and the custom tracks of the registry (TrackTypes.h).
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Object.h"
#include "platform/timeline/TrackTypes.h"

namespace engine {
class Node;
}

namespace engine::timeline {

// The state a stock track keeps for one run, applied to the run's target.
class TrackRun {
public:
    virtual ~TrackRun() = default;
    // Applies the track's state at `time` (timeline seconds).
    virtual void Apply(double time) = 0;
    // The playhead moved forward over (from, to] ([from, to] with includeFrom);
    // instant effects (events) fire here, before Apply, while `current()` says
    // the run was not replaced or stopped by one of them.
    virtual void Pass(double /*from*/, double /*to*/, bool /*includeFrom*/, const std::function<bool()>& /*current*/) {}
    // The run stopped (end of wrap mode None, Stop, replacement).
    virtual void Finish() {}
};

class TrackAsset {
public:
    TrackAsset(std::string type, std::string target) : type_(std::move(type)), target_(std::move(target)) {}
    virtual ~TrackAsset() = default;

    const std::string& Type() const noexcept { return type_; }
    // The target's path relative to the director's node ("" is the node itself).
    const std::string& TargetPath() const noexcept { return target_; }

    // Custom tracks: their clips; none for stock tracks.
    virtual const CustomTrack* Custom() const noexcept { return nullptr; }
    // Stock tracks: the run state for `target` (which may be none: then nothing is applied).
    virtual std::unique_ptr<TrackRun> Bind(const Ref<Node>& /*target*/) const { return nullptr; }

private:
    std::string type_;
    std::string target_;
};

}  // namespace engine::timeline
