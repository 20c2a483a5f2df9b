#pragma once
// The custom track registry: every track "type" of a timeline file that is not
// a stock type is read by the factory registered under that name.
//
//   // in a game .cpp, at start-up:
//   const engine::timeline::TrackTypeRegistration kFinishTrack{"AniComponentTrack", /*bindsTarget=*/false,
//       [](const nlohmann::json& clip, const engine::timeline::TrackLoadContext&) {
//           return std::make_shared<const FinishClip>();
//       }};
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/timeline/ClipBehaviour.h"

namespace engine::timeline {

// One clip of a custom track, in timeline seconds.
struct CustomClip {
    double start = 0;
    double duration = 0;
    std::shared_ptr<const ClipAsset> asset;
    std::shared_ptr<const CurveSet> curves;  // the clip's "curves" (clip-local time), or none
};

struct CustomTrack {
    std::vector<CustomClip> clips;
    bool bindsTarget = false;  // ProcessFrame receives the track's target node; none otherwise
};

// What a track factory sees of the file being read.
class TrackLoadContext {
public:
    TrackLoadContext(std::string sourceName, size_t trackIndex, std::string trackType)
        : source_(std::move(sourceName)), index_(trackIndex), type_(std::move(trackType)) {}

    const std::string& SourceName() const noexcept { return source_; }
    size_t TrackIndex() const noexcept { return index_; }
    const std::string& TrackType() const noexcept { return type_; }

    // Reads a clip's "start" and "duration" (numbers >= 0, "start" defaults to
    // 0) and its optional "curves"; the asset is left empty. Throws with the reason.
    CustomClip ReadClip(const nlohmann::json& clip) const;

private:
    std::string source_;
    size_t index_;
    std::string type_;
};

// Reads a whole track object. Throws (any std::exception) with the reason;
// the loader adds the file name and the track's index and type.
using TrackFactory = std::function<CustomTrack(const nlohmann::json& track, const TrackLoadContext& ctx)>;
// Makes the asset of one clip of the common track shape (see RegisterClips).
using ClipFactory =
    std::function<std::shared_ptr<const ClipAsset>(const nlohmann::json& clip, const TrackLoadContext& ctx)>;

class TrackTypes {
public:
    // Registers or replaces a track type. Throws std::invalid_argument for a
    // stock type name or an empty factory.
    static void Register(std::string name, TrackFactory factory);
    // The common shape {"clips": [{"start", "duration", "curves"?, ...own fields}]}:
    // start, duration and curves are read by ReadClip, the rest by `factory`.
    static void RegisterClips(std::string name, bool bindsTarget, ClipFactory factory);
    // The factory of `name`, or an empty function.
    static TrackFactory Find(std::string_view name);
    static bool Unregister(std::string_view name);
    static bool IsStockType(std::string_view name);
};

// Registers a type of the common shape when constructed (a namespace-scope constant).
struct TrackTypeRegistration {
    TrackTypeRegistration(std::string name, bool bindsTarget, ClipFactory factory) {
        TrackTypes::RegisterClips(std::move(name), bindsTarget, std::move(factory));
    }
    TrackTypeRegistration(std::string name, TrackFactory factory) {
        TrackTypes::Register(std::move(name), std::move(factory));
    }
};

}  // namespace engine::timeline
