#pragma once
#include <string>

#include "game/core/events/EventName.h"

class BaseBody;

namespace SuperEvents {
// Every order to fire a super weapon, with the name asked for (also one that names no weapon).
inline constexpr EventName<std::string> FireSuperWeapon{"MSG_FireSuperWeapon"};
// An M1 went off in the training battle: the last ground unit its blast reached, or null.
inline constexpr EventName<BaseBody*> M1Explosion{"MSG_M1Explosion"};
}  // namespace SuperEvents
