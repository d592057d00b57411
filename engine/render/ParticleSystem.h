#pragma once
#include <vector>

#include "engine/render/ParticleComponent.h"

namespace engine {

struct ParticleBurst {
    float time = 0;         // seconds into the system's duration
    FloatRange count = 10;  // whole particles, both ends included
};

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// A particle system: from Play it emits for `duration` seconds (again and again when looping),
// after `startDelay`, at `rateOverTime` a second plus its bursts. Each particle starts at a random
// point within `shapeRadius` of the object, moving within `shapeAngle` degrees of the object's up
// direction (180: any direction), with lifetime, speed, size and colour drawn from their ranges;
// its colour is multiplied by colorOverLifetime as it ages.
//
// isPlaying stays true until emission has ended (a non-looping system's duration is over) and the
// last particle has died; Stop ends it at once (the particles live on unless cleared); isEmitting
// says whether new particles still come.
class ParticleSystem : public ParticleComponent {
    SK_COMPONENT(ParticleSystem, ParticleComponent)
public:
    ParticleSystem() = default;

    // Starts emitting from the beginning of its duration, unless it is playing already.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Removes every particle; emission goes on as it was.
    void Clear(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particleCount() == 0; }
    // Seconds since Play.
    float time() const { return static_cast<float>(time_); }

    float duration() const { return duration_; }
    void duration(float d) { duration_ = d; }
    bool loop() const { return looping_; }
    void loop(bool on) { looping_ = on; }
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool on) { playOnAwake_ = on; }
    // Every particle's lifetime is the one drawn from startLifetime times this (1 at first).
    float startLifetimeMultiplier() const { return lifetimeMultiplier_; }
    void startLifetimeMultiplier(float m) { lifetimeMultiplier_ = m; }
    FloatRange startLifetime() const { return startLifetime_; }
    void startLifetime(FloatRange r) { startLifetime_ = r; }
    FloatRange startSpeed() const { return startSpeed_; }
    void startSpeed(FloatRange r) { startSpeed_ = r; }
    FloatRange startSize() const { return startSize_; }
    void startSize(FloatRange r) { startSize_ = r; }
    ColorRange startColor() const { return startColor_; }
    void startColor(ColorRange c) { startColor_ = c; }
    float rateOverTime() const { return rateOverTime_; }
    void rateOverTime(float r) { rateOverTime_ = r; }
    const std::vector<ParticleBurst>& bursts() const { return bursts_; }
    void bursts(std::vector<ParticleBurst> b) { bursts_ = std::move(b); }

    void Simulate(double seconds, bool visuals) override;
    void OnEnable() override;

private:
    std::vector<ParticleSystem*> WithChildren(bool withChildren);
    void EmitOne();
    void Emit(int n);

    float duration_ = 5;
    bool looping_ = true;
    bool playOnAwake_ = true;
    float startDelay_ = 0;
    FloatRange startLifetime_ = 5;
    FloatRange startSpeed_ = 5;
    FloatRange startSize_ = 1;
    ColorRange startColor_;
    float rateOverTime_ = 10;
    std::vector<ParticleBurst> bursts_;
    float shapeAngle_ = 25;
    float shapeRadius_ = 0;

    float lifetimeMultiplier_ = 1;
    bool playing_ = false, emitting_ = false;
    bool fresh_ = false;  // nothing emitted since Play: bursts at 0 are due
    double time_ = 0;     // since Play
    double rateCarry_ = 0;
};

// The one-shot emitter of sprays (spent shells): each Emit releases a whole number of particles
// between minEmission and maxEmission, each of a size between minSize and maxSize and a lifetime
// (energy) between minEnergy and maxEnergy, moving at localVelocity (turned with the object) plus
// up to ±rndVelocity on each axis. Particles live in world space.
class ParticleEmitter : public ParticleComponent {
    SK_COMPONENT(ParticleEmitter, ParticleComponent)
public:
    ParticleEmitter();

    void Emit();
    void Emit(int count);
    void ClearParticles() { ParticleComponent::ClearParticles(); }

    float minSize() const { return minSize_; }
    void minSize(float v) { minSize_ = v; }
    float maxSize() const { return maxSize_; }
    void maxSize(float v) { maxSize_ = v; }
    float minEnergy() const { return minEnergy_; }
    void minEnergy(float v) { minEnergy_ = v; }
    float maxEnergy() const { return maxEnergy_; }
    void maxEnergy(float v) { maxEnergy_ = v; }
    float minEmission() const { return minEmission_; }
    void minEmission(float v) { minEmission_ = v; }
    float maxEmission() const { return maxEmission_; }
    void maxEmission(float v) { maxEmission_ = v; }
    Vector3 localVelocity() const { return localVelocity_; }
    void localVelocity(Vector3 v) { localVelocity_ = v; }
    Vector3 rndVelocity() const { return rndVelocity_; }
    void rndVelocity(Vector3 v) { rndVelocity_ = v; }
    Color color() const { return color_; }
    void color(Color c) { color_ = c; }

    void Simulate(double seconds, bool visuals) override;

private:
    float minSize_ = 1, maxSize_ = 1;
    float minEnergy_ = 1, maxEnergy_ = 1;
    float minEmission_ = 1, maxEmission_ = 1;
    Vector3 localVelocity_{};
    Vector3 rndVelocity_{};
    Color color_ = Color::White();
};

}  // namespace engine
