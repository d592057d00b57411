/*
 * Runs a soldier that walks until an opposing collider reaches its bomb trigger. Init chooses the
 * layer to react to, Update only walks, and OnBombUnitTrigger deals the damage and then ends the
 * soldier. The explosion drawn in MakeDieEffect is separate from that damage, so other deaths hurt
 * nobody.
 */
#include "game/battle/units/soldiers/J3.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/core/layers/LayerMgr.h"

SK_REGISTER(J3AnimMgr) {}
SK_REGISTER(J3) {
    t.Message("OnBombUnitTrigger", &J3::OnBombUnitTrigger);
}

void J3AnimMgr::Init() {
    SKIRMISH_PATCHABLE(J3AnimMgr, Init);
}

void J3::Awake() {
    BaseSoldier::Awake();
    animMgr = GetComponentInChildren<J3AnimMgr>(true);
    baseAnimMgr = animMgr.get();
}

void J3::Start() {
    // Gives the first WalkStep a real previous height to compare with.
    lastPosition = transform()->position();
}

void J3::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(J3, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
    const LayerMgr& layers = LayerMgr::Inst();
    // Must follow InitCommon, which receives the initTag; the layer chosen is the opposite side's.
    _detectLayer = ifA_() ? layers.Layer_B() : layers.Layer_A();
}

void J3::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(J3, ResetDirection, dir);
    direction_ = dir;
    // Mirrored against E3: here direction -1 takes ScaleRight.
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
    attackTarget_(nullptr);
}

void J3::StartWalk() {
    SKIRMISH_PATCHABLE(J3, StartWalk);
    // Only sets the flag; no animation is started here.
    ifWalking_ = true;
}

void J3::DoStandAnim() {
    SKIRMISH_PATCHABLE(J3, DoStandAnim);
    BaseSoldier::DoStandAnim();
}

void J3::ForceStop(bool _stop) {
    SKIRMISH_PATCHABLE(J3, ForceStop, _stop);
    ApplyForceStop(_stop, false, false);
}

void J3::MakeDieEffect() {
    SKIRMISH_PATCHABLE(J3, MakeDieEffect);
    BaseSoldier::MakeDieEffect();
    ExplosionManager::MakeExplosionAtPoint(transform()->position());
}

void J3::OnBombUnitTrigger(engine::Collider2D* other) {
    if (!other || other->gameObject()->layer() != _detectLayer) return;
    // The blast is the bomb's own power: no defence scale and no share per shot.
    for (const engine::Ref<engine::Collider2D>& ref :
         EnemyCollidersAround(transform()->position(), damageRange, BlastBuffer))
        if (engine::Collider2D* c = ref.get())
            if (BaseBody* body = c->gameObject()->GetComponent<BaseBody>()) HitWithOwnRecord(body, attack_);
    // Comes last, so the hits are dealt while the soldier is still in play.
    SelfDestroy();
}

void J3::Update() {
    // lastPosition is left alone while standing, so walking resumes from the last walked height.
    if (isDeploying_ || !ifWalking_ || isForceStop) return;
    WalkStep(lastPosition.y, true);
    // Stored after the step, so the next frame's WalkStep sees this frame's height as the previous
    // one.
    lastPosition = transform()->position();
}
