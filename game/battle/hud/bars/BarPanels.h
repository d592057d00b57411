#pragma once
#include <string>

namespace engine {
class LuaHost;
class Transform;
}  // namespace engine

namespace Hud {

// The two bar layers of the battle screen: the health bars and the deploy bars, each a panel made
// from its template under the HUD on the UI layer.
class BarPanels {
public:
    static inline const std::string HpBarPanelPath = "Prefab/GUI/Battlefield/HpBarPanel";
    static inline const std::string DeployTimingPanelPath = "Prefab/GUI/Battlefield/DeployTimingPanel";

    // Makes each panel under `parent` unless the scene has one already.
    static void AddTo(engine::Transform* parent);
    // battle.ShowBars(): the panels under the first UI camera (made with a UI root when there is
    // none), for runs without the HUD.
    static void Register(engine::LuaHost& host);
};

}  // namespace Hud
