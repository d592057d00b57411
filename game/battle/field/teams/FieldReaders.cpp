/*
 * Installs three callbacks through which fort code gets a side's layer, its enemy mask and a flag
 * refresh. Each one looks up its team or flag manager when called, so Install does not need them
 * to exist yet.
 */
#include "game/battle/field/teams/FieldReaders.h"

#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/units/towers/FortField.h"
#include "game/core/layers/LayerMgr.h"

void FieldReaders::Install() {
    // Without a team, the layers it would set.
    fort_field::teamLayer.Install([](bool teamA) {
        if (teamA) return TeamA::Inst() ? TeamA::Inst()->teamLayer : LayerMgr::Inst().Layer_A();
        return TeamB::Inst() ? TeamB::Inst()->teamLayer : LayerMgr::Inst().Layer_B();
    });
    fort_field::teamEnemyLayerMask.Install([](bool teamA) {
        if (teamA) return TeamA::Inst() ? TeamA::enemyLayerMask() : LayerMgr::Inst().LayerMask_B();
        return TeamB::Inst() ? TeamB::enemyLayerMask() : LayerMgr::Inst().LayerMask_A();
    });
    // With no flag manager the call does nothing, so a tower can fall in a battle without flags.
    fort_field::refreshFlagOnC4Destroy.Install([](engine::Vector3 position, bool ifA) {
        if (BattlefieldFlagMgr* flags = BattlefieldFlagMgr::Inst())
            flags->RefreshFlagOnC4Destroy(position, ifA);
    });
}
