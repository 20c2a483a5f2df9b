#pragma once
// Keeps its target active during its clips [start, start + duration) and
// inactive outside them; when the run stops, postPlayback decides the state.
#include <vector>

#include "platform/timeline/TrackAsset.h"

namespace engine::timeline {

class ActivationTrack final : public TrackAsset {
public:
    enum class PostPlayback { Revert, Active, Inactive, Leave };
    struct Span {
        double start = 0, end = 0;
    };

    static std::shared_ptr<const ActivationTrack> Parse(const nlohmann::json& track, std::string target);
    ActivationTrack(std::string target, std::vector<Span> spans, PostPlayback post)
        : TrackAsset("Activation", std::move(target)), spans_(std::move(spans)), post_(post) {}

    bool ActiveAt(double time) const;
    PostPlayback Post() const noexcept { return post_; }
    std::unique_ptr<TrackRun> Bind(const Ref<Node>& target) const override;

private:
    std::vector<Span> spans_;
    PostPlayback post_;
};

}  // namespace engine::timeline
