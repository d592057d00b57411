/*
 * Carries a ground vehicle from set-up to death. InitCommon fills the shared fields, lets the
 * family build its parts through the virtual BuildBody, then hands over to the OnInitEnd task,
 * which waits and ends in JoinSideAndDeploy. SelfDestroy runs its course once per vehicle, guarded
 * by `dead`.
 */
#include "game/battle/units/vehicles/BaseVehicle.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/battle/units/anim/SpriteFade.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/sound/So.h"
#include "game/data/settings/BaseData.h"

SK_REGISTER(BaseVehicle) {}

void BaseVehicle::InitCommon(const std::string& _unitCode, int level, int direction,
                             const std::string& initTag) {
    SKIRMISH_PATCHABLE(BaseVehicle, InitCommon, _unitCode, level, direction, initTag);
    dead = false;
    InitBasicAttr(_unitCode, level, direction);
    level_ = level;
    direction_ = direction;
    ifWalking_ = true;
    initTag_ = initTag;
    isForceStop = false;
    ignoreMoveCommand = !ifA_();

    const LayerMgr& layers = LayerMgr::Inst();
    gameObject()->tag(BaseData::GROUND_TAG);
    gameObject()->layer(ifA_() ? layers.Layer_A() : layers.Layer_B());
    // Runs after direction_ and the layer are set, because a family may read them here: T4_3
    // passes direction_ on to its ResetDirection.
    BuildBody();

    isDeploying_ = true;
    // A second Init ends the former deploy wait first, so two OnInitEnd tasks never run side by
    // side.
    StopTask("OnInitEnd");
    if (gameObject()->activeInHierarchy()) StartTask(OnInitEnd(direction), "OnInitEnd");
}

engine::Task BaseVehicle::OnInitEnd(int direction) {
    AddInitDropForce();
    engine::WaitSeconds stand(StandBeforeEnable);
    co_await stand;
    co_await JoinSideAndDeploy(direction);
}

void BaseVehicle::BuildBody() {
    SKIRMISH_PATCHABLE(BaseVehicle, BuildBody);
}

void BaseVehicle::FindTarget() {
    SKIRMISH_PATCHABLE(BaseVehicle, FindTarget);
    // A held target is kept; the search runs only when there is none.
    if (!attackTarget_()) attackTarget_(SearchTarget());
}

void BaseVehicle::HelpTeammate() {
    SKIRMISH_PATCHABLE(BaseVehicle, HelpTeammate);
    if (!ifA_()) ResetDirection(-1);
}

void BaseVehicle::Hide(bool isHide) {
    SKIRMISH_PATCHABLE(BaseVehicle, Hide, isHide);
    E2dSpriteFadeHelper::FadeOn(gameObject(), isHide);
}

void BaseVehicle::MakeDieEffect() {
    SKIRMISH_PATCHABLE(BaseVehicle, MakeDieEffect);
    engine::Transform* t = transform();
    ExplosionManager::MakeT_DieEmitterAtPoint(t->position(), t->rotation());
    if (So* so = So::und()) so->PlayClipByID(unitCode + "_Exp", t->position());
}

void BaseVehicle::SelfDestroy() {
    SKIRMISH_PATCHABLE(BaseVehicle, SelfDestroy);
    if (dead) return;
    dead = true;
    BaseBody::SelfDestroy();
    // The manager and the die effect still need the object's id and position, so both come before
    // Destroy.
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst())
        mgr->RemoveTrans2(ifA_(), gameObject()->GetInstanceID(), true);
    MakeDieEffect();
    // The object goes, and with it its tasks (the delayed hits of its shots) and its gun's tweens.
    engine::World::Destroy(gameObject());
}
