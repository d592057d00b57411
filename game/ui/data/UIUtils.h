#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/core/base/Hook.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// Prop sprites, unit kinds by code letters, ready-made unit and prop icon items, depth and
// visibility of icon parts, the fixed pack sprites and number texts. Not patchable.
class UIUtils {
public:
    static inline const std::string DefaultPropIcon = "Icon_Boost_01";
    // Depths pages give to a unit icon's mask and to its count label.
    static constexpr int UNIT_MASK_DEPTH = 3;
    static constexpr int UNIT_LABEL_DEPTH = 6;

    // The sub-tasks of the current battle: completed, and of those the ones completed for the first
    // time. The battle lies above the UI; the World's wiring answers from the battle's status.
    struct BattleSubtasks {
        std::vector<int> completed, completedNew;
    };
    static inline Hook<BattleSubtasks()> battleSubtasks{"UIUtils.battleSubtasks"};
    // The battle's pause and result pages live above the UI: the World's wiring installs their
    // openers (game/battle/hud/pages); until then these do nothing.
    static inline Hook<void()> popupPausePage{"UIUtils.PopupPausePage"};
    static inline Hook<void()> hidePausePage{"UIUtils.HidePausePage"};
    static inline Hook<void()> popupGameResPage{"UIUtils.PopupGameResPage"};
    // The pause page of the current game mode.
    static void PopupPausePage() { popupPausePage(); }
    // Hides whichever pause page is open.
    static void HidePausePage() { hidePausePage(); }
    // The result page of the current game mode, once per battle.
    static void PopupGameResPage() { popupGameResPage(); }

    // DefaultPropIcon for an empty or unknown code.
    static std::string GetPropSpritename(const std::string& propcode);
    // "P" and the sprite name's last character; nothing for an empty name.
    static std::optional<std::string> GetPropCodeBySprite(const std::string& propSpriteName);
    // Letters anywhere in the code: "S1" is a weapon, "F1" army.
    static bool IsArmy(const std::string& unitCode);
    static bool IsWeapon(const std::string& unitCode);
    static bool IsProp(const std::string& unitCode);
    // Fills `cur`, or a new item from "Unit/PropItemPrefab" or "Unit/UnitItemPrefab", for the code
    // and names it so. Null (with an error) when no item could be made.
    static engine::Transform* CreateUnitItem(const std::string& unitName, engine::Transform* cur);
    // The icon's widget, and its first child's two above it.
    static void SetIconDepth(engine::Transform* icon, int depth);
    // Shows or hides the level and energy badges: the parent of every label below obj, inactive
    // labels included.
    static void SetDeployIconLVENVisible(engine::SceneObject* obj, bool visible);
    static void ShowAllChilds(engine::SceneObject* obj);
    static bool IsNewCompleted(int Index);
    static std::string GetFixedIapBtnSprite(const std::string& iapTag);
    static std::string GetFixedIapBannerSprite(const std::string& iapTag);
    // number + addNumber in decimal; "" for an empty number; a number that does not read counts 0
    // (logged). The sum saturates at the int range.
    static std::string AddStringNumber(const std::string& number, int addNumber);
    // 0 (logged) when the text is no int.
    static int IntParse(const std::string& num);
    static std::string List2String(const std::vector<std::string>& list, const std::string& split);
};
