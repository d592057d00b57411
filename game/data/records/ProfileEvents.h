#pragma once
#include <string>

#include "game/core/events/EventName.h"

// What the player's records announce.
namespace ProfileEvents {
inline constexpr EventName<> UserProfileUpdate{"MSG_UserProfileUpdate"};
inline constexpr EventName<> GoldUpdated{"GoldUpdated"};
inline constexpr EventName<> PlayerChangeAlias{"PlayerChangeAlias"};
inline constexpr EventName<> FixedIapPackUpdated{"FixedIapPackUpdated"};
inline constexpr EventName<> UpdateTipStatus{"MSG_UpdateTipStatus"};
// A list of the deploy queues gained units: the list's id and by how many.
inline constexpr EventName<std::string, int> OnUIDragUnit{"MSG_OnUIDragUnit"};
}  // namespace ProfileEvents
