/*
 * Runs the missile bomber on the shared flight step. It has no gun to turn, so Fire is itself the
 * attack: it checks the target, then either launches a pooled missile at the target's present
 * position or lands the splash directly. The missile template is shared by the bombers of a world,
 * and so is the memory of a failed load.
 */
#include "game/battle/units/aircraft/BaseF2.h"

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "game/battle/units/aircraft/F2Missle.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/core/base/MyDebug.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"

SK_REGISTER(BaseF2) {}
SK_REGISTER(F2_1) {}

namespace {
// The template, loaded once; null (reported once) when it is missing.
std::shared_ptr<const engine::Template> LoadMissle(BaseF2::MissleRef& ref) {
    // A failed load and one not yet asked for both leave prefab null; tried tells them apart.
    if (!ref.tried) {
        ref.tried = true;
        ref.prefab = engine::Resources::Load<engine::Template>(BaseF2::MissleTemplate);
        if (!ref.prefab)
            MyDebug::Debug::LogError("F2: no missile template at " + BaseF2::MissleTemplate +
                                     "; its shots land without a missile");
    }
    return ref.prefab;
}
}  // namespace

void BaseF2::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(BaseF2, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, initTag, level, direction);
    LiftTo(initHeight);
}

void BaseF2::BuildBody() {
    SKIRMISH_PATCHABLE(BaseF2, BuildBody);
    // The muzzle may be missing; Fire then starts from the body.
    firePosTrans = transform()->Find("gun/firePos");
    ResetDirection(direction_);
}

void BaseF2::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(BaseF2, ResetDirection, dir);
    direction_ = dir;
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
    attackTarget_(nullptr);
}

void BaseF2::StartWalk() {
    SKIRMISH_PATCHABLE(BaseF2, StartWalk);
    ifWalking_ = true;
}

void BaseF2::StopWalk() {
    SKIRMISH_PATCHABLE(BaseF2, StopWalk);
    StopFlying();
}

void BaseF2::Update() {
    SKIRMISH_PATCHABLE(BaseF2, Update);
    // With no gun to bring back, nothing needs doing when the target is lost.
    FlightStep([this] { Fire(); }, [] {});
}

float BaseF2::CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir) {
    SKIRMISH_PATCHABLE_STATIC(BaseF2, CalAng, curPos, tarPos, dir);
    return AimAngle(curPos, tarPos, dir, 90);
}

void BaseF2::Fire() {
    SKIRMISH_PATCHABLE(BaseF2, Fire);
    engine::Transform* muzzle = firePosTrans.get();
    const engine::Vector3 from = muzzle ? muzzle->position() : transform_->position();
    // Also covers the case of no target, so the target can be read right after it. Range is
    // measured from the muzzle here, not from the body as the gunship does.
    if (!KeepTargetForShot(from, from)) return;
    const engine::Vector3 tarPos = attackTarget_()->position();
    // Set after the checks, so a dropped target does not cost the aircraft an attack interval.
    lastAttackTime_ = engine::Time::time();
    const bool offScreen = Util::WhereThePos(from) != 0 && Util::WhereThePos(tarPos) != 0;
    // A shot out of sight does not ask for the template at all, so the load waits for the first
    // one that would be seen.
    std::shared_ptr<const engine::Template> prefab = offScreen ? nullptr : LoadMissle(missleObj.get());
    if (!prefab) {
        // Off screen, or without a missile to show: the splash lands now.
        SimulateBaseMissletHit(tarPos, damageRange, 1, attack_, 0);
    } else {
        // A target 100 ahead and 100 below gives -45 for direction 1 and 45 for direction -1.
        const engine::Quaternion rot = engine::Quaternion::Euler(0, 0, CalAng(from, tarPos, direction_));
        engine::SceneObject* o = ObjectPoolManager::createPooled(prefab, from, rot);
        if (F2Missle* missle = o ? o->GetComponent<F2Missle>() : nullptr) {
            // Damage and radius travel with the missile; this branch applies no splash itself.
            missle->Init(from, tarPos, direction_, attack_, damageRange, DmgEffCnt, gameObject());
            const engine::Vector3 right = muzzle ? muzzle->right() : transform_->right();
            // The smoke starts 3 units behind the muzzle, against the direction of flight.
            ExplosionManager::MakeFireSmoke_T(from + right * -static_cast<float>(direction_) * 3.0f, rot);
        }
    }
    if (So* so = So::und()) so->PlayClipByID("F2_Fire", from);
}
