#include "game/battle/units/towers/GridForts.h"

#include "engine/resources/Resources.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "game/battle/units/towers/FortField.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"

SK_REGISTER(BaseC2) {}
SK_REGISTER(BaseC3) {}
SK_REGISTER(C2_1) {}
SK_REGISTER(C2_2) {}
SK_REGISTER(C2_3) {}
SK_REGISTER(C2_4) {}
SK_REGISTER(C3_1) {}
SK_REGISTER(C3_2) {}
SK_REGISTER(C3_3) {}
SK_REGISTER(C3_4) {}

void BaseC2::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(BaseC2, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
    JoinSide(fort_field::TeamLayer(direction == 1), fort_field::TeamEnemyLayerMask(direction == 1),
             "C2_Born");
    isFiring = false;
    BuildBody();
}

void BaseC2::BuildBody() {
    SKIRMISH_PATCHABLE(BaseC2, BuildBody);
    FindGun();
    ResetDirection(direction_);
}

void BaseC2::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(BaseC2, ResetDirection, dir);
    FaceOnGrid(dir);
}

void BaseC2::SelfDestroy() {
    SKIRMISH_PATCHABLE(BaseC2, SelfDestroy);
    fort_field::EraseBuilding(gameObject());
    BaseFort::SelfDestroy();
}

void BaseC3::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(BaseC3, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
    const LayerMgr& layers = LayerMgr::Inst();
    JoinSide(direction == 1 ? layers.Layer_A() : layers.Layer_B(),
             direction == 1 ? layers.LayerMask_B() : layers.LayerMask_A(), "C3_Born");
    missleCnt = attackCnt;
    if (missleCnt > 0) attack_ /= static_cast<float>(missleCnt);
    missleTransArr.clear();
    for (int i = 1; i <= missleCnt; ++i)
        missleTransArr.emplace_back(transform()->Find("gun/missle_" + std::to_string(i)));
    lastTargetPosition = {};
    isFiring = false;
    BuildBody();
}

void BaseC3::BuildBody() {
    SKIRMISH_PATCHABLE(BaseC3, BuildBody);
    gunTrans = transform()->Find("gun");
    ResetDirection(direction_);
}

void BaseC3::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(BaseC3, ResetDirection, dir);
    FaceOnGrid(dir);
}

void BaseC3::SelfDestroy() {
    SKIRMISH_PATCHABLE(BaseC3, SelfDestroy);
    fort_field::EraseBuilding(gameObject());
    BaseFort::SelfDestroy();
}

engine::SceneObject* BaseC3::TakeMissle(std::shared_ptr<const engine::Template>& ref, const std::string& path,
                                        engine::Vector3 pos, engine::Quaternion rot) {
    if (!ref) ref = engine::Resources::Load<engine::Template>(path);
    return ObjectPoolManager::createPooled(ref, pos, rot);
}
