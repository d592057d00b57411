/*
 * Creates, ages, moves and draws particles for two kinds of emitter, one run by a clock and one
 * released by explicit calls. Both create particles through Spawn, which applies the cap and the
 * conversion to world space, and both leave ageing and motion to Age; Draw only reads the
 * resulting list. Random values come from a generator per component, seeded in Awake, so the order
 * of the draws decides what a given seed produces. In a timed step the existing particles age
 * first, then new ones are emitted, and the playing state is settled last.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawContext.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {

template <>
struct EnumNames<SimulationSpace> {
    static constexpr std::pair<SimulationSpace, const char*> values[] = {{SimulationSpace::Local, "Local"},
                                                                         {SimulationSpace::World, "World"}};
};

template <>
struct FieldTraits<ParticleBurst> : AssignCopy<ParticleBurst> {
    static const char* Kind() { return "ParticleBurst"; }
    static Json ToJson(const ParticleBurst& b) {
        return Json{{"time", b.time}, {"count", FieldTraits<FloatRange>::ToJson(b.count)}};
    }
    static void FromJson(ParticleBurst& b, const Json& j, FieldContext* ctx) {
        if (!j.is_object() || !j.contains("count"))
            throw FieldError("expected {\"time\": seconds, \"count\": n or [min, max]}");
        // Parsing fills a local, so a throw on a bad key leaves b as it was. A missing "time"
        // stays 0, while "count" is required.
        ParticleBurst out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "time" && it->is_number())
                out.time = it->get<float>();
            else if (it.key() == "count")
                FieldTraits<FloatRange>::FromJson(out.count, *it, ctx);
            else
                throw FieldError("unknown key or wrong value", "/" + it.key());
        }
        b = out;
    }
};

namespace {
// Slack in seconds for comparing summed step times: ten steps of 0.1 add up to slightly less than
// 1.0 and must still count as having reached it.
constexpr double kEps = 1e-9;
PerWorld<uint32_t> g_seeds;

// Rounds to the nearest whole count, halves up: 2.5 gives 3 and 0.4 gives 0. Negative, infinite
// and NaN values give 0, and the cap of a million keeps the cast to int in range.
int WholeCount(float v) {
    return std::isfinite(v) && v > 0 ? static_cast<int>(std::min(v + 0.5f, 1e6f)) : 0;
}
}  // namespace

// ---- the generator (PCG32) ----------------------------------------------------------------------

void detail::ParticleRandom::Seed(uint32_t seed) {
    // The step before and the step after adding the seed mix it through the state, so that
    // neighbouring seeds do not start with neighbouring outputs.
    state_ = 0;
    Next();
    state_ += seed;
    Next();
}

uint32_t detail::ParticleRandom::Next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the top five bits of the old state. The mask matters when rot is 0: a shift
    // by 32 would be undefined, whereas (32 - 0) & 31 is 0 and the value passes through unchanged.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float detail::ParticleRandom::Value() {
    // Dividing by the largest 32-bit value, not by 2^32, is what lets the result reach exactly 1.
    return static_cast<float>(Next() / 4294967295.0);
}

int detail::ParticleRandom::RangeInclusive(int lo, int hi) {
    if (hi <= lo) return lo;
    // Computed in 64 bits because hi - lo can overflow an int. For 2..5 the span is 4, the
    // remainder is 0..3 and the result 2..5. An empty or single-value range has already returned
    // lo without using up a draw.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(Next() % span));
}

// ---- shared by both particle components ---------------------------------------------------------

SK_REGISTER(ParticleComponent) {
    t.Field("sprite", &ParticleComponent::sprite_)
        .Field("colorOverLifetime", &ParticleComponent::colorOverLifetime_)
        .Field("simulationSpace", &ParticleComponent::space_)
        .Field("gravity", &ParticleComponent::gravity_)
        .Field("maxParticles", &ParticleComponent::maxParticles_)
        .Field("randomSeed", &ParticleComponent::randomSeed_);
}

ParticleComponent::~ParticleComponent() {
    // The render system may already be gone when a component is destroyed, hence TryGet and the
    // check.
    if (RenderSystem* s = RenderSystem::TryGet()) s->particles().Remove(this);
}

void ParticleComponent::Awake() {
    // A non-zero randomSeed_ repeats the same draws every time. Otherwise the World's counter is
    // advanced and multiplied by an odd constant, which maps different counts to different, widely
    // spread seeds.
    const uint32_t seed = randomSeed_ != 0 ? static_cast<uint32_t>(randomSeed_) : 0x9E3779B9u * ++*g_seeds;
    random_.Seed(seed);
}

void ParticleComponent::OnEnable() {
    Renderer::OnEnable();
    RenderSystem::Get().particles().Add(this);
}

void ParticleComponent::OnDisable() {
    Renderer::OnDisable();
    RenderSystem::Get().particles().Remove(this);
}

void ParticleComponent::Spawn(Vector3 localPosition, Vector3 localVelocity, float size, float lifetime,
                              Color color) {
    // At the cap the new particle is dropped and no older one is replaced. The negated test also
    // turns away a NaN lifetime, so Draw can divide by the lifetime.
    if (static_cast<int>(particles_.size()) >= maxParticles_ || !(lifetime > 0)) return;
    // Lifetimes written as decimals in templates end on the frame they say.
    Particle p{localPosition, localVelocity, color, size, DecimalSeconds(lifetime), 0.0};
    // World particles are converted once, at birth, so later movement of the object does not carry
    // them along. Local ones stay as given and are transformed at each Draw.
    if (space_ == SimulationSpace::World) {
        const Transform* t = transform();
        p.position = t->TransformPoint(localPosition);
        p.velocity = t->TransformDirection(localVelocity);
    }
    particles_.push_back(p);
}

void ParticleComponent::Age(double seconds, bool visuals) {
    if (!(seconds > 0) || particles_.empty()) return;
    // Ageing and removal share one pass, which runs even without visuals so that particle counts
    // match between headless and drawing runs.
    std::erase_if(particles_, [seconds](Particle& p) { return (p.age += seconds) + kEps >= p.lifetime; });
    if (!visuals) return;
    const float dt = static_cast<float>(seconds);
    Vector3 g(gravity_.x, gravity_.y, 0);
    // Gravity pulls down the world, also for particles kept in the object's space.
    if (space_ == SimulationSpace::Local) g = transform()->rotation().Inverse() * g;
    for (Particle& p : particles_) {
        // Velocity changes before position, so a particle at rest moves in its first step: gravity
        // -10 with dt 0.1 gives velocity -1 and a move of -0.1.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
}

void ParticleComponent::Draw(DrawContext& ctx) const {
    const auto& s = sprite_.get();
    if (!s || particles_.empty()) return;
    const Transform* t = transform();
    const bool local = space_ == SimulationSpace::Local;
    // Size follows the x scale alone, and its absolute value keeps sizes positive on a mirrored
    // object. World particles ignore the object's scale.
    const float scale = local ? std::fabs(t->lossyScale().x) : 1.0f;
    for (const Particle& p : particles_) {
        Color c = p.color;
        if (!colorOverLifetime_.empty())
            c = c * colorOverLifetime_.Evaluate(static_cast<float>(p.age / p.lifetime));
        ctx.DrawSpriteAt(*s, local ? t->TransformPoint(p.position) : p.position, p.size * scale, c);
    }
}

// ---- ParticleSystem -----------------------------------------------------------------------------

SK_REGISTER(ParticleSystem) {
    // The playback state and lifetimeMultiplier_ are not registered as fields; they begin at their
    // header defaults.
    t.Field("duration", &ParticleSystem::duration_)
        .Field("looping", &ParticleSystem::looping_)
        .Field("playOnAwake", &ParticleSystem::playOnAwake_)
        .Field("startDelay", &ParticleSystem::startDelay_)
        .Field("startLifetime", &ParticleSystem::startLifetime_)
        .Field("startSpeed", &ParticleSystem::startSpeed_)
        .Field("startSize", &ParticleSystem::startSize_)
        .Field("startColor", &ParticleSystem::startColor_)
        .Field("rateOverTime", &ParticleSystem::rateOverTime_)
        .Field("bursts", &ParticleSystem::bursts_)
        .Field("shapeAngle", &ParticleSystem::shapeAngle_)
        .Field("shapeRadius", &ParticleSystem::shapeRadius_);
}

void ParticleSystem::OnEnable() {
    ParticleComponent::OnEnable();
    // Starts this system alone. If it is still playing and emitting from before, Play leaves its
    // clock untouched.
    if (playOnAwake_) Play(false);
}

std::vector<ParticleSystem*> ParticleSystem::WithChildren(bool withChildren) {
    if (!withChildren) return {this};
    std::vector<ParticleSystem*> all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
    // Guarantees that the caller is in the list exactly when the search did not return it, without
    // adding it twice.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
    return all;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : WithChildren(withChildren)) {
        // A system that has finished emitting but still has living particles does restart; those
        // particles stay and mix with the new ones.
        if (p->playing_ && p->emitting_) continue;
        p->playing_ = p->emitting_ = true;
        p->fresh_ = true;
        p->time_ = 0;
        p->rateCarry_ = 0;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    for (ParticleSystem* p : WithChildren(withChildren)) {
        // Clearing the flags only ends emission. Simulate goes on ageing the remaining particles
        // until they die.
        p->playing_ = p->emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) p->ClearParticles();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : WithChildren(withChildren)) p->ClearParticles();
}

void ParticleSystem::EmitOne() {
    detail::ParticleRandom& r = random();
    // Every value is drawn whether or not it is used, so the sequence is the same in every run.
    const float lifetime = startLifetime_.Lerp(r.Value()) * lifetimeMultiplier_;
    const float speed = startSpeed_.Lerp(r.Value());
    const float size = startSize_.Lerp(r.Value());
    const Color color = startColor_.Lerp(r.Value());
    const float spread = std::clamp(shapeAngle_, 0.0f, 180.0f) * Mathf::Deg2Rad;
    const float dir = r.Range(-spread, spread);
    // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    const float radius = shapeRadius_ * std::sqrt(r.Value());
    const float around = r.Range(0.0f, 2.0f * Mathf::PI);
    // An angle of 0 points along +y, and positive angles lean towards -x.
    Spawn(Vector3(std::cos(around) * radius, std::sin(around) * radius, 0),
          Vector3(-std::sin(dir) * speed, std::cos(dir) * speed, 0), size, lifetime, color);
}

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n; ++i) EmitOne();
}

void ParticleSystem::Simulate(double seconds, bool visuals) {
    if (!(seconds >= 0)) seconds = 0;
    // Older particles age first; those born now start at age 0.
    Age(seconds, visuals);
    if (playing_ && emitting_) {
        const double delay = DecimalSeconds(startDelay_);
        // The step's window, measured from the end of the start delay. While it lies wholly before
        // 0 nothing is emitted and fresh_ stays set.
        const double from = time_ - delay, to = time_ + seconds - delay;
        time_ += seconds;
        const bool fresh = fresh_;
        if (to + kEps >= 0) {
            fresh_ = false;
            const double d = duration_ > 0 ? DecimalSeconds(duration_) : 0;
            const double lo = std::max(from, 0.0);
            const double hi = looping_ ? to : std::min(to, d);
            if (hi > lo && rateOverTime_ > 0) {
                // Carries the fraction of a particle between steps. At 10 a second and steps of
                // 0.016, each step adds 0.16; the seventh reaches 1.12, emits one and keeps 0.12.
                rateCarry_ += rateOverTime_ * (hi - lo);
                const double n = std::floor(rateCarry_ + kEps);
                rateCarry_ -= n;
                Emit(static_cast<int>(std::min(n, 1e6)));
            }
            // Bursts due in (from, to], or at `from` itself on the first step; once per loop.
            const long firstLoop = looping_ && d > 0 ? static_cast<long>(std::floor(lo / d + kEps)) : 0;
            const long lastLoop = looping_ && d > 0 ? static_cast<long>(std::floor(to / d + kEps)) : 0;
            // A step can cross a loop boundary: with duration 2 and a window of 1.9 to 2.1, loops
            // 0 and 1 are both checked, so a burst at time 0 fires at 2.0. Going back at most 100
            // loops bounds the work when a step is huge or the duration tiny.
            for (long k = std::max(firstLoop, lastLoop - 100); k <= lastLoop; ++k)
                for (const ParticleBurst& b : bursts_) {
                    const double at = k * d + DecimalSeconds(b.time);
                    if (!looping_ && at > d + kEps) continue;
                    // One step's end is the next step's start, and both ends use the same slack,
                    // so a burst on the boundary belongs to the earlier step.
                    const bool due = (at > from + kEps || (fresh && at >= from - kEps)) && at <= to + kEps;
                    if (due) Emit(random().RangeInclusive(WholeCount(b.count.min), WholeCount(b.count.max)));
                }
            if (!looping_ && to + kEps >= d) emitting_ = false;
        }
    }
    // Runs after emission, so particles born in the final step keep the system playing until they
    // die.
    if (playing_ && !emitting_ && particleCount() == 0) playing_ = false;
}

// ---- ParticleEmitter ----------------------------------------------------------------------------

SK_REGISTER(ParticleEmitter) {
    t.Field("minSize", &ParticleEmitter::minSize_)
        .Field("maxSize", &ParticleEmitter::maxSize_)
        .Field("minEnergy", &ParticleEmitter::minEnergy_)
        .Field("maxEnergy", &ParticleEmitter::maxEnergy_)
        .Field("minEmission", &ParticleEmitter::minEmission_)
        .Field("maxEmission", &ParticleEmitter::maxEmission_)
        .Field("localVelocity", &ParticleEmitter::localVelocity_)
        .Field("rndVelocity", &ParticleEmitter::rndVelocity_)
        .Field("color", &ParticleEmitter::color_);
}

ParticleEmitter::ParticleEmitter() {
    // Replaces the base default of Local, so released particles stay behind when the object moves
    // on.
    simulationSpace(SimulationSpace::World);
}

void ParticleEmitter::Emit() {
    // Sorting the two limits first means swapped minimum and maximum still work. Limits of 1.4 and
    // 3.6 release 1 to 4 particles.
    const int lo = WholeCount(std::min(minEmission_, maxEmission_)),
              hi = WholeCount(std::max(minEmission_, maxEmission_));
    Emit(random().RangeInclusive(lo, hi));
}

void ParticleEmitter::Emit(int count) {
    detail::ParticleRandom& r = random();
    for (int i = 0; i < count; ++i) {
        const float size = r.Range(minSize_, maxSize_);
        const float energy = r.Range(minEnergy_, maxEnergy_);
        const Vector3 jitter(r.Range(-1, 1) * rndVelocity_.x, r.Range(-1, 1) * rndVelocity_.y,
                             r.Range(-1, 1) * rndVelocity_.z);
        // Born at the object's origin; Spawn applies the object's transform and drops whatever
        // exceeds the cap.
        Spawn(Vector3::Zero(), localVelocity_ + jitter, size, energy, color_);
    }
}

void ParticleEmitter::Simulate(double seconds, bool visuals) {
    // There is no timed emission here: new particles come only from Emit calls.
    Age(seconds, visuals);
}

}  // namespace engine
