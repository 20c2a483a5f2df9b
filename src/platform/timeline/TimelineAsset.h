#pragma once
// A timeline: a duration and tracks that animate nodes under a director's node
// (docs/timeline-format.md). Immutable once loaded, and shared by every
// director that plays it.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/timeline/TrackAsset.h"

namespace engine {

// A timeline that cannot be loaded. The message names the file, the track
// (index and type) where there is one, and the reason.
class TimelineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TimelineAsset {
    struct Key {};

public:
    // The timeline at `path` under the assets root ("Timelines/PanelEnter",
    // ".json" optional), cached by path. Throws TimelineError (also for a missing file).
    static std::shared_ptr<const TimelineAsset> Load(std::string_view path);
    // Parses `text`; sourceName names it in errors and gives Name() its stem.
    static std::shared_ptr<const TimelineAsset> FromText(std::string_view text, std::string_view sourceName);
    // Forgets every cached timeline; assets already handed out stay valid.
    static void ClearCache();

    // The file stem ("PanelEnter"), or the "name" member for a source without one.
    const std::string& Name() const noexcept { return name_; }
    const std::string& SourceName() const noexcept { return source_; }
    double Duration() const noexcept { return duration_; }
    const std::vector<std::shared_ptr<const timeline::TrackAsset>>& Tracks() const noexcept { return tracks_; }

    TimelineAsset(Key, std::string name, std::string source, double duration,
                  std::vector<std::shared_ptr<const timeline::TrackAsset>> tracks)
        : name_(std::move(name)), source_(std::move(source)), duration_(duration), tracks_(std::move(tracks)) {}

private:
    std::string name_;
    std::string source_;
    double duration_;
    std::vector<std::shared_ptr<const timeline::TrackAsset>> tracks_;
};

using TimelinePtr = std::shared_ptr<const TimelineAsset>;

}  // namespace engine

// Timelines as component fields: the timeline's path string.
#include "platform/timeline/TimelineAssetCodec.h"
