#pragma once
// A simple particle emitter on game time. Play emits a burst and starts a
// spell of `duration` seconds that emits `rate` particles a second (spells
// repeat, each with its burst, when looping). Each particle leaves the node's
// origin in a direction within `spread` of `direction`, falls under
// `gravity`, spins, and moves from its start to its end scale and colour over
// its lifetime. The world renderer draws the particles with the emitter's
// sortingOrder.
//
// With playOnAwake the emitter plays on its first frame and plays afresh
// whenever it comes back after a frame of being inactive or disabled.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/util/Random.h"

namespace engine {

class ParticleEmitter : public Renderer {
    GEMFALL_COMPONENT(ParticleEmitter, Renderer)
public:
    struct Particle {
        Vec2 position;  // world units, in the world or the node's space (worldSpace)
        Vec2 velocity;
        float age = 0, lifetime = 1;
        float rotation = 0, spin = 0;  // degrees, degrees per second
    };

    // None: solid squares one world unit wide (before scaling).
    SpritePtr sprite;
    bool playOnAwake = true;
    int burstCount = 10;
    float rate = 0;
    float duration = 1;
    bool looping = false;
    int maxParticles = 200;
    float lifetime = 1;
    Vec2 startSpeed{1, 2};  // min, max
    float direction = 90;   // degrees counter-clockwise from +x; 90 is up
    float spread = 360;     // degrees, centred on direction
    float gravity = 0;      // world units per second squared, downwards
    float startScale = 1;
    float endScale = 1;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    Vec2 startRotation{0, 0};  // min, max
    Vec2 rotationSpeed{0, 0};  // min, max
    // Particles stay where they were emitted when the node moves; otherwise they follow it.
    bool worldSpace = true;
    bool additive = false;
    // Destroys the node once a play has run out (the emitter stopped emitting, no particle left).
    bool destroyWhenDone = false;

    // Emits the burst and starts a spell; particles already alive carry on.
    void Play();
    // Stops emitting; particles already alive run out.
    void Stop();
    void Clear();
    // From Play until Stop, or until a play that does not loop has run out.
    bool IsPlaying() const noexcept { return playing_; }
    bool IsEmitting() const noexcept { return emitting_; }
    size_t ParticleCount() const noexcept { return particles_.size(); }
    const std::vector<Particle>& Particles() const noexcept { return particles_; }

    // Moves the particles on by `seconds` and emits what is due (the frame does this).
    void Step(float seconds);
    void Draw(RenderDevice& device, const Affine2D& worldToScreen) const override;

protected:
    void Start() override;
    void Update() override;

private:
    void Emit(int count);
    Random& Rng();

    std::vector<Particle> particles_;
    std::optional<Random> rng_;
    float spellTime_ = 0;
    float owed_ = 0;  // fractional particles carried to the next frame
    std::uint64_t lastFrame_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
