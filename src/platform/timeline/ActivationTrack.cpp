/*
 * Switches a node on and off according to a list of time spans. Parse builds an immutable track
 * from JSON, and Bind creates a run that holds the state of one playback on one target. Apply sets
 * the node for a given time, and Finish settles the state it is left in.
 */
#include "platform/timeline/ActivationTrack.h"

#include "platform/core/Node.h"
#include "platform/timeline/TimelineParse.h"
#include "platform/timeline/TimeTolerance.h"

namespace engine::timeline {

namespace {
// Holds the track by reference, so the track must outlive the run.
class ActivationRun final : public TrackRun {
public:
    // wasActive_ reads the member target_, not the moved-from parameter, and so relies on target_
    // being declared before it. The target must not be null here, which Bind ensures.
    ActivationRun(const ActivationTrack& track, Ref<Node> target)
        : track_(track), target_(std::move(target)), wasActive_(target_->ActiveSelf()) {}

    void Apply(double time) override {
        if (target_) target_->SetActive(track_.ActiveAt(time));
    }
    void Finish() override {
        if (!target_) return;
        switch (track_.Post()) {
            case ActivationTrack::PostPlayback::Revert: target_->SetActive(wasActive_); break;
            case ActivationTrack::PostPlayback::Active: target_->SetActive(true); break;
            case ActivationTrack::PostPlayback::Inactive: target_->SetActive(false); break;
            case ActivationTrack::PostPlayback::Leave: break;
        }
    }

private:
    const ActivationTrack& track_;
    Ref<Node> target_;
    bool wasActive_;
};
}  // namespace

std::shared_ptr<const ActivationTrack> ActivationTrack::Parse(const nlohmann::json& track, std::string target) {
    std::vector<Span> spans;
    const auto& clips = parse::Array(track, "clips");
    for (size_t i = 0; i < clips.size(); ++i) {
        try {
            const double start = parse::Seconds(clips[i], "start", 0.0);
            // Spans store their end: start 2 with duration 3 becomes 2 to 5.
            spans.push_back({start, start + parse::Seconds(clips[i], "duration")});
        } catch (const TimelineFormatError& e) {
            // Adds the clip's zero-based index to the message.
            throw TimelineFormatError("clip " + std::to_string(i) + ": " + e.what());
        }
    }
    const auto post = parse::String(track, "postPlayback", "revert");
    PostPlayback p{};
    if (post == "revert")
        p = PostPlayback::Revert;
    else if (post == "active")
        p = PostPlayback::Active;
    else if (post == "inactive")
        p = PostPlayback::Inactive;
    else if (post == "leave")
        p = PostPlayback::Leave;
    else
        throw TimelineFormatError("unknown postPlayback '" + post + "' (revert, active, inactive or leave)");
    return std::make_shared<const ActivationTrack>(std::move(target), std::move(spans), p);
}

bool ActivationTrack::ActiveAt(double time) const {
    // Spans may overlap and need no sorting, since one hit is enough; without spans the target is
    // inactive throughout.
    for (const auto& s : spans_)
        if (InSpan(time, s.start, s.end)) return true;
    return false;
}

std::unique_ptr<TrackRun> ActivationTrack::Bind(const Ref<Node>& target) const {
    if (!target) return nullptr;
    return std::make_unique<ActivationRun>(*this, target);
}

}  // namespace engine::timeline
