#pragma once

namespace engine {
class LuaHost;
}

// What a test script reaches of the scene-placed wave drivers: the endless battle's choice
// (battle.ChooseEndless, then battle.LoadScene), its spawner's level (battle.EndlessLevel) and the
// zombie mode's current wave (battle.ZombieWave).
namespace WavesScript {
void Register(engine::LuaHost& host);
}
