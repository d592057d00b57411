/*
 * Flies a bomber across the target and removes it afterwards. Make instances it and calls Init,
 * which starts a tween along a three-point curve. While isCurveMove is set the tween owns the
 * position; once it completes, Update takes over and flies straight to autoDestroyPos, where the
 * object is destroyed. Bombs can ask BomberHasCome whether the bomber has reached their x.
 */
#include "game/battle/units/super/Aircraft.h"

#include <algorithm>

#include "engine/base/Quaternion.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Instantiate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "game/core/pools/BattleEffectObjPool.h"
#include "game/core/sound/So.h"

SK_REGISTER(Aircraft) {
    t.Field("moveSpeed", &Aircraft::moveSpeed).Message("CurveMoveFinish", &Aircraft::CurveMoveFinish);
}

void Aircraft::Awake() {
    // An upper limit on the lifetime, whatever happens to the flight. At the default speed the
    // curve takes 2 s and the exit 10000 / 1080, about 9.3 s, so the bomber is out before the 15 s
    // end; a much slower moveSpeed would be cut short.
    engine::World::Destroy(gameObject(), kLifeTime);
}

// For dir 1 and a target x of 3000 the points are (1080, 600), (2000, 450) and (3000, 400). For
// dir -1 the x offsets change sign.
std::array<engine::Vector3, 3> Aircraft::CurvePoints(int dir, float targetX) {
    return {engine::Vector3{targetX - static_cast<float>(1920 * dir), 600, 0},
            engine::Vector3{targetX - static_cast<float>(1000 * dir), 450, 0},
            engine::Vector3{targetX, aircraftY, 0}};
}

void Aircraft::Init(int dir, float targetX) {
    SKIRMISH_PATCHABLE(Aircraft, Init, dir, targetX);
    _direction = dir;
    transform()->localScale({static_cast<float>(dir), 1, 1});
    if (So* so = So::und()) so->PlayClipByID("M5_Fire", transform()->position());
    const std::array<engine::Vector3, 3> path = CurvePoints(dir, targetX);
    transform()->position(path[0]);
    // Built from the curve's last point, so it has the same height and the flight out is level.
    autoDestroyPos = path[2] + engine::Vector3{kExitDistance * static_cast<float>(dir), 0, 0};
    // A tween left running would fight the new path over the same transform.
    engine::Tweens::Kill(gameObject(), false);
    engine::Tweens::Path(transform(), {path.begin(), path.end()}, kCurveTime)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { CurveMoveFinish(); });
    isCurveMove = true;
}

void Aircraft::CurveMoveFinish() {
    SKIRMISH_PATCHABLE(Aircraft, CurveMoveFinish);
    isCurveMove = false;
}

// Also returns null when instancing fails or the template carries no Aircraft, so callers must
// check the result.
Aircraft* Aircraft::Make(int dir, float targetX) {
    const auto tmpl = BattleEffectObjPool::inst().GetTemplate(SuperWeaponMaker::kAircraftPath);
    if (!tmpl) return nullptr;
    engine::SceneObject* o = engine::Instantiate(*tmpl, kBornPos, engine::Quaternion::Identity());
    Aircraft* bomber = o ? o->GetComponent<Aircraft>() : nullptr;
    if (bomber) bomber->Init(dir, targetX);
    return bomber;
}

void Aircraft::Update() {
    if (isCurveMove) return;
    const engine::Vector3 v = autoDestroyPos - transform()->position();
    // This compares a squared distance: 50 means within about 7 units.
    if (v.SqrMagnitude() < 50) {
        engine::World::Destroy(gameObject());
        return;
    }
    // Never past the exit point: a step longer than what is left lands on it.
    const float step = std::min(moveSpeed * engine::Time::deltaTime(), v.Magnitude());
    transform()->position(transform()->position() + v.Normalized() * step);
}

void Aircraft::OnDestroy() {
    // The path's completion callback holds this object's pointer, so the tween must not outlive
    // it.
    engine::Tweens::Kill(gameObject(), false);
}

namespace super_detail {
// Multiplying by dir makes one test serve both directions: with dir -1, a target at 500 and the
// bomber at 480, -20 * -1 = 20, so it has come.
bool BomberHasCome(const engine::Transform* bomber, float targetX, int dir) {
    return !bomber || (bomber->position().x - targetX) * static_cast<float>(dir) >= 0;
}
}  // namespace super_detail
