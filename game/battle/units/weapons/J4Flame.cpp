/*
 * Sets one lifetime multiplier on both particle systems of a flame effect, skipping a part that is
 * not assigned.
 */
#include "game/battle/units/weapons/J4Flame.h"

#include "engine/resources/Fields.h"
#include "engine/scene/TypeBuilder.h"

SK_REGISTER(J4Flame) {
    t.Field("mainPart", &J4Flame::mainPart).Field("subPart", &J4Flame::subPart);
}

void J4Flame::SetLifeTime(float lifeTime) {
    for (engine::ParticleSystem* p : {mainPart.get(), subPart.get()})
        if (p) p->startLifetimeMultiplier(lifeTime);
}
