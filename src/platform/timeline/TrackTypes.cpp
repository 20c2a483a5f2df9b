/*
 * Maps track type names to the factories that read them. Register is the single way into the map,
 * and RegisterClips goes through it after wrapping a per-clip factory in a loop over the track's
 * "clips" array. The timeline loader then calls Find for names that are not stock types.
 */
#include "platform/timeline/TrackTypes.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

#include "platform/timeline/ClipCurves.h"
#include "platform/timeline/TimelineParse.h"

namespace engine::timeline {

namespace {
// The is_transparent member, together with equal_to<>, lets find take a string_view without
// building a std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using FactoryMap = std::unordered_map<std::string, TrackFactory, NameHash, std::equal_to<>>;

// Function-local: registrations run from other files' static initialisers.
FactoryMap& Factories() {
    static FactoryMap map;
    return map;
}

// Has to agree with the names that ParseTrack handles itself. A stock name left out here could be
// registered, yet its factory would never be reached.
constexpr std::array<std::string_view, 9> kStockTypes{"Activation", "Position", "Scale", "Rotation", "AnchoredPosition",
                                                      "Color", "Alpha", "Sprite", "Event"};
}  // namespace

CustomClip TrackLoadContext::ReadClip(const nlohmann::json& clip) const {
    CustomClip out;
    out.start = parse::Seconds(clip, "start", 0.0);
    out.duration = parse::Seconds(clip, "duration");
    if (const auto* curves = parse::OptionalMember(clip, "curves")) out.curves = ClipCurves::Parse(*curves);
    return out;
}

bool TrackTypes::IsStockType(std::string_view name) {
    for (const auto s : kStockTypes)
        if (s == name) return true;
    return false;
}

void TrackTypes::Register(std::string name, TrackFactory factory) {
    if (IsStockType(name)) throw std::invalid_argument("'" + name + "' is a stock track type");
    if (!factory) throw std::invalid_argument("track type '" + name + "' has no factory");
    // A second registration under the same name replaces the first without an error.
    Factories().insert_or_assign(std::move(name), std::move(factory));
}

void TrackTypes::RegisterClips(std::string name, bool bindsTarget, ClipFactory factory) {
    // Checked here because the lambda passed to Register is never empty, so the check there would
    // not notice a missing clip factory.
    if (!factory) throw std::invalid_argument("track type '" + name + "' has no clip factory");
    Register(std::move(name), [bindsTarget, factory = std::move(factory)](const nlohmann::json& track,
                                                                          const TrackLoadContext& ctx) {
        CustomTrack out;
        out.bindsTarget = bindsTarget;
        const auto& clips = parse::Array(track, "clips");
        for (size_t i = 0; i < clips.size(); ++i) {
            try {
                CustomClip clip = ctx.ReadClip(clips[i]);
                clip.asset = factory(clips[i], ctx);
                if (!clip.asset) throw TimelineFormatError("the track type made no clip");
                out.clips.push_back(std::move(clip));
            } catch (const std::exception& e) {
                // Adds the clip's index to the reason, and the loader puts the track in front:
                // "track 1 (Shake): clip 0: missing 'duration'".
                throw TimelineFormatError("clip " + std::to_string(i) + ": " + e.what());
            }
        }
        return out;
    });
}

// Returns a copy, so the caller's factory stays usable even if the type is replaced or
// unregistered meanwhile.
TrackFactory TrackTypes::Find(std::string_view name) {
    const auto& map = Factories();
    const auto it = map.find(name);
    return it == map.end() ? TrackFactory{} : it->second;
}

bool TrackTypes::Unregister(std::string_view name) {
    auto& map = Factories();
    const auto it = map.find(name);
    if (it == map.end()) return false;
    map.erase(it);
    return true;
}

}  // namespace engine::timeline
