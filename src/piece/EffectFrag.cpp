/*
 * Spawns a burst of fragments as copies of the template under this node, then passes time and
 * alpha on to them until they are destroyed. Play hides the template if Start has not done so yet,
 * drops the previous burst and draws the count and speeds from one new generator. UpdateWithTime,
 * SetFragAlpha and ClearFrags work on the list that Play filled. Errors in hiding the template or
 * making a fragment go to GameUtils::ErrorHandle, not to the caller.
 */
#include "piece/EffectFrag.h"

#include <cstdint>

#include "piece/FragSpr.h"
#include "platform/async/Error.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Registry.h"
#include "platform/util/Random.h"
#include "services/GameUtils.h"

namespace gemfall {

namespace {
// Uniform in [0, 1): Random::Value includes 1, which would reach past the range's top.
float Unit(engine::Random& rng) {
    // With 2^24 steps the largest result is 16777215 / 16777216, which a float holds exactly, so
    // the division cannot round up to 1.
    constexpr std::uint64_t kSteps = std::uint64_t{1} << 24;
    return static_cast<float>(rng.Below(kSteps)) / static_cast<float>(kSteps);
}
}  // namespace

void EffectFrag::Reflect(engine::TypeBuilder<EffectFrag>& t) {
    // The key "template" differs from its member's name because the word is reserved in C++.
    t.Field("template", &EffectFrag::fragTemplate)
        .Field("fragMinCount", &EffectFrag::fragMinCount)
        .Field("fragMaxCount", &EffectFrag::fragMaxCount)
        .Field("xVelocityMin", &EffectFrag::xVelocityMin)
        .Field("xVelocityMax", &EffectFrag::xVelocityMax)
        .Field("yVelocityMin", &EffectFrag::yVelocityMin)
        .Field("yVeclocityMax", &EffectFrag::yVeclocityMax)
        .Field("rotationMin", &EffectFrag::rotationMin)
        .Field("rotationMax", &EffectFrag::rotationMax)
        .Field("gravity", &EffectFrag::gravity)
        .Method("ClearFrags", &EffectFrag::ClearFrags)
        .Method("OnFinish", &EffectFrag::OnFinish);
}
GEMFALL_REGISTER_COMPONENT(EffectFrag)

void EffectFrag::Start() { EnsureSetUp(); }

void EffectFrag::EnsureSetUp() {
    // Play may come before Start: the clip can burst a piece made in the same frame.
    if (setUp_) return;
    // Set before the attempt, so a missing template is reported once and not at every Play.
    setUp_ = true;
    try {
        if (!fragTemplate) throw engine::InvalidOperationError("EffectFrag: no fragment template");
        fragTemplate->SetActive(false);
    } catch (const std::exception&) {
        GameUtils::ErrorHandle(engine::Error::Current());
    }
}

void EffectFrag::Play(BubbleType type) {
    EnsureSetUp();
    ClearFrags();
    auto rng = engine::RandomService::NewGenerator();
    // The + 1 makes fragMaxCount itself reachable: 3 and 6 give 3 to 6 fragments.
    fragCount = rng.Range(fragMinCount, fragMaxCount + 1);
    if (fragCount <= 0 || !fragTemplate) return;
    auto self = GetNode();
    frags.reserve(static_cast<size_t>(fragCount));
    for (int i = 0; i < fragCount; ++i) {
        const float r1 = Unit(rng);
        const bool negate = rng.Below(2) == 1;
        const float r2 = Unit(rng);
        const float r3 = Unit(rng);
        // r1 picks a point in the range: with 0.1 and 0.5, r1 = 0.5 gives 0.3, and the sign bit
        // may turn it into -0.3, so fragments fly to both sides.
        float vx = xVelocityMin + (xVelocityMax - xVelocityMin) * r1;
        if (negate) vx = -vx;
        const float vy = yVelocityMin + (yVeclocityMax - yVelocityMin) * r2;
        float spin = rotationMin + (rotationMax - rotationMin) * r3;
        // The spin's sign follows the direction of flight: with a positive rotation range,
        // fragments moving right turn by negative steps and the others by positive ones.
        if (vx > 0) spin = -spin;

        try {
            auto copy = engine::Instantiate(fragTemplate, self);
            // The template was switched off in EnsureSetUp, so the copy is switched on explicitly.
            copy->SetActive(true);
            auto frag = copy->GetComponent<FragSpr>();
            if (!frag) {
                // The copy is not in frags yet, so ClearFrags could not reach it later.
                engine::Node::DestroyImmediate(copy);
                throw engine::InvalidOperationError("EffectFrag: the fragment template has no FragSpr");
            }
            frag->LoadFrag(type);
            // Counting up cycles through the shapes, as FragSpr wraps the number: with 3 shapes,
            // fragments 0 to 4 show 0, 1, 2, 0, 1.
            frag->SetVariant(i);
            frag->SetXVelocity(vx);
            frag->SetYVelocity(vy);
            frag->SetRotation(spin);
            frag->SetGravity(gravity);
            frags.push_back(std::move(frag));
        } catch (const std::exception&) {
            GameUtils::ErrorHandle(engine::Error::Current());
            // One failure ends the spawning; fragments already in the list stay and are moved and
            // cleared as usual.
            return;
        }
    }
}

void EffectFrag::UpdateWithTime(float time) {
    for (const auto& f : frags)
        if (f) f->UpdateWithTime(time);
}

void EffectFrag::SetFragAlpha(float alpha) {
    for (const auto& f : frags)
        if (f) f->SetFragAlpha(alpha);
}

void EffectFrag::ClearFrags() {
    // Taken out first: destroying runs OnDestroy, which must not see a half-cleared list.
    auto doomed = std::move(frags);
    frags.clear();
    for (const auto& f : doomed)
        if (f) GameUtils::DestroyObject(f->GetNode());
}

}  // namespace gemfall
