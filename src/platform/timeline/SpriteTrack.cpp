/*
 * Reads sprite keyframes from JSON and shows the sprite of the latest key reached on a node's
 * component. Parse checks the component type and the key order once, so a bound run only has to
 * find the component and pick a key at each Apply. The run refers back to its track instead of
 * copying the keys, so the track must outlive it.
 */
#include "platform/timeline/SpriteTrack.h"

#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/timeline/ComponentLookup.h"
#include "platform/timeline/TimelineParse.h"
#include "platform/timeline/TimeTolerance.h"
#include "platform/ui/Image.h"

namespace engine::timeline {

namespace {
class SpriteRun final : public TrackRun {
public:
    SpriteRun(const SpriteTrack& track, Ref<Node> target) : track_(track), target_(std::move(target)) {}
    void Apply(double time) override {
        if (!target_) return;
        // Looked up afresh on each call, so a target that lacks the component at that moment is
        // skipped without an error.
        auto c = FindComponentOfType(*target_, track_.ComponentType());
        if (!c) return;
        const SpritePtr& s = track_.SpriteAt(time);
        if (auto* sr = As<SpriteRenderer>(c.Get()))
            sr->sprite = s;
        else if (auto* image = As<Image>(c.Get()))
            image->SetSprite(s);
    }

private:
    const SpriteTrack& track_;
    Ref<Node> target_;
};
}  // namespace

std::shared_ptr<const SpriteTrack> SpriteTrack::Parse(const nlohmann::json& track, std::string target) {
    const auto name = parse::String(track, "component");
    const TypeInfo* type = Registry::Instance().Find(name);
    if (!type) throw TimelineFormatError("unknown component type '" + name + "'");
    if (!type->IsA(SpriteRenderer::StaticType()) && !type->IsA(Image::StaticType()))
        throw TimelineFormatError("component type '" + name + "' shows no sprite (SpriteRenderer or Image)");
    const auto& keys = parse::Array(track, "keys");
    // SpriteAt takes the front key without a check, so an empty list has to be refused here.
    if (keys.empty()) throw TimelineFormatError("no keyframes");
    std::vector<Key> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        try {
            Key k;
            k.t = parse::Seconds(keys[i], "t");
            // Equal times are accepted; SpriteAt then settles on the last of the keys that share a
            // time.
            if (!out.empty() && k.t < out.back().t) throw TimelineFormatError("'t' is before the previous key's");
            const auto& v = parse::Member(keys[i], "v");
            if (!v.is_null() && !v.is_string())
                throw TimelineFormatError("'v' must be a sprite path (string) or null, got " + parse::TypeName(v));
            if (v.is_string() && !v.get<std::string>().empty()) k.sprite = SpriteLibrary::Load(v.get<std::string>());
            out.push_back(std::move(k));
        } catch (const TimelineFormatError& e) {
            throw TimelineFormatError("keyframe " + std::to_string(i) + ": " + e.what());
        }
    }
    return std::make_shared<const SpriteTrack>(std::move(target), *type, std::move(out));
}

std::unique_ptr<TrackRun> SpriteTrack::Bind(const Ref<Node>& target) const {
    if (!target) return nullptr;
    return std::make_unique<SpriteRun>(*this, target);
}

// Relies on the keys being sorted, since it stops at the first one not yet reached. With keys at
// 0, 0.5 and 1, time 0.7 gives the second, and so does 0.4999995, which is within the tolerance.
const SpritePtr& SpriteTrack::SpriteAt(double time) const {
    const Key* current = &keys_.front();
    for (const auto& k : keys_) {
        if (!Reached(time, k.t)) break;
        current = &k;
    }
    return current->sprite;
}

}  // namespace engine::timeline
