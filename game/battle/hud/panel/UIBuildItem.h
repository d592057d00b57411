#pragma once
#include <string>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/data/tables/units/UnitTypes.h"

namespace engine {
class UILabel;
class UISprite;
class Transform;
}  // namespace engine

namespace Hud {

// How an item of a type is used: tapped (built at once or selected) or dragged onto the field.
enum class BuildUnitUIOp { Tap = 0, Drag = 1 };

// One deploy button of the HUD's item bar: the unit's icon, level and cost, an overlay for the part
// of the cost still missing and a mask while it cannot be paid. It owns the deploy itself (DoBuild)
// and its selection state. Registered as "UIBuildItem" (the port's struct of that name carries the
// shipped scheme to the battle). Patchable.
class UIBuildItem : public engine::Behaviour {
    SK_COMPONENT(UIBuildItem, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS_NAMED(UIBuildItem, "UIBuildItem");
    static constexpr float SelectLift = 20;
    static constexpr float SelectTweenTime = 0.1f;

    // The input scheme of every item: 0 tap items build at once; 1 tap items select and a tap on the
    // field builds; 2 taps only; 3 (shipped) every item is dragged; 4 dragged, or selected and a tap
    // on the field builds. Per World; it starts at the shipped one.
    static int BUILD_SCHEME();
    static void SetBuildScheme(int scheme);
    static BuildUnitUIOp GetBuildUnitUIOp(ITEM_TYPE itemType);
    // The overlay's fill: the part of the cost the energy does not cover yet (0 for a free unit).
    static float MissingCostFill(float energy, int cost);

    engine::Ref<engine::UISprite> armyIcon;
    engine::Ref<engine::UISprite> progress;
    engine::Ref<engine::UISprite> mask;
    engine::Ref<engine::UILabel> labal_Cost;
    engine::Ref<engine::UISprite> sprite_bg;
    engine::Ref<engine::UISprite> sprite_outline;  // may be absent
    engine::Ref<engine::UILabel> label_Lv;

    int trainCost = 0;
    float costReduce = 0;
    bool isInited = false;
    bool isPowerEnough = false;
    int tapState = 0;  // 1 selected

    const std::string& itemCode() const { return _itemCode; }
    void itemCode(const std::string& code) { _itemCode = code; }
    engine::Transform* trans() const;
    ITEM_TYPE ItemType() const { return itemType; }

    // The level and experience given are not used: the player's records give the level.
    void InitItem(const std::string& _itemCode, int _level, int _exp);
    // Deploys the item's unit and pays for it; false when nothing was made (battle over, energy short).
    bool DoBuild(engine::Vector3 initPosition, engine::Vector3 targetPosition);
    void SpendBuildPrice();
    bool IsPowerEnough() const { return isPowerEnough; }

    void OnClick();
    void HandleOnClick_Scheme_0();
    void HandleOnClick_Scheme_1();
    void HandleOnClick_Scheme_2();
    void HandleOnClick_Scheme_3();
    void HandleOnClick_Scheme_4();
    void HandleOnClickCommon();
    void SetSelectEffect(bool isSelected);
    void SetOutlineActive(bool isActive);
    void ForceSetTapState();
    void UnselectIfSelected();
    void OnTapBattlefieldSky(engine::Vector3 touchPoint);
    void OnTapBuildItem(const std::string& code);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _itemCode;
    ITEM_TYPE itemType = ITEM_TYPE::Normal;
};

}  // namespace Hud
