#include "engine/base/Random.h"

#include <mutex>
#include <random>

namespace engine {
namespace {
struct State {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
};
State& state() {
    static State s;
    return s;
}
std::uint32_t next() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<std::uint32_t>(s.engine());
}
// Dividing by 2^32-1 (not 2^32) lets both 0 and 1 come out.
double unit() {
    return next() / 4294967295.0;
}
// Uniform in [0, n), n >= 1, by rejection so no value is favoured; our own so the sequence does
// not depend on the standard library's distribution code.
std::uint64_t below(std::uint64_t n) {
    const std::uint64_t range = 1ull << 32;
    const std::uint64_t limit = range - range % n;
    std::uint64_t x;
    do {
        x = next();
    } while (x >= limit);
    return x % n;
}
float signedUnit() {
    return static_cast<float>(unit() * 2.0 - 1.0);
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.engine.seed(seed);
}

float Random::Value() {
    return static_cast<float>(unit());
}

float Random::Range(float a, float b) {
    float lo = a < b ? a : b, hi = a < b ? b : a;
    float r = static_cast<float>(lo + (static_cast<double>(hi) - lo) * unit());
    // Rounding must not step outside the bounds.
    return r < lo ? lo : (r > hi ? hi : r);
}

int Random::Range(int a, int b) {
    if (a == b) return a;
    std::int64_t span = static_cast<std::int64_t>(b) - a;
    if (span > 0)
        return static_cast<int>(a + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(span))));
    return static_cast<int>(a - static_cast<std::int64_t>(below(static_cast<std::uint64_t>(-span))));
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 v(signedUnit(), signedUnit(), signedUnit());
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 v(signedUnit(), signedUnit(), signedUnit());
        float sq = v.SqrMagnitude();
        // Points very near the centre have no trustworthy direction.
        if (sq <= 1.0f && sq > 1e-4f) return v / std::sqrt(sq);
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 v(signedUnit(), signedUnit());
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

}  // namespace engine
