#pragma once

namespace engine {
class LuaHost;
}

// What a test script reaches of the enemy's wave controller: its energy and the support strikes,
// airborne drops and retaliation shots it has announced (battle.EnemySupport).
namespace AIScript {
void Register(engine::LuaHost& host);
}
