/*
 * Places the weapon over the target and spreads the laying of its mines over several frames. Init
 * sets the position before it starts CreateMine, because the task reads it as the middle of the
 * row. Each mine takes over the weapon's shared record in Mine::Init, so the weapon can destroy
 * itself once the row is laid.
 */
#include "game/battle/units/super/M3.h"

#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/base/Random.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "game/battle/units/super/Mine.h"

SK_REGISTER(M3) {}

void M3::Init(int level, int dir, engine::Vector3 targetPosition) {
    SKIRMISH_PATCHABLE(M3, Init, level, dir, targetPosition);
    InitBasicAttr(UNIT_CODE, level, dir, targetPosition);
    transform()->position({targetPosition.x, kHeight, targetPosition.z});
    StartTask(CreateMine(), "CreateMine");
}

float M3::MineOffset(int i, int mineCnt) {
    // Centres the row on 0: 5 mines run from -2 * 100 = -200 to 200, and 4 mines run from -200 +
    // 50 = -150 to 150.
    const float leftX = mineCnt % 2 == 1 ? -std::floor(mineCnt * 0.5f) * kGap : -mineCnt * 0.5f * kGap + 50;
    return leftX + static_cast<float>(i) * kGap;
}

engine::Task M3::CreateMine() {
    std::shared_ptr<const engine::Template>& ref = mineRef.get();
    if (!ref) ref = engine::Resources::Load<engine::Template>(kMinePath);
    const int mineCnt = attackCnt;
    const engine::Vector3 myPos = transform()->position();
    co_await engine::NextFrame();
    for (int i = 0; i < mineCnt; ++i) {
        // A shift of at most 25 either way leaves neighbours at least 50 apart and in order.
        const engine::Vector3 curPos{
            myPos.x + MineOffset(i, mineCnt) + static_cast<float>(engine::Random::Range(-25, 25)),
            static_cast<float>(engine::Random::Range(500, 600)), myPos.z};
        if (ref) {
            engine::SceneObject* o = engine::Instantiate(*ref, curPos, engine::Quaternion::Identity());
            if (Mine* mine = o ? o->GetComponent<Mine>() : nullptr) mine->Init(this, _level, _direction);
        }
        co_await engine::NextFrame();
    }
    engine::World::Destroy(gameObject());
}
