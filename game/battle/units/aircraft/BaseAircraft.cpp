/*
 * Gives flying units their common set-up, target handling, shot checks and death. InitCommon
 * prepares the unit, leaves it disabled and starts the delayed join. From then on the kinds rely
 * on the held target: FindTarget fills it when it is empty, and KeepTargetForShot clears it when a
 * shot is no longer possible, which opens the way for a new search. The last positions with a
 * clear line of fire are remembered between shots to save physics casts.
 */
#include "game/battle/units/aircraft/BaseAircraft.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/script/ScriptMath.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/anim/SpriteFade.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"
#include "game/data/settings/BaseData.h"

SK_REGISTER(BaseAircraft) {}

void BaseAircraft::InitCommon(const std::string& _unitCode, const std::string& unitTag, int level,
                              int direction) {
    SKIRMISH_PATCHABLE(BaseAircraft, InitCommon, _unitCode, unitTag, level, direction);
    InitBasicAttr(_unitCode, level, direction);
    level_ = level;
    direction_ = direction;
    ifWalking_ = true;
    initTag_ = unitTag;
    isForceStop = false;
    ignoreMoveCommand = !ifA_();
    const LayerMgr& layers = LayerMgr::Inst();
    gameObject()->tag(BaseData::SKY_TAG);
    gameObject()->layer(ifA_() ? layers.Layer_A() : layers.Layer_B());
    // The kinds turn their body by direction_ in BuildBody, so it has to be set before this call.
    BuildBody();
    enabled(false);
    isDeploying_ = true;
    // A join left from an earlier set-up is stopped first, or two of them could run for one
    // aircraft. The new one starts only on an object active in the hierarchy.
    StopTask("OnInitEnd");
    if (gameObject()->activeInHierarchy()) StartTask(OnInitEnd(direction_), "OnInitEnd");
}

engine::Task BaseAircraft::OnInitEnd(int direction) {
    engine::WaitSeconds join(JoinDelay);
    co_await join;
    co_await JoinSideAndDeploy(direction);
}

void BaseAircraft::BuildBody() {
    SKIRMISH_PATCHABLE(BaseAircraft, BuildBody);
}

void BaseAircraft::FindTarget() {
    SKIRMISH_PATCHABLE(BaseAircraft, FindTarget);
    // A held target is kept even if a better one has appeared; whoever wants a new search must
    // clear it first.
    if (!attackTarget_()) attackTarget_(SearchTarget());
}

void BaseAircraft::HelpTeammate() {
    SKIRMISH_PATCHABLE(BaseAircraft, HelpTeammate);
    if (!ifA_()) ResetDirection(-1);
}

void BaseAircraft::Hide(bool isHide) {
    SKIRMISH_PATCHABLE(BaseAircraft, Hide, isHide);
    SpriteFadeHelper* fade = GetComponent<SpriteFadeHelper>();
    if (!fade) fade = gameObject()->AddComponent<SpriteFadeHelper>();
    fade->FadeSprite(isHide);
}

void BaseAircraft::AddDownForce() {
    SKIRMISH_PATCHABLE(BaseAircraft, AddDownForce);
}

void BaseAircraft::MakeDieEffect() {
    SKIRMISH_PATCHABLE(BaseAircraft, MakeDieEffect);
    engine::Transform* t = transform();
    ExplosionManager::MakeBurstAtPoint_F(t->position(), t->rotation());
    if (So* so = So::und()) so->PlayClipByID(unitCode + "_Exp", t->position());
}

// The effect reads the transform and the removal needs the instance ID, so both come before the
// object is destroyed.
void BaseAircraft::SelfDestroy() {
    SKIRMISH_PATCHABLE(BaseAircraft, SelfDestroy);
    BaseBody::SelfDestroy();
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst())
        mgr->RemoveTrans2(ifA_(), gameObject()->GetInstanceID(), true);
    MakeDieEffect();
    engine::World::Destroy(gameObject());
}

float BaseAircraft::AimAngle(engine::Vector3 curPos, engine::Vector3 tarPos, int dir, float maxAngle) {
    const float dx = tarPos.x - curPos.x;
    const float dy = tarPos.y - curPos.y;
    // A negative product means that the target lies against the facing. One straight above or
    // below has dx = 0 and passes.
    if (static_cast<float>(dir) * dx < 0) return 0;
    // A target on the point itself has no direction (0 / 0).
    if (dx == 0 && dy == 0) return 0;
    // The arctangent of the absolute slope lies in 0 to 90, and the sign is added below. A target
    // 100 ahead and 100 up gives 45 for direction 1 and -45 for direction -1. With dx = 0 the
    // slope is infinite and the angle 90, before the cap.
    const float a = std::fmin(std::atan(std::fabs(dy / dx)) * engine::Mathf::Rad2Deg, maxAngle);
    const bool higher = curPos.y < tarPos.y;
    if (dir == 1) return higher ? a : -a;
    if (dir == -1) return higher ? -a : a;
    return 0;
}

bool BaseAircraft::KeepTargetForShot(engine::Vector3 from, engine::Vector3 rangeFrom) {
    engine::Transform* target = attackTarget_();
    if (!target) return false;
    const engine::Vector3 tar = target->position();
    const bool behind = (tar.x - from.x) * static_cast<float>(direction_) < 0;
    // A target is also dropped when it is inactive or has come to share the aircraft's own layer.
    if (behind || !Util::IsInAttackRange(rangeFrom, tar, attackRangeMax) ||
        !target->gameObject()->activeInHierarchy() ||
        target->gameObject()->layer() == gameObject()->layer()) {
        attackTarget_(nullptr);
        return false;
    }
    const engine::Vector3 own = transform_->position();
    // Compared with the positions of the last clear cast, not of the last call, so slow drift adds
    // up until the line is cast again.
    if (Util::IsNearPos(tar, tarPrePos_) && Util::IsNearPos(own, prePos_)) return true;
    if (engine::Physics2D::Linecast({from.x, from.y}, {tar.x, tar.y}, LayerMgr::Inst().LayerMaks_Terrain())) {
        attackTarget_(nullptr);
        return false;
    }
    // Stored only once the cast has met no terrain; a blocked line leaves the old positions in
    // place.
    prePos_ = own;
    tarPrePos_ = tar;
    return true;
}

void BaseAircraft::LiftTo(float height) {
    engine::Vector3 p = transform()->position();
    // A height of 260 ends up between 250 and 269.
    p.y = height + static_cast<float>(engine::Random::Range(-10, 10));
    transform()->position(p);
}

void BaseAircraft::ReturnGun(engine::Transform* gun, engine::Vector3 flightEuler) {
    if (!gun) return;
    // "Nearly there" is measured from 0 whatever the flight angle, as the kinds always did.
    if (Util::IsVisiableInMainCamera(gun->position()) && !Util::IsSmallAngle(gun->localEulerAngles().z)) {
        // A turn still running would write the same rotation as the new one, so it is ended first.
        engine::Tweens::Kill(gun);
        engine::Tweens::LocalRotate(gun, flightEuler, 0.5f).SetDelay(0.5f).SetEase(engine::Ease::Linear);
        return;
    }
    gun->localEulerAngles(flightEuler);
}
