#pragma once
// A track of a registered custom type: its clips, made by the type's factory.
#include "platform/timeline/TrackAsset.h"

namespace engine::timeline {

class CustomTrackAsset final : public TrackAsset {
public:
    CustomTrackAsset(std::string type, std::string target, CustomTrack track)
        : TrackAsset(std::move(type), std::move(target)), track_(std::move(track)) {}
    const CustomTrack* Custom() const noexcept override { return &track_; }

private:
    CustomTrack track_;
};

}  // namespace engine::timeline
