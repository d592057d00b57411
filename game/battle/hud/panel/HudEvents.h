#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "game/core/base/Hook.h"
#include "game/core/events/EventName.h"

// What the HUD says and hears besides the battle's own notices, by the names scripts and templates use.
namespace HudEvents {
// false: the battle is over and the HUD hides.
inline constexpr EventName<bool> ShouldCloseBattleUIPanel{"ShouldCloseBattleUIPanel"};
inline constexpr EventName<> WarnEnergyNotEnough{"WarnEnergyNotEnough"};
// A tap on the field above the item bar, as a world point.
inline constexpr EventName<engine::Vector3> TapBattlefieldSky{"TapBattlefieldSky"};
inline constexpr EventName<std::string> TapBuildItem{"TapBuildItem"};
// false switches deploy drags off (the training battle), true on again.
inline constexpr EventName<bool> OnUpdateFireEnable{"MSG_OnUpdateFireEnable"};
inline constexpr EventName<> RefreshGoldInBattlefield{"MSG_RefreshGoldInBattlefield"};
}  // namespace HudEvents

// The other battle-screen parts the HUD and its items use, each answered by the part that shows it
// (the centre messages, the forbidden zones, the battle camera); until one is installed its calls
// do nothing, no zones are shown and the camera counts as not blocking.
struct HudSeams {
    // A centre warning shown for `sustain` seconds.
    static inline Hook<void(const std::string&, float)> ShowWarnningTime{"GameMsgTxtPage.ShowWarnningTime"};
    // The big count number of the clock's last seconds.
    static inline Hook<void(int, float)> ShowCountTime{"GameMsgTxtPage.ShowCountTime"};
    // A centre message in a colour (placement refusals).
    static inline Hook<void(const std::string&, engine::Color)> DisplayMsg{"BattlefieldTextMsg.DisplayMsg"};
    static inline Hook<void(const std::string&)> ShowZones{
        "BlockAreaDisplayMgr.SetPlayerUnitSelectedDisplay"};
    static inline Hook<void()> ClearZones{"BlockAreaDisplayMgr.Clear"};
    // The camera's touch block: asked at a drag's start, set while an item is dragged.
    static inline Hook<bool()> CameraBlocked{"TouchScript.blockTap"};
    static inline Hook<void(bool)> BlockCamera{"TouchScript.BlockTouch"};
};
