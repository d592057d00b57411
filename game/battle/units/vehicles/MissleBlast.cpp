/*
 * Deals a missile's splash damage body by body, allowing for an owner that may disappear while the
 * loop runs.
 */
#include "game/battle/units/vehicles/MissleBlast.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/weapons/MissleSplash.h"

namespace vehicle_missles {

void Blast(engine::Vector3 pos, float range, int layerMask, int capacity, BaseBody* owner, float attack,
           const std::function<int()>& limit) {
    if (capacity <= 0) return;
    engine::Ref<BaseBody> keeper(owner);
    int hits = 0;
    for (const engine::Ref<engine::Collider2D>& c : missle_detail::Overlap(pos, range, layerMask, capacity)) {
        if (hits >= limit()) break;
        engine::Collider2D* collider = c.get();
        BaseBody* body = collider ? collider->gameObject()->GetComponent<BaseBody>() : nullptr;
        // A collider without a BaseBody is skipped and does not count as a hit: with a limit of 2,
        // a bare collider followed by three bodies still damages the first two bodies.
        if (!body) continue;
        // A hit may end the owner (a blast at its own feet): ask again for each body.
        if (BaseBody* o = keeper.get()) {
            body->BeHit(o->GetAttackScale(body->DefenceType) * attack, o->GetBeHitInfo());
            // BeHit may have ended the owner, so it is looked up again before its record is reset.
            if (BaseBody* still = keeper.get())
                if (BeHitInfo* info = still->GetBeHitInfo()) info->ResetInfo();
        } else {
            body->BeHit(attack, nullptr);
        }
        ++hits;
    }
}

}  // namespace vehicle_missles
