#pragma once
#include <cstdint>

#include "engine/base/Vector3.h"

namespace engine {

// The one process-wide generator. The same seed gives the same sequence on every run.
class Random {
public:
    static void InitState(std::uint32_t seed);

    // Uniform in [min(a,b), max(a,b)], both ends included.
    static float Range(float a, float b);
    // Uniform in [a, b) when a < b, in (b, a] when a > b; a when equal.
    static int Range(int a, int b);
    // Uniform in [0, 1], both ends included.
    static float Value();

    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
};

}  // namespace engine
