/*
 * Builds the concrete tweens for moves, turns, scales, paths, shakes, tints and plain floats. A
 * factory fills a core with its goal and settings and hands it to the manager, which owns it and
 * gives back a handle. Where a start value is read from the object, that happens in Startup, once
 * the delay is over, so the tween begins from what the object shows then. Apply writes the value
 * for an eased progress and keeps no running sum. The kill and query functions at the end search
 * the manager's list by target or id.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

enum class Space { World, Local };
enum Axis { kX = 1, kY = 2, kZ = 4, kAll = 7 };

Vector3 Snap(Vector3 v) {
    return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)};
}

// A tween of a transform: its target is the transform's object.
struct TransformCore : TweenCore {
    Ref<Transform> transform;
    Space space = Space::World;
    Transform* Get() const { return transform.get(); }
};

template <typename Core>
Tween Make(Transform* t, float duration, std::unique_ptr<Core> core) {
    // A null transform gives an empty handle; the core is thrown away and nothing reaches the
    // manager.
    if (!t) return {};
    core->transform = t;
    // The scene object is the target, not the transform, which is why Kill and IsTweening for a
    // Transform go through gameObject().
    core->target = TweenTarget::Of(t->gameObject());
    core->duration = TweenSeconds(duration);
    return TweenManager::Get().Add(std::move(core));
}

struct MoveCore : TransformCore {
    Vector3 from, to;
    int axes = kAll;
    bool snapping = false;
    Vector3 Current() const { return space == Space::World ? Get()->position() : Get()->localPosition(); }
    void Startup() override {
        from = Current();
        // `to` arrives as an offset and becomes the end point here. Startup runs once per tween,
        // so the offset is added once: from 2 with an offset of 3 ends at 5, in later loops too.
        if (relative) to = from + to;
    }
    void Apply(double eased) override {
        const float e = static_cast<float>(eased);
        if (!Get()) return;
        // Unclamped, because a curve may leave 0 to 1: from 0 to 10 at 1.1 gives 11.
        Vector3 v = Vector3::LerpUnclamped(from, to, e);
        if (snapping) v = Snap(v);
        // Axes it does not move keep what others make of them meanwhile.
        Vector3 cur = axes == kAll ? v : Current();
        // MoveX and its like pass 0 for the axes they leave alone; the mask keeps those zeros from
        // reaching the transform.
        if (axes & kX) cur.x = v.x;
        if (axes & kY) cur.y = v.y;
        if (axes & kZ) cur.z = v.z;
        space == Space::World ? Get()->position(cur) : Get()->localPosition(cur);
    }
};

Tween MakeMove(Transform* t, Vector3 to, float duration, Space space, int axes, bool snapping) {
    auto c = std::make_unique<MoveCore>();
    c->to = to;
    c->space = space;
    c->axes = axes;
    c->snapping = snapping;
    return Make(t, duration, std::move(c));
}

struct RotateCore : TransformCore {
    Vector3 euler;
    Quaternion from, to;
    Quaternion Current() const { return space == Space::World ? Get()->rotation() : Get()->localRotation(); }
    void Startup() override {
        from = Current();
        // A relative turn adds angles axis by axis rather than multiplying rotations: (0, 0, 30)
        // with (0, 0, 90) aims at (0, 0, 120). The end is an orientation, so a whole extra turn in
        // the angles is lost.
        to = Quaternion::Euler(relative ? from.EulerAngles() + euler : euler);
    }
    void Apply(double eased) override {
        const float e = static_cast<float>(eased);
        if (!Get()) return;
        // The ends exactly: a world angle set under a mirrored parent must read back as given.
        const Quaternion q = e == 1.0f ? to : (e == 0.0f ? from : Quaternion::SlerpUnclamped(from, to, e));
        space == Space::World ? Get()->rotation(q) : Get()->localRotation(q);
    }
};

Tween MakeRotate(Transform* t, Vector3 euler, float duration, Space space) {
    auto c = std::make_unique<RotateCore>();
    c->euler = euler;
    c->space = space;
    return Make(t, duration, std::move(c));
}

struct ScaleCore : TransformCore {
    Vector3 from, to;
    void Startup() override {
        from = Get()->localScale();
        if (relative) to = from + to;
    }
    void Apply(double eased) override {
        const float e = static_cast<float>(eased);
        if (Get()) Get()->localScale(Vector3::LerpUnclamped(from, to, e));
    }
};

// Catmull-Rom through the start and the waypoints, sampled 10 times a segment; the tween walks
// the samples by length, so it moves at one speed along the whole path.
struct PathCore : TransformCore {
    static constexpr int kSamples = 10;
    std::vector<Vector3> waypoints;
    std::vector<Vector3> points;   // start + waypoints
    std::vector<Vector3> samples;  // along the curve, the ends included
    // Never decreasing and as long as samples, which the binary search in Apply and its shared
    // index rely on.
    std::vector<double> lengths;   // from the start to each sample
    void Startup() override {
        points.clear();
        points.push_back(Get()->position());
        // A point on top of the one before (the start given again) would only make the curve loop.
        for (const Vector3& w : waypoints) {
            // Relative waypoints count from the start, not from the one before: start x 1 with
            // offsets 2 and 3 passes 3 and 4.
            const Vector3 p = relative ? points.front() + w : w;
            if (Vector3::Distance(p, points.back()) > 1e-4f) points.push_back(p);
        }
        // Both lists begin with the start, so with no waypoint left there is one sample and a
        // length of 0, and Apply holds the object there.
        samples.assign(1, points.front());
        lengths.assign(1, 0.0);
        const int segments = static_cast<int>(points.size()) - 1;
        for (int s = 0; s < segments; ++s)
            for (int k = 1; k <= kSamples; ++k) {
                // The last sample of a segment is the waypoint itself, free of the rounding in At.
                const Vector3 p = k == kSamples ? points[static_cast<size_t>(s) + 1]
                                                : At(s, static_cast<float>(k) / kSamples);
                lengths.push_back(lengths.back() + Vector3::Distance(samples.back(), p));
                samples.push_back(p);
            }
    }
    // Mirrors the neighbour through the end point to give At the outer points it lacks: with
    // points at 0 and 4, index -1 gives -4 and index 2 gives 8. A lone point mirrors to itself.
    Vector3 Point(int i) const {
        const int n = static_cast<int>(points.size());
        // Beyond the ends the curve goes on straight.
        if (i < 0) return points[0] * 2.0f - points[static_cast<size_t>(std::min(1, n - 1))];
        if (i >= n)
            return points[static_cast<size_t>(n - 1)] * 2.0f -
                   points[static_cast<size_t>(std::max(0, n - 2))];
        return points[static_cast<size_t>(i)];
    }
    // Takes four points and runs from the second to the third: u 0 gives p1 and u 1 gives p2. For
    // -4, 0, 4 and 8, u 0.5 gives 2.
    Vector3 At(int segment, float u) const {
        const Vector3 p0 = Point(segment - 1), p1 = Point(segment), p2 = Point(segment + 1),
                      p3 = Point(segment + 2);
        const float u2 = u * u, u3 = u2 * u;
        return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
                (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
               0.5f;
    }
    void Apply(double eased) override {
        const float e = static_cast<float>(eased);
        if (!Get() || samples.empty()) return;
        // Overshoot is cut, unlike in a move: at the end here, at the start by the max below. A
        // path of no length leaves here too, so the search below has at least two samples.
        if (e >= 1.0f || lengths.back() <= 0)
            return Get()->position(e >= 1.0f ? samples.back() : samples.front());
        const double d = std::max(0.0f, e) * lengths.back();
        // Finds the first sample beyond the distance: with lengths 0, 1, 3 and d 2 it is index 2,
        // and f is (2 - 1) / 2 = 0.5, halfway between samples 1 and 2.
        size_t i = static_cast<size_t>(std::upper_bound(lengths.begin(), lengths.end(), d) - lengths.begin());
        i = std::clamp<size_t>(i, 1, samples.size() - 1);
        const double span = lengths[i] - lengths[i - 1];
        const float f = span > 0 ? static_cast<float>((d - lengths[i - 1]) / span) : 0.0f;
        Get()->position(Vector3::LerpUnclamped(samples[i - 1], samples[i], f));
    }
};

// Shakes and punches: offsets from the start at evenly spaced moments, ending at zero; of the
// local position or the local scale.
struct WobbleCore : TransformCore {
    // Called in Startup, not when the tween is made, so random keys are drawn as the shake begins;
    // loops then replay the same ones.
    std::function<std::vector<Vector3>()> makeKeys;
    std::vector<Vector3> keys;
    Vector3 from;
    bool snapping = false;
    bool scale = false;
    void Startup() override {
        from = scale ? Get()->localScale() : Get()->localPosition();
        keys = makeKeys();
    }
    void Apply(double eased) override {
        const float e = static_cast<float>(eased);
        if (!Get()) return;
        Vector3 offset{};
        // The ends skip the keys, so the object comes back to exactly `from` whatever the keys
        // hold.
        if (e > 0 && e < 1 && keys.size() > 1) {
            // With 5 keys, e 0.6 gives at 2.4: keys 2 and 3 blended by 0.4. The min keeps i + 1 a
            // valid key should the product round up to the last index.
            const float at = e * static_cast<float>(keys.size() - 1);
            const size_t i = std::min(static_cast<size_t>(at), keys.size() - 2);
            offset = Vector3::LerpUnclamped(keys[i], keys[i + 1], at - static_cast<float>(i));
        }
        const Vector3 v = from + offset;
        if (scale)
            Get()->localScale(v);
        else
            Get()->localPosition(snapping ? Snap(v) : v);
    }
};

int Moves(float duration, int vibrato) {
    // `vibrato` counts moves a second: 0.5 s at 10 gives 5. A vibrato below 1 counts as 1, and the
    // floor of 2 leaves at least one key between the resting ends, even for 0 s.
    const float n = std::round(std::max(0.0f, duration) * static_cast<float>(std::max(1, vibrato)));
    return std::clamp(static_cast<int>(n), 2, 10000);
}

Tween MakeWobble(Transform* t, float duration, bool snapping, std::function<std::vector<Vector3>()> keys,
                 bool scale = false) {
    auto c = std::make_unique<WobbleCore>();
    c->makeKeys = std::move(keys);
    c->snapping = snapping;
    c->scale = scale;
    // Keeps the keys evenly spaced in time; a SetEase on the handle still replaces it.
    c->ease = Ease::Linear;
    return Make(t, duration, std::move(c));
}

struct FloatCore : TweenCore {
    std::function<float()> getter;
    std::function<void(float)> setter;
    float from = 0, to = 0;
    void Startup() override {
        // Tweens::Value gives no getter, and `from` then stays as the factory set it.
        if (getter) from = getter();
        if (relative) to = from + to;
    }
    void Apply(double eased) override {
        const float e = static_cast<float>(eased);
        if (setter) setter(from + (to - from) * e);
    }
};

struct TintCore : TweenCore {
    Ref<SpriteRenderer> renderer;
    Color from, to;
    bool alphaOnly = false;
    void Startup() override { from = renderer ? renderer->color() : Color(); }
    void Apply(double eased) override {
        const float e = static_cast<float>(eased);
        SpriteRenderer* r = renderer.get();
        if (!r) return;
        if (alphaOnly) {
            // Reads the colour afresh each step, so a change to red, green or blue made by others
            // meanwhile survives a fade.
            Color c = r->color();
            c.a = from.a + (to.a - from.a) * e;
            r->color(c);
        } else {
            r->color(Color::LerpUnclamped(from, to, e));
        }
    }
};

Tween MakeTint(SpriteRenderer* r, Color to, float duration, bool alphaOnly) {
    if (!r) return {};
    auto c = std::make_unique<TintCore>();
    c->renderer = r;
    c->to = to;
    c->alphaOnly = alphaOnly;
    // The renderer is the target, not its object, so stopping a tint by target takes the renderer.
    c->target = TweenTarget::Of(r);
    c->duration = TweenSeconds(duration);
    return TweenManager::Get().Add(std::move(c));
}

}  // namespace

Tween Tweens::Move(Transform* t, Vector3 to, float duration, bool snapping) {
    return MakeMove(t, to, duration, Space::World, kAll, snapping);
}
Tween Tweens::MoveX(Transform* t, float to, float duration) {
    return MakeMove(t, {to, 0, 0}, duration, Space::World, kX, false);
}
Tween Tweens::MoveY(Transform* t, float to, float duration) {
    return MakeMove(t, {0, to, 0}, duration, Space::World, kY, false);
}
Tween Tweens::LocalMove(Transform* t, Vector3 to, float duration, bool snapping) {
    return MakeMove(t, to, duration, Space::Local, kAll, snapping);
}
Tween Tweens::LocalMoveX(Transform* t, float to, float duration) {
    return MakeMove(t, {to, 0, 0}, duration, Space::Local, kX, false);
}
Tween Tweens::LocalMoveY(Transform* t, float to, float duration) {
    return MakeMove(t, {0, to, 0}, duration, Space::Local, kY, false);
}

Tween Tweens::Rotate(Transform* t, Vector3 euler, float duration) {
    return MakeRotate(t, euler, duration, Space::World);
}
Tween Tweens::LocalRotate(Transform* t, Vector3 euler, float duration) {
    return MakeRotate(t, euler, duration, Space::Local);
}

Tween Tweens::Scale(Transform* t, Vector3 to, float duration) {
    auto c = std::make_unique<ScaleCore>();
    c->to = to;
    return Make(t, duration, std::move(c));
}

Tween Tweens::Path(Transform* t, std::vector<Vector3> points, float duration) {
    auto c = std::make_unique<PathCore>();
    c->waypoints = std::move(points);
    return Make(t, duration, std::move(c));
}

Tween Tweens::ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    const int n = Moves(duration, vibrato);
    // 0 sends each move straight back, 180 lets it go in any direction.
    const float spread = std::clamp(randomness, 0.0f, 180.0f);
    // Captures by value, because the keys are made when the tween starts, after the arguments are
    // gone.
    return MakeWobble(t, duration, snapping, [=] {
        std::vector<Vector3> keys(static_cast<size_t>(n) + 1);
        float angle = Random::Range(0.0f, 360.0f);
        for (int i = 1; i < n; ++i) {
            // Fading with 5 moves scales the four inner keys by 0.8, 0.6, 0.4 and 0.2.
            const float f = fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
            // Each move heads back roughly the way the last one came.
            if (i > 1) angle += 180.0f + Random::Range(-spread, spread);
            const float a = angle * Mathf::Deg2Rad;
            keys[static_cast<size_t>(i)] = {
                std::cos(a) * strength.x * f, std::sin(a) * strength.y * f,
                strength.z != 0 ? Random::Range(-1.0f, 1.0f) * strength.z * f : 0.0f};
        }
        return keys;
    });
}

namespace {
// Towards the punch and back past the start, each swing smaller; `back` of the way on backswings.
std::function<std::vector<Vector3>()> PunchKeys(Vector3 punch, float duration, int vibrato,
                                                float elasticity) {
    const int n = Moves(duration, vibrato);
    const float back = std::clamp(elasticity, 0.0f, 1.0f);
    return [=] {
        std::vector<Vector3> keys(static_cast<size_t>(n) + 1);
        for (int i = 1; i < n; ++i) {
            const float f = static_cast<float>(n - i) / static_cast<float>(n);
            // Four moves of a punch of 1 with elasticity 0.5 give 0.75, -0.25 and 0.25 between the
            // ends. Elasticity 0 makes backswings stop at the start.
            keys[static_cast<size_t>(i)] = i % 2 == 1 ? punch * f : punch * (-f * back);
        }
        return keys;
    };
}
}  // namespace

Tween Tweens::PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return MakeWobble(t, duration, false, PunchKeys(punch, duration, vibrato, elasticity));
}

Tween Tweens::PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return MakeWobble(t, duration, false, PunchKeys(punch, duration, vibrato, elasticity), true);
}

// No target is set here, so a kill by target misses this tween unless SetTarget is called on its
// handle. The handle, an id given with SetId and KillAll reach it.
Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    auto c = std::make_unique<FloatCore>();
    c->getter = std::move(getter);
    c->setter = std::move(setter);
    c->to = to;
    c->duration = TweenSeconds(duration);
    return TweenManager::Get().Add(std::move(c));
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    auto c = std::make_unique<FloatCore>();
    c->from = from;
    c->to = to;
    c->setter = std::move(onValue);
    c->duration = TweenSeconds(duration);
    return TweenManager::Get().Add(std::move(c));
}

Tween Tweens::Tint(SpriteRenderer* r, Color to, float duration) {
    return MakeTint(r, to, duration, false);
}

Tween Tweens::Fade(SpriteRenderer* r, float alpha, float duration) {
    return MakeTint(r, Color(0, 0, 0, alpha), duration, true);
}

// ---- by target ----------------------------------------------------------------------------------

namespace {
template <typename Match>
int KillWhere(bool complete, Match match) {
    TweenManager* m = TweenManager::TryGet();
    if (!m) return 0;
    std::vector<Tween> found;
    m->ForEachTopLevel([&](TweenCore* c) {
        if (match(c)) found.push_back(m->HandleOf(c));
        return false;
    });
    // Completing calls back, and a callback may end others of the list: go by handle.
    int n = 0;
    // The callback of an earlier kill may have ended this one; its handle then resolves to
    // nothing, and it is neither completed again nor counted.
    for (const Tween& t : found)
        if (TweenCore* c = m->Resolve(t); c && !c->killed) {
            m->Kill(c, complete);
            ++n;
        }
    return n;
}

// 0 stands for no object. Callers stop on it, since a tween given a null target carries id 0 as
// well and would match.
int IdOf(const Object* o) {
    return o ? o->GetInstanceID() : 0;
}
}  // namespace

int Tweens::Kill(const SceneObject* target, bool complete) {
    const int id = IdOf(target);
    return id ? KillWhere(complete, [id](TweenCore* c) { return c->target.id == id; }) : 0;
}
int Tweens::Kill(const Transform* target, bool complete) {
    return target ? Kill(target->gameObject(), complete) : 0;
}
int Tweens::Kill(const Component* target, bool complete) {
    const int id = IdOf(target);
    return id ? KillWhere(complete, [id](TweenCore* c) { return c->target.id == id; }) : 0;
}
int Tweens::Kill(std::string_view id, bool complete) {
    return KillWhere(complete, [id](TweenCore* c) { return c->id == id; });
}
int Tweens::KillAll(bool complete) {
    return KillWhere(complete, [](TweenCore*) { return true; });
}

// A tween whose target is gone can stay listed until an Update kills it, so TargetAlive is asked
// as well.
bool Tweens::IsTweening(const SceneObject* target) {
    TweenManager* m = TweenManager::TryGet();
    const int id = IdOf(target);
    return m && id &&
           m->ForEachTopLevel([id](TweenCore* c) { return c->target.id == id && c->TargetAlive(); }) > 0;
}
bool Tweens::IsTweening(const Transform* target) {
    return target && IsTweening(target->gameObject());
}
bool Tweens::IsTweening(const Component* target) {
    TweenManager* m = TweenManager::TryGet();
    const int id = IdOf(target);
    return m && id &&
           m->ForEachTopLevel([id](TweenCore* c) { return c->target.id == id && c->TargetAlive(); }) > 0;
}
bool Tweens::IsTweening(std::string_view id) {
    TweenManager* m = TweenManager::TryGet();
    return m && m->ForEachTopLevel([id](TweenCore* c) { return c->id == id && c->TargetAlive(); }) > 0;
}

int Tweens::ActiveCount() {
    TweenManager* m = TweenManager::TryGet();
    return m ? m->ForEachTopLevel([](TweenCore* c) { return c->TargetAlive(); }) : 0;
}

}  // namespace engine
