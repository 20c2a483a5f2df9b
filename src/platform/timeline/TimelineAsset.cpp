/*
 * Loads timeline files into immutable assets and keeps them in a process-wide cache. Load looks in
 * the cache, reads the text on a miss and hands it to FromText, which checks the top-level members
 * and then passes each track to ParseTrack. That function picks a stock parser or a registered
 * factory by the track's type. Failures while parsing are rethrown as TimelineError, with the
 * source and, where there is one, the track added to the reason.
 */
#include "platform/timeline/TimelineAsset.h"

#include <filesystem>
#include <unordered_map>

#include "platform/content/Resources.h"
#include "platform/timeline/ActivationTrack.h"
#include "platform/timeline/AlphaTrack.h"
#include "platform/timeline/ColorTrack.h"
#include "platform/timeline/CustomTrackAsset.h"
#include "platform/timeline/EventTrack.h"
#include "platform/timeline/SpriteTrack.h"
#include "platform/timeline/TimelineParse.h"
#include "platform/timeline/TransformTrack.h"
#include "platform/util/Json.h"

namespace engine {

namespace {
using namespace timeline;

std::unordered_map<std::string, std::shared_ptr<const TimelineAsset>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const TimelineAsset>> cache;
    return cache;
}

// Stock names are tested before the registry, which refuses to register them, so the two cannot
// compete for a name. A missing "target" becomes "", meaning the director's own node.
std::shared_ptr<const TrackAsset> ParseTrack(const Json& track, const TrackLoadContext& ctx) {
    std::string target = parse::String(track, "target", "");
    const auto& type = ctx.TrackType();
    using P = TransformTrack::Property;
    if (type == "Activation") return ActivationTrack::Parse(track, std::move(target));
    if (type == "Position") return TransformTrack::Parse(track, P::Position, std::move(target));
    if (type == "Scale") return TransformTrack::Parse(track, P::Scale, std::move(target));
    if (type == "Rotation") return TransformTrack::Parse(track, P::Rotation, std::move(target));
    if (type == "AnchoredPosition") return TransformTrack::Parse(track, P::AnchoredPosition, std::move(target));
    if (type == "Color") return ColorTrack::Parse(track, std::move(target));
    if (type == "Alpha") return AlphaTrack::Parse(track, std::move(target));
    if (type == "Sprite") return SpriteTrack::Parse(track, std::move(target));
    if (type == "Event") return EventTrack::Parse(track, std::move(target));
    const auto factory = TrackTypes::Find(type);
    if (!factory) throw TimelineFormatError("unknown track type '" + type + "'");
    return std::make_shared<const CustomTrackAsset>(type, std::move(target), factory(track, ctx));
}

// "Timelines/PanelEnter.json" and "Timelines/PanelEnter" both give "PanelEnter"; an empty source
// gives an empty stem.
std::string Stem(std::string_view source) {
    return std::filesystem::path(std::string(source)).stem().string();
}
}  // namespace

std::shared_ptr<const TimelineAsset> TimelineAsset::FromText(std::string_view text, std::string_view sourceName) {
    const std::string source(sourceName);
    Json doc;
    try {
        doc = ParseJson(text, source);
    } catch (const JsonError& e) {
        throw TimelineError(e.what());
    }
    // Returns the error instead of throwing it, so that each call site keeps a visible throw.
    auto fail = [&](const std::string& reason) -> TimelineError { return TimelineError(source + ": " + reason); };

    double duration = 0;
    std::string name = Stem(source);
    try {
        if (!doc.is_object()) throw TimelineFormatError("the timeline must be a JSON object");
        duration = parse::Seconds(doc, "duration");
        const std::string declared = parse::String(doc, "name", "");
        // The stem takes precedence: a "name" member may be absent, empty or equal to it, and
        // anything else is an error. Only a source without a stem takes its name from the file's
        // contents.
        if (name.empty())
            name = declared;
        else if (!declared.empty() && declared != name)
            throw TimelineFormatError("'name' \"" + declared + "\" differs from the file's name \"" + name + "\"");
    } catch (const TimelineFormatError& e) {
        throw fail(e.what());
    }

    std::vector<std::shared_ptr<const TrackAsset>> tracks;
    // Points into doc, which lives until the function returns, so the track list is not copied.
    const Json* list = nullptr;
    try {
        list = parse::OptionalMember(doc, "tracks");
        if (list && !list->is_array()) throw TimelineFormatError("'tracks' must be an array");
    } catch (const TimelineFormatError& e) {
        throw fail(e.what());
    }
    if (list) {
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& track = (*list)[i];
            // Stands in for the type when reading "type" itself fails, as in "track 2 (?): missing
            // 'type'".
            std::string type = "?";
            try {
                type = parse::String(track, "type");
                tracks.push_back(ParseTrack(track, TrackLoadContext(source, i, type)));
            } catch (const std::exception& e) {
                throw fail("track " + std::to_string(i) + " (" + type + "): " + e.what());
            }
        }
    }
    return std::make_shared<const TimelineAsset>(Key{}, std::move(name), source, duration, std::move(tracks));
}

std::shared_ptr<const TimelineAsset> TimelineAsset::Load(std::string_view path) {
    // The root is part of the key, so the same path under a different root is a separate entry.
    // The path is used as written: "A" and "A.json" are cached apart.
    const std::string key = Resources::Root().string() + '\n' + std::string(path);
    auto& cache = Cache();
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    std::optional<std::string> text;
    try {
        text = Resources::LoadText(path);
    } catch (const ResourceError& e) {
        throw TimelineError(std::string(path) + ": " + e.what());
    }
    if (!text) throw TimelineError(std::string(path) + ": no such timeline under " + Resources::Root().string());
    auto asset = FromText(*text, path);
    // Reached only after a successful parse, so a failed load leaves no entry and the next call
    // tries the file again.
    cache.emplace(key, asset);
    return asset;
}

void TimelineAsset::ClearCache() { Cache().clear(); }

}  // namespace engine
