/*
 * Runs a series of camera shakes as a task on a helper object that is made on demand and
 * remembered per World. ShakeCamera starts the task; ShakeSteps calls ExplosionManager once per
 * shake.
 */
#include "game/battle/units/effects/InGameHelper.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/script/ScriptMath.h"
#include "game/battle/units/effects/ExplosionManager.h"

SK_REGISTER(InGameHelper) {}

InGameHelper* InGameHelper::Instance() {
    engine::Ref<InGameHelper>& ref = instance.get();
    if (!ref) ref = engine::World::Current().CreateObject("InGameHelper")->AddComponent<InGameHelper>();
    return ref.get();
}

void InGameHelper::ShakeCamera(int count, float time, engine::Vector2 amount) {
    SKIRMISH_PATCHABLE_STATIC(InGameHelper, ShakeCamera, count, time, amount);
    if (count <= 0) return;
    InGameHelper* helper = Instance();
    helper->StartTask(helper->ShakeSteps(count, time, amount));
}

engine::Task InGameHelper::ShakeSteps(int count, float time, engine::Vector2 amount) {
    for (int i = 0; i < count; ++i) {
        ExplosionManager::DoShakeCamera(amount.x, amount.y, time);
        // Waits one shake's length: count 3 with time 0.2 shakes at 0, 0.2 and 0.4 s and ends at
        // 0.6 s.
        engine::WaitSeconds wait(time);
        co_await wait;
    }
}
