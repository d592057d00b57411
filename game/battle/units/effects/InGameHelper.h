#pragma once
#include "engine/base/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"

// The battle's repeated camera shake: a run of shakes, each replacing the one before, on the one
// helper object of the scene (made on first use).
class InGameHelper : public engine::Behaviour {
    SK_COMPONENT(InGameHelper, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(InGameHelper);

public:
    // count shakes of `time` seconds and `amount` strength per axis, one every `time` seconds of
    // game time, without an on-screen test. A new run does not stop one under way.
    static void ShakeCamera(int count, float time, engine::Vector2 amount);
    static InGameHelper* Instance();

private:
    engine::Task ShakeSteps(int count, float time, engine::Vector2 amount);
    static inline engine::PerWorld<engine::Ref<InGameHelper>> instance;
};
