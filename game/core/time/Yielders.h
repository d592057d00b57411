#pragma once
#include <memory>
#include <unordered_map>

#include "engine/time/Task.h"

// Shared wait objects for tasks, so that a task does not make a new one at every step:
//     co_await Yielders::GetWaitForSeconds(0.5f);
class Yielders {
public:
    static engine::EndOfFrame& EndOfFrame();
    static engine::NextFixedStep& PhysicsStep();
    // One object per exact float value (NaN included, as one key).
    static engine::WaitSeconds& GetWaitForSeconds(float seconds);
    static void ClearWaitForSeconds();
    static size_t WaitForSecondsCount();

private:
    struct Equal {
        bool operator()(float a, float b) const { return a == b || (a != a && b != b); }
    };
    struct Hash {
        size_t operator()(float f) const { return f != f ? 0 : std::hash<float>{}(f); }
    };
    using Map = std::unordered_map<float, std::unique_ptr<engine::WaitSeconds>, Hash, Equal>;
    static Map& Waits();
};
