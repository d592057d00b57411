/*
 * Picks the enemy a unit should attack: each registered unit passes through side, health, range,
 * tag and terrain filters, and the horizontally nearest survivor wins.
 */
#pragma once
#include <cmath>
#include <limits>

#include "engine/physics/Physics2D.h"
#include "engine/scene/SceneObject.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/layers/LayerMgr.h"
#include "game/data/settings/BaseData.h"

namespace battle_test {

// The target search as a plain walk over every registered unit, in the registry's order: what a
// faster search must answer. Leaves the searcher as it was.
inline engine::Transform* LinearSearchTarget(const BaseBody& me) {
    const engine::Vector3 own = me.transform()->position();
    engine::Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const engine::Ref<BaseBody>& ref : BattlefieldUnitsMgr::inst()->AllUnits()) {
        const BaseBody* u = ref.get();
        if (!u || u->IgnoreAttack || u->ifA_() == me.ifA_() || u->health_ <= 0) continue;
        if (!u->gameObject()->activeSelf()) continue;
        const engine::Vector3 pos = u->transform()->position();
        const float d = std::abs(pos.x - own.x);
        // Distance is horizontal only, and the test is > rather than >=, so of two units equally
        // far away, say at 100 and -100 from the searcher, the one later in the registry wins.
        if (d > bestDistance || !me.IsInAttackRange(own, pos)) continue;
        const bool ground = u->gameObject()->CompareTag(BaseData::GROUND_TAG);
        const bool sky = u->gameObject()->CompareTag(BaseData::SKY_TAG);
        const bool suits = (ground && (me.attackType == 1 || me.attackType == 3)) ||
                           (sky && (me.attackType == 2 || me.attackType == 3));
        if (!suits) continue;
        // Only a unit that could become the new best reaches the line cast, and one hidden by
        // terrain leaves the earlier best standing.
        if (engine::Physics2D::Linecast({own.x, own.y}, {pos.x, pos.y}, LayerMgr::Inst().LayerMaks_Terrain()))
            continue;
        best = u->transform();
        bestDistance = d;
    }
    return best;
}

}  // namespace battle_test
