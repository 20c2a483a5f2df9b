/*
 * Calls named zero-argument methods on a node's components as the playhead passes their times.
 * Parse sorts the events and Bind keeps the target; during a run, Pass picks the events inside the
 * frame's interval and Fire resolves each by name and invokes it. Lookup failures are logged and
 * do not stop the run.
 */
#include "platform/timeline/EventTrack.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/timeline/ComponentLookup.h"
#include "platform/timeline/TimelineParse.h"
#include "platform/timeline/TimeTolerance.h"
#include "platform/util/Log.h"

namespace engine::timeline {

namespace {
void Fire(const Ref<Node>& target, const EventTrack::Event& e) {
    const std::string what = "timeline event " + e.component + "." + e.method;
    if (!target) {
        log::Debug(what + ": the target node is gone");
        return;
    }
    const TypeInfo* type = Registry::Instance().Find(e.component);
    if (!type) {
        log::Debug(what + ": no component type '" + e.component + "' is registered");
        return;
    }
    const auto c = FindComponentOfType(*target, *type);
    if (!c) {
        log::Debug(what + ": node '" + target->Path() + "' has no " + e.component);
        return;
    }
    // Looked up on the type named in the event, even when the component found is of a derived
    // type.
    const MethodInfo* m = type->FindMethod(e.method);
    if (!m || m->arity != 0) {
        log::Debug(what + ": " + e.component + " has no zero-argument method '" + e.method + "'");
        return;
    }
    try {
        ArgList none;
        m->invoke(*c, none);
    } catch (const std::exception& ex) {
        log::Error(what + " on '" + target->Path() + "' threw: " + ex.what());
    }
}

class EventRun final : public TrackRun {
public:
    EventRun(const EventTrack& track, Ref<Node> target) : track_(track), target_(std::move(target)) {}
    // Events belong to an interval, not to a moment, so evaluating a single time does nothing.
    void Apply(double) override {}
    void Pass(double from, double to, bool includeFrom, const std::function<bool()>& current) override {
        for (const auto& e : track_.Events()) {
            // The start is normally excluded because the previous frame covered it: an event at 2
            // fires in the frame from 1 to 2, not in the one from 2 to 3. It is included at a
            // run's start and after a loop, where no earlier frame covered it.
            const bool after = includeFrom ? Reached(e.time, from) : e.time > from + kTimeEpsilon;
            if (!after || !Reached(to, e.time)) continue;
            Fire(target_, e);
            // The method just called may have stopped or replaced the run; its remaining events
            // must then not fire.
            if (!current()) return;
        }
    }

private:
    const EventTrack& track_;
    Ref<Node> target_;
};
}  // namespace

// A bad entry is reported with its zero-based index. The sort is stable, so events at equal times
// fire in file order.
std::shared_ptr<const EventTrack> EventTrack::Parse(const nlohmann::json& track, std::string target) {
    std::vector<Event> events;
    const auto& list = parse::Array(track, "events");
    for (size_t i = 0; i < list.size(); ++i) {
        try {
            events.push_back({parse::Seconds(list[i], "time"), parse::String(list[i], "component"),
                              parse::String(list[i], "method")});
        } catch (const TimelineFormatError& e) {
            throw TimelineFormatError("event " + std::to_string(i) + ": " + e.what());
        }
    }
    // Fired in time order whatever the file's order.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    return std::make_shared<const EventTrack>(std::move(target), std::move(events));
}

std::unique_ptr<TrackRun> EventTrack::Bind(const Ref<Node>& target) const {
    // Bound even without a target, so a missing node is reported when an event fires.
    return std::make_unique<EventRun>(*this, target);
}

}  // namespace engine::timeline
