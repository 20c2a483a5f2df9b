/*
 * Emits, moves and draws the particles of one node. Update turns frame time into a Step, which
 * ages and moves the living particles, then emits what the rate owes, ends or repeats the spell,
 * and last decides whether the play is over. `playing_` outlasts `emitting_` until the last
 * particle is gone, unless Stop clears both. Emit and Draw both go by `worldSpace`, which decides
 * whose space the stored positions are in.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteCodec.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// An empty or reversed range gives `range.x` and takes no number from the generator.
float Between(Random& rng, Vec2 range) {
    return range.x < range.y ? rng.Range(range.x, range.y) : range.x;
}
}  // namespace

void ParticleEmitter::Reflect(TypeBuilder<ParticleEmitter>& t) {
    t.Field("sprite", &ParticleEmitter::sprite)
        .Field("playOnAwake", &ParticleEmitter::playOnAwake)
        .Field("burstCount", &ParticleEmitter::burstCount)
        .Field("rate", &ParticleEmitter::rate)
        .Field("duration", &ParticleEmitter::duration)
        .Field("looping", &ParticleEmitter::looping)
        .Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("lifetime", &ParticleEmitter::lifetime)
        .Field("startSpeed", &ParticleEmitter::startSpeed)
        .Field("direction", &ParticleEmitter::direction)
        .Field("spread", &ParticleEmitter::spread)
        .Field("gravity", &ParticleEmitter::gravity)
        .Field("startScale", &ParticleEmitter::startScale)
        .Field("endScale", &ParticleEmitter::endScale)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("startRotation", &ParticleEmitter::startRotation)
        .Field("rotationSpeed", &ParticleEmitter::rotationSpeed)
        .Field("worldSpace", &ParticleEmitter::worldSpace)
        .Field("additive", &ParticleEmitter::additive)
        .Field("destroyWhenDone", &ParticleEmitter::destroyWhenDone);
}
GEMFALL_REGISTER_COMPONENT(ParticleEmitter)

Random& ParticleEmitter::Rng() {
    if (!rng_) rng_.emplace(RandomService::NewGenerator());
    return *rng_;
}

void ParticleEmitter::Play() {
    playing_ = true;
    emitting_ = true;
    spellTime_ = 0;
    // The fraction owed by an earlier play is dropped, so each play starts its count from zero.
    owed_ = 0;
    Emit(burstCount);
}

void ParticleEmitter::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleEmitter::Clear() {
    particles_.clear();
}

void ParticleEmitter::Start() {
    // Noted here so that a first Update in this frame or the next sees no gap and does not replay.
    lastFrame_ = Time::FrameCount();
    // A copy that was played as soon as it was made must not burst twice.
    if (playOnAwake && !playing_) Play();
}

void ParticleEmitter::Update() {
    // After an update in frame 10, frame 11 carries on, while frame 12 clears and replays because
    // 11 was missed.
    const std::uint64_t frame = Time::FrameCount();
    // No update last frame: the node was inactive or the emitter disabled.
    if (playOnAwake && lastFrame_ != 0 && frame > lastFrame_ + 1) {
        Clear();
        Play();
    }
    lastFrame_ = frame;
    Step(Time::DeltaTime());
}

void ParticleEmitter::Step(float seconds) {
    if (seconds < 0) seconds = 0;
    // Ageing comes before emission, so a particle emitted in this step starts at age 0 and first
    // moves in the next one.
    std::erase_if(particles_, [seconds](Particle& p) {
        p.age += seconds;
        return p.age >= p.lifetime;
    });
    // Exact under constant gravity, so the path does not depend on the frame rate.
    const float fall = 0.5f * gravity * seconds * seconds;
    // The position must use the velocity from before this step. At rest with gravity 10 and 0.1 s,
    // a particle falls 0.05 and then has speed 1; lowering the velocity first would make it fall
    // 0.15.
    for (Particle& p : particles_) {
        p.position = p.position + p.velocity * seconds - Vec2{0, fall};
        p.velocity.y -= gravity * seconds;
        p.rotation += p.spin * seconds;
    }

    if (emitting_) {
        spellTime_ += seconds;
        const float spell = std::max(duration, 0.0f);
        // Particles due beyond the spell's end belong to no spell.
        const float emittingFor = !looping && spellTime_ >= spell ? seconds - (spellTime_ - spell) : seconds;
        // With a duration of 1 and no looping, a step from 0.9 to 1.1 emits for 0.1 s only. At
        // rate 25 that adds 2.5: two are emitted now and 0.5 is carried over.
        owed_ += rate * std::max(emittingFor, 0.0f);
        const int due = static_cast<int>(owed_);
        // Taken off even when Emit has no room, so particles over the limit are dropped, not
        // emitted late.
        owed_ -= static_cast<float>(due);
        Emit(due);
        if (spellTime_ >= spell) {
            // The remainder keeps the overshoot, so spells do not drift. A step longer than
            // several spells still gives one burst. A zero duration ends after one step even when
            // looping, as it has no remainder to take.
            if (looping && spell > 0) {
                spellTime_ = std::fmod(spellTime_, spell);
                Emit(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }

    // Stop has already cleared `playing_`, so a stopped emitter does not destroy its node here;
    // only a play that ran out does.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
        if (destroyWhenDone)
            if (Node* n = NodePtr()) Node::Destroy(SelfRef(n));
    }
}

void ParticleEmitter::Emit(int count) {
    const Node* n = NodePtr();
    const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
    count = std::min(count, room);
    if (count <= 0) return;
    Vec2 origin{};
    float turn = 0;
    // In world space the node's place and turn are fixed into the particle now. In node space they
    // are left out, because Draw applies the node's matrix.
    if (worldSpace && n) {
        origin = n->Position().XY();
        turn = n->Rotation();
    }
    Random& rng = Rng();
    for (int i = 0; i < count; ++i) {
        // The offset is centred: direction 90 with spread 60 gives angles from 60 to 120 degrees
        // before the node's turn.
        const float angle =
            (direction + turn + (spread > 0 ? rng.Range(-spread * 0.5f, spread * 0.5f) : 0)) * kDegToRad;
        const float speed = Between(rng, startSpeed);
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // Kept above zero because Draw divides the age by it.
        p.lifetime = std::max(lifetime, 1e-6f);
        p.rotation = Between(rng, startRotation);
        p.spin = Between(rng, rotationSpeed);
        particles_.push_back(p);
    }
}

void ParticleEmitter::Draw(RenderDevice& device, const Affine2D& worldToScreen) const {
    const Node* n = NodePtr();
    if (particles_.empty() || !n) return;
    const Texture* texture = nullptr;
    Rect src;
    // The unit square centred on the particle, or the sprite placed by its pivot.
    Affine2D unit{1, 0, 0, -1, -0.5f, 0.5f, 0};
    if (sprite) {
        // A sprite without a texture draws nothing, whereas no sprite at all draws plain squares
        // through a null texture.
        if (!sprite->texture) return;
        texture = sprite->texture.get();
        src = sprite->rect;
        unit = SpriteUnitToLocal(*sprite);
    }
    const Affine2D space = worldSpace ? worldToScreen : worldToScreen * n->WorldMatrix();
    const BlendMode blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const Color c = Lerp(startColor, endColor, t);
        if (c.a <= 0) continue;
        const float s = Lerp(startScale, endScale, t);
        // Applied right to left: the unit square is placed around the particle's origin, scaled
        // and turned there, moved to its position, and then taken to the screen.
        const Affine2D placed = Affine2D::FromTRS(Vec3(p.position), p.rotation, {s, s, 1});
        device.DrawQuad(texture, src, space * placed * unit, c, blend);
    }
}

}  // namespace engine
