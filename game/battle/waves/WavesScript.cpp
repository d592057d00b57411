#include "game/battle/waves/WavesScript.h"

#include <string>

#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/waves/EndlessAI.h"
#include "game/battle/waves/ZombieWaveCtrl.h"
#include "game/data/records/LocalUserProfile.h"

namespace {

// -1 when the opposing side carries no such component.
template <typename C, typename F>
int OnTeamB(F&& read) {
    TeamB* team = TeamB::Inst();
    C* c = team ? team->gameObject()->GetComponent<C>() : nullptr;
    return c ? read(*c) : -1;
}

}  // namespace

void WavesScript::Register(engine::LuaHost& host) {
    // A battle of no mode on the endless scene, whose spawner drives the enemy.
    host.RegisterFunction("battle.ChooseEndless", [] {
        LocalUserProfile& profile = *LocalUserProfile::inst();
        profile.GameMode = GameMode::None;
        profile.LevID.clear();
        profile.BattleScene = "Endless";
        return profile.BattleScene;
    });
    host.RegisterFunction("battle.EndlessLevel",
                          [] { return OnTeamB<EndlessAI>([](EndlessAI& ai) { return int{ai.baseLevel}; }); });
    host.RegisterFunction("battle.ZombieWave", [] {
        return OnTeamB<ZombieWaveCtrl>([](ZombieWaveCtrl& c) { return c.currentWave; });
    });
}
