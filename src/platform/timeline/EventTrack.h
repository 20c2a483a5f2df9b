#pragma once
// Method-call events: when the playhead passes an event's time going forward,
// the registered zero-argument method of the named component type is called on
// the target. Resolved when fired, since the component may come later: a
// missing node, component or method is a debug line.
#include <string>
#include <vector>

#include "platform/timeline/TrackAsset.h"

namespace engine::timeline {

class EventTrack final : public TrackAsset {
public:
    struct Event {
        double time = 0;
        std::string component;
        std::string method;
    };

    static std::shared_ptr<const EventTrack> Parse(const nlohmann::json& track, std::string target);
    EventTrack(std::string target, std::vector<Event> events)
        : TrackAsset("Event", std::move(target)), events_(std::move(events)) {}

    std::unique_ptr<TrackRun> Bind(const Ref<Node>& target) const override;
    const std::vector<Event>& Events() const noexcept { return events_; }

private:
    std::vector<Event> events_;
};

}  // namespace engine::timeline
