#pragma once
#include <string_view>

// An event's name together with its argument list. Messenger<Args...> takes only the names of its
// own list, so a listener or broadcast with the wrong arguments does not compile; the text is what
// scripts and the bus table see.
template <typename... Args>
struct EventName {
    std::string_view name;
};

// The core's own events.
namespace CoreEvents {
inline constexpr EventName<> StopGame{"StopGame"};
inline constexpr EventName<> ResetServerTime{"ResetServerTime"};
inline constexpr EventName<bool> SwitchMusic{"SwitchMusic"};
inline constexpr EventName<bool> ManualPauseGame{"ManualPauseGame"};
}  // namespace CoreEvents
