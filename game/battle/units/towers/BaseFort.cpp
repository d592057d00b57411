/*
 * Gives forts their shared life cycle, from set-up to removal. InitCommon stores the side and
 * starts the deploy task, JoinSide then enters the fort in its side's tables, and the task later
 * clears the deploying flag that holds back firing in a subclass such as C0. FindTarget and
 * RecoverGunDelay pick up and drop the target, and SelfDestroy takes the fort out of the tables
 * and the world.
 */
#include "game/battle/units/towers/BaseFort.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/script/ScriptMath.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/towers/FortField.h"
#include "game/core/sound/So.h"
#include "game/data/settings/BaseData.h"

SK_REGISTER(BaseFort) {}

void BaseFort::Awake() {
    transform_ = transform();
}

void BaseFort::InitCommon(const std::string& _unitCode, int level, int direction,
                          const std::string& initTag) {
    SKIRMISH_PATCHABLE(BaseFort, InitCommon, _unitCode, level, direction, initTag);
    InitBasicAttr(_unitCode, level, direction);
    level_ = level;
    direction_ = direction;
    initTag_ = initTag;
    ignoreMoveCommand = true;
    gameObject()->tag(BaseData::GROUND_TAG);
    isDeploying_ = true;
    // Started last because the task reads the tag stored above, and the flag it clears must
    // already be set.
    StartTask(OnInitEnd(direction));
}

engine::Task BaseFort::OnInitEnd(int /*direction*/) {
    if (initTag_ == "Menu") DeployTimingPanel::BindObject(this, deployTime_);
    // A negative deploy time is treated as zero.
    engine::WaitSeconds wait(deployTime_ > 0 ? deployTime_ : 0.0f);
    co_await wait;
    if (!fort_field::IsFinished()) isDeploying_ = false;
}

// Needs direction_, so InitCommon has to run first; direction 1 goes to the A table and any other
// value to the B table.
void BaseFort::JoinSide(int layer, int enemyMask, const std::string& bornSound) {
    gameObject()->layer(layer);
    enermyLayerMask_ = enemyMask;
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst()) {
        if (direction_ == 1)
            mgr->AddTransToTeamA2(gameObject()->GetInstanceID(), transform());
        else
            mgr->AddTransToTeamB2(gameObject()->GetInstanceID(), transform());
    }
    if (direction_ == 1 && !fort_field::IsJustEnterBattlefield())
        if (So* so = So::und()) so->PlayeUIClip(bornSound);
}

float BaseFort::CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir) {
    SKIRMISH_PATCHABLE_STATIC(BaseFort, CalAng, curPos, tarPos, dir);
    const float dx = tarPos.x - curPos.x;
    const float dy = tarPos.y - curPos.y;
    if (static_cast<float>(dir) * dx < 0) return 0;
    // A target on the gun itself has no direction (0 / 0).
    if (dx == 0 && dy == 0) return 0;
    const float a = std::atan(std::fabs(dy / dx)) * engine::Mathf::Rad2Deg;
    const bool below = curPos.y < tarPos.y;
    // The angle is mirrored for the side facing left. A target 100 ahead and 100 higher gives 45
    // for dir 1 and -45 for dir -1. With dx 0 the quotient is infinite and atan yields 90.
    if (dir == 1) return below ? a : -a;
    if (dir == -1) return below ? -a : a;
    return 0;
}

void BaseFort::FindTarget() {
    SKIRMISH_PATCHABLE(BaseFort, FindTarget);
    // A target already held is kept, so a nearer one does not replace it.
    if (!attackTarget_()) attackTarget_(SearchTarget());
}

void BaseFort::RecoverGunDelay() {
    SKIRMISH_PATCHABLE(BaseFort, RecoverGunDelay);
    attackTarget_(nullptr);
    waitingRecoverGun = true;
    // Counted from the last attack, not from now: an attack at 10 s with an interval of 2 s gives
    // 12.4 s.
    nextRecoverGunTime = lastAttackTime_ + attackInterval_ * 1.2f;
}

void BaseFort::MakeDieEffect() {
    SKIRMISH_PATCHABLE(BaseFort, MakeDieEffect);
    engine::Transform* t = transform();
    ExplosionManager::MakeT_DieEmitterAtPoint(t->position(), t->rotation());
    if (So* so = So::und()) so->PlayClipByID(UnitCode() + "_Exp", t->position());
}

void BaseFort::SelfDestroy() {
    SKIRMISH_PATCHABLE(BaseFort, SelfDestroy);
    BaseBody::SelfDestroy();
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst())
        mgr->RemoveTrans2(ifA_(), gameObject()->GetInstanceID(), true);
    MakeDieEffect();
    // Comes last, because the table removal needs the object's id and the die effect its position.
    engine::World::Destroy(gameObject());
}

void BaseFort::StartWalk() {
    SKIRMISH_PATCHABLE(BaseFort, StartWalk);
}

void BaseFort::StopWalk(float stopTime) {
    SKIRMISH_PATCHABLE(BaseFort, StopWalk, stopTime);
}

void BaseFort::StopWalk() {}
