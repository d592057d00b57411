#pragma once
#include <memory>
#include <string>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "game/battle/units/effects/InGameHelper.h"

namespace engine {
class Template;
}
class HealthControl;

namespace Hud {

// The battle helper as the screen offers it: the camera shake of the battle's InGameHelper, and
// pooled pop-ups near the camera (value texts, the heal icon, simple health bars). Its templates
// are kept with the scene's helper object and forgotten with it.
class InGameHelper {
public:
    static inline const std::string PowerTextPath = "Prefab/GUI/In/PowerText";
    static inline const std::string RecoverHealthIconPath = "Prefab/GUI/In/RecoverHealthIcon";
    static inline const std::string HealthBarPath = "Prefab/Fire/HealthBar";
    static constexpr float kVisibleHalfWidth = 260;

    static void ShakeCamera(int count, float time, engine::Vector2 amount) {
        ::InGameHelper::ShakeCamera(count, time, amount);
    }
    static void PopPowerText(int coin, engine::Vector3 pos) { InternalPopPowerText(coin, pos); }
    static void PopPowerText(const std::string& text, engine::Vector3 pos) {
        InternalPopPowerText(text, pos);
    }
    // "$" and the amount a little above the enemy, then the gold text's refresh notice.
    static void PopGoldAddText(engine::Vector3 enemyPos, int _gold);
    static void PopRecoverHealthIcon(engine::Vector3 pos) { InternalPopRecoverHealthIcon(pos); }
    static HealthControl* CreateHealthBar(engine::Vector3 rootPos) {
        return InternalCreateHealthBar(rootPos);
    }
    // Within 260 world units of the main camera's x, ends included.
    static bool IsVisiable(engine::Vector3 pos);

    static void InternalPopPowerText(int coin, engine::Vector3 pos);
    static void InternalPopPowerText(const std::string& text, engine::Vector3 pos);
    static void InternalPopGoldText(int _gold, engine::Vector3 pos) { InternalPopPowerText(_gold, pos); }
    static void InternalPopRecoverHealthIcon(engine::Vector3 pos);
    // Without the visibility test.
    static HealthControl* InternalCreateHealthBar(engine::Vector3 rootPos);

private:
    static std::shared_ptr<const engine::Template> TemplateOf(const std::string& path);
};

}  // namespace Hud
