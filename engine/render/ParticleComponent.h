#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/render/ComponentList.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SimulationSpace { Local, World };

namespace detail {
// Each particle component draws from a generator of its own: particles never shift the game's
// random sequence, and headless and drawing runs make the same draws.
class ParticleRandom {
public:
    void Seed(uint32_t seed);
    uint32_t Next();
    float Value();  // 0..1, both ends included
    float Range(float a, float b) { return a + (b - a) * Value(); }
    // lo..hi, both included.
    int RangeInclusive(int lo, int hi);

private:
    uint64_t state_ = 0x853c49e6748fea9bULL;
};
}  // namespace detail

// What the particle components share: the particles themselves, their ageing and motion, and
// drawing them as sprites. Every particle is born with its lifetime; it dies once its age reaches
// it. Without a drawing device the particles only age (their number and timing are kept, their
// motion is not worked out).
class ParticleComponent : public Renderer {
    SK_COMPONENT(ParticleComponent, Renderer)
public:
    ~ParticleComponent() override;

    int particleCount() const { return static_cast<int>(particles_.size()); }
    int maxParticles() const { return maxParticles_; }
    void maxParticles(int n) { maxParticles_ = n; }
    SimulationSpace simulationSpace() const { return space_; }
    void simulationSpace(SimulationSpace s) { space_ = s; }
    // World units per second², added to every particle's velocity.
    Vector2 gravity() const { return gravity_; }
    void gravity(Vector2 g) { gravity_ = g; }

    // What each particle shows, sized to its particle; without one nothing is drawn.
    const std::shared_ptr<const Sprite>& sprite() const { return sprite_.get(); }
    void sprite(SpriteRef s) { sprite_ = std::move(s); }
    const Gradient& colorOverLifetime() const { return colorOverLifetime_; }
    void colorOverLifetime(Gradient g) { colorOverLifetime_ = std::move(g); }

    // The render system's Animation phase: emission, then ageing (and motion when `visuals`).
    virtual void Simulate(double seconds, bool visuals) = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Draw(DrawContext& ctx) const override;

protected:
    ParticleComponent() = default;

    struct Particle {
        Vector3 position, velocity;  // in world or in the object's space (simulationSpace)
        Color color;
        float size;
        double lifetime;
        double age;
    };
    // Adds one, unless maxParticles are alive. Position and velocity in the object's own space.
    void Spawn(Vector3 localPosition, Vector3 localVelocity, float size, float lifetime, Color color);
    // Ages every particle by `seconds` and drops the dead; moves the living when `visuals`.
    void Age(double seconds, bool visuals);
    void ClearParticles() { particles_.clear(); }
    detail::ParticleRandom& random() { return random_; }

    SpriteRef sprite_;
    Gradient colorOverLifetime_;

private:
    template <typename>
    friend class detail::ComponentList;
    size_t listSlot_ = detail::kNotListed;

    SimulationSpace space_ = SimulationSpace::Local;
    Vector2 gravity_{};
    int maxParticles_ = 1000;
    int randomSeed_ = 0;  // 0: one of the World's own, by creation order
    std::vector<Particle> particles_;
    detail::ParticleRandom random_;
};

}  // namespace engine
