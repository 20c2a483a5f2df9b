/*
 * Animates the colour of a sprite renderer or canvas graphic. Parse settles the component type and
 * the curve once, Bind pairs the track with a node for one run, and each Apply finds the component
 * again and passes it to ApplyTo.
 */
#include "platform/timeline/ColorTrack.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/timeline/ComponentLookup.h"
#include "platform/timeline/TimelineParse.h"
#include "platform/ui/Graphic.h"

namespace engine::timeline {

namespace {
class ColorRun final : public TrackRun {
public:
    ColorRun(const ColorTrack& track, Ref<Node> target) : track_(track), target_(std::move(target)) {}
    void Apply(double time) override {
        if (!target_) return;
        // Looked up per frame: the component may be added or replaced while the run plays.
        if (auto c = FindComponentOfType(*target_, track_.ComponentType())) track_.ApplyTo(*c, time);
    }

private:
    // A plain reference: the run must not outlive the track, which DirectorRun ensures by holding
    // the asset.
    const ColorTrack& track_;
    Ref<Node> target_;
};

bool HasColour(const TypeInfo& type) {
    return type.IsA(SpriteRenderer::StaticType()) || type.IsA(Graphic::StaticType());
}
}  // namespace

std::shared_ptr<const ColorTrack> ColorTrack::Parse(const nlohmann::json& track, std::string target) {
    const auto name = parse::String(track, "component");
    const TypeInfo* type = Registry::Instance().Find(name);
    if (!type) throw TimelineFormatError("unknown component type '" + name + "'");
    // Rejected at load, because ApplyTo would silently do nothing for such a type.
    if (!HasColour(*type)) throw TimelineFormatError("component type '" + name + "' has no colour");
    auto curve = KeyframeCurve::Parse(parse::Member(track, "keys"), [](const nlohmann::json& v, KeyframeCurve::Value& out) {
        const Color c = parse::ColorValue(v);
        // Each key fills all four channels, so alpha is interpolated along with the colour.
        out = {c.r, c.g, c.b, c.a};
        return 4;
    });
    return std::make_shared<const ColorTrack>(std::move(target), *type, std::move(curve));
}

std::unique_ptr<TrackRun> ColorTrack::Bind(const Ref<Node>& target) const {
    // StartRun stores the null as the track's run, and later steps skip it.
    if (!target) return nullptr;
    return std::make_unique<ColorRun>(*this, target);
}

void ColorTrack::ApplyTo(Component& c, double time) const {
    const auto v = curve_.Sample(time);
    const Color color{v[0], v[1], v[2], v[3]};
    if (auto* sr = As<SpriteRenderer>(&c))
        sr->color = color;
    else if (auto* g = As<Graphic>(&c))
        g->SetColor(color);
}

}  // namespace engine::timeline
