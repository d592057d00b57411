/*
 * Prepares the attributes of a super weapon's firing and deals the damage of its explosions.
 * InitBasicAttr fills the weapon's own SuperWeaponShare part and then publishes a copy of it
 * through Share(). StrikeHit turns such a copy into an AreaHit, which the caller may adjust before
 * RunAreaHit applies it to the units in the circle.
 */
#include "game/battle/units/super/BasicSuperWeapon.h"

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/weapons/MissleSplash.h"
#include "game/core/layers/LayerMgr.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/settings/BaseData.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"

SK_REGISTER(BasicSuperWeapon) {}

void BasicSuperWeapon::InitBasicAttr(const std::string& code, int level, int direction,
                                     engine::Vector3 targetPosition) {
    SKIRMISH_PATCHABLE(BasicSuperWeapon, InitBasicAttr, code, level, direction, targetPosition);
    _ifA = direction == 1;
    _level = level;
    _direction = direction;
    _tarPos = targetPosition;
    unitCode = code;
    // A pooled weapon keeps its record: what its earlier firing left behind still hits with it.
    if (beHitInfo)
        beHitInfo->ResetInfo();
    else
        beHitInfo = std::make_shared<BeHitInfo>(gameObject(), code);
    combineAttr = UnitBasicAttrMgr::Inst().GetUnitCombineAttr(code, level);
    // The prop effect is a fraction on top of the table value: 0.2 turns an attack of 100 into
    // 120.
    attack = combineAttr.GetAttrValue(UnitAttrType::Atk) *
             (1 + PropRecordMgr::inst().GetActivePropsEffect(PropEffectType::AddSuperAtk, _ifA));
    // Rounded up, so a table value of 2.1 gives 3.
    attackCnt = static_cast<int>(std::ceil(combineAttr.GetAttrValue(UnitAttrType::AtkCnt)));
    damageRange = combineAttr.GetAttrValue(UnitAttrType::DmgRng);
    dmgEffCnt = combineAttr.GetAttrValue(UnitAttrType::DmgEffCnt);
    moveSpeed_ = combineAttr.GetAttrValue(UnitAttrType::MovSpd);
    const LayerMgr& layers = LayerMgr::Inst();
    // The mask names the side being attacked: direction 1 fires for side A and hits B, and other
    // values do the reverse.
    attackLayer = direction == 1 ? layers.LayerMask_B() : layers.LayerMask_A();

    // Copies just the share part of the weapon, and comes last so that the values set above are in
    // it. Fields changed on the weapon later do not reach this copy, but the hit record is the
    // same object in both.
    share_ = std::make_shared<SuperWeaponShare>(static_cast<const SuperWeaponShare&>(*this));
}

namespace super_detail {

// The result points into firing for its attack scales and hit record, so firing must outlive the
// AreaHit.
AreaHit StrikeHit(const SuperWeaponShare& firing, engine::Vector3 centre, float radius, int capacity) {
    AreaHit hit;
    hit.centre = centre;
    hit.radius = radius;
    hit.capacity = capacity;
    hit.layerMask = firing.attackLayer;
    hit.attack = firing.attack;
    hit.attr = &firing.combineAttr;
    hit.record = firing.beHitInfo.get();
    return hit;
}

BaseBody* RunAreaHit(const AreaHit& hit) {
    BaseBody* last = nullptr;
    int hits = 0;
    for (const auto& c : missle_detail::Overlap(hit.centre, hit.radius, hit.layerMask, hit.capacity)) {
        // The limit is a float so that infinity can mean no limit. A fraction rounds up: with 2.5
        // the walk stops after three hits.
        if (static_cast<float>(hits) >= hit.maxUnits) break;
        if (!c) continue;
        engine::SceneObject* o = c->gameObject();
        if (hit.groundOnly && !o->CompareTag(BaseData::GROUND_TAG)) continue;
        BaseBody* unit = o->GetComponent<BaseBody>();
        // Set before the null check on purpose of the return value: a last collider without a unit
        // yields null even if earlier ones were hit.
        last = unit;
        if (!unit) continue;
        const bool noRow = !hit.attr || (!hit.attr->basicAttr && !hit.attr->levelRelativeAttr);
        // Without a row and with scaleOneWithoutRow off, the scale is 0: the unit still gets its
        // BeHit call, with no attack behind it.
        const float scale =
            noRow ? (hit.scaleOneWithoutRow ? 1.0f : 0.0f) : hit.attr->GetAttackScale(unit->DefenceType);
        if (hit.stopMomentum) unit->StopMomentum();
        unit->BeHit(hit.attack * scale, hit.record);
        // The record is shared by the hits, so it is cleared before the next unit receives it.
        if (hit.record) hit.record->ResetInfo();
        ++hits;
    }
    return last;
}

}  // namespace super_detail
