#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/core/base/Hook.h"
#include "game/data/records/LevelRecords.h"
#include "game/pages/army/unitview/UnitUIModel.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/binding/ComponentContext.h"

namespace engine {
class SceneObject;
class Transform;
class UIGrid;
class UILabel;
}  // namespace engine

// One unit of the upgrade lists. The new-unit mark is the base's `tipVisible`.
class UpgradeUnitModel : public UnitUIModel {
    WEFT_CONTEXT(UpgradeUnitModel, UnitUIModel)
    WEFT_PROPERTY(maskVisible, bool, false)
    WEFT_PROPERTY(levelVisible, bool, false)
    WEFT_PROPERTY(traincostVisible, bool, false)
    WEFT_PROPERTY(IsEquiped, bool, false)
    WEFT_PROPERTY(CanUpgrade, bool, false)
public:
    std::string selfUnitCode;

    // Selects the item's unit once its item has placed itself.
    void OnTapSelf();
    WEFT_COMMAND(OnTapSelf)
};

// The upgrade tab of the deploy page: every army unit and weapon the player can own, the details
// of the selected one, its upgrade by one level and the early unlock of a locked one, both for
// gold; it also runs the tutorial's "upgrade the first soldier" and "on to the queue" stages.
class UpgradePage : public Weft::ComponentContext {
    SK_COMPONENT(UpgradePage, Weft::ComponentContext)
    WEFT_CONTEXT(UpgradePage, Weft::ComponentContext)
    WEFT_COLLECTION(armytotalList, UpgradeUnitModel)
    WEFT_COLLECTION(weapontotalList, UpgradeUnitModel)
    WEFT_PROPERTY(levelText, std::string)
    WEFT_PROPERTY(traincostText, std::string)
    WEFT_PROPERTY(unitnameText, std::string)
    WEFT_PROPERTY(descText, std::string)
    WEFT_PROPERTY(gainexpText, std::string)
    WEFT_PROPERTY(btnhintText, std::string)
    WEFT_PROPERTY(tipunlockText, std::string)
    WEFT_PROPERTY(upgradecostValue, std::string)
    WEFT_PROPERTY(maxlevelText, std::string)
    WEFT_PROPERTY(btn1Visible, bool, false)
    WEFT_PROPERTY(btn2Visible, bool, false)
public:
    static constexpr const char* Name = "Upgrade_Page";
    static constexpr const char* ChildUpgrade = "Child_Upgrade";
    static constexpr const char* RowTemplate = "Widgets/UnitInfoRowItem";
    static constexpr int TutorialGold = 200;

    // The UI tutorial's guidance of one stage, which polls the checker once a frame and records the
    // stage complete when it answers true; nothing runs until the tutorial installs it.
    static inline Hook<void(ToturialStage, std::function<bool()>)> beginToturial{
        "ToturialUIBehaviourCtrl.BeginToturial"};
    // The deploy page's current tab ("Queue_Page", "Upgrade_Page", "Prop_Page"); the deploy page
    // hosts this one, so it answers from above. The upgrade tab until installed.
    static inline Hook<std::string()> curTabName{"DeployPage.GetCurTabname",
                                                 [] { return std::string(Name); }};

    static UpgradePage* Instance() { return instance_->get(); }
    // The selected unit, kept across tab switches; none at start.
    static std::optional<std::string>& CurAvatar() { return *curAvatar_; }

    engine::Ref<engine::SceneObject> upgradeParticle;
    engine::Ref<engine::UIGrid> AttrGrid;
    engine::Ref<engine::Transform> transAvatar;
    engine::Ref<engine::Transform> transSel;
    engine::Ref<engine::Transform> transLevel;

    void OnTapUpgrade();
    void OnTapEaryunlock();
    WEFT_COMMAND(OnTapUpgrade)
    WEFT_COMMAND(OnTapEaryunlock)

    void Init();
    void RefreshList();
    void FillList(const std::vector<std::string>& unlockList, const std::vector<std::string>& totalList,
                  Weft::Collection<UpgradeUnitModel>& targetList, bool isArmy);
    void RefreshUnitInfo(const std::string& code);
    // Nothing for a unit whose item has not placed itself.
    void SetSelFrame(const std::string& code);
    void SetIconPosition(const std::string& code, engine::Vector3 position);
    bool HasIconPosition(const std::string& code) const { return _dicPositoin.contains(code); }
    void LevelLabelScale();
    void Add2ObjList(const std::string& resourcePath, engine::SceneObject* obj);
    void OnUpdateTipStatus();

    engine::Task StartToturial();
    engine::Task IsCanEnterNext();

    const std::string& Unitcode() const { return Unitcode_; }
    bool IsCanUnlock() const { return isCanUnlock; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The item description: the unit code under "ICON" and a running number, new on every fill.
    static std::string NewDescription(const std::string& code);
    void ShowAttrRows(const std::string& code);
    void ShowGoldAlert();
    void PayEarlyUnlock(const std::string& code);

    std::string Unitcode_;
    bool isCanUnlock = false;
    std::map<std::string, engine::Vector3> _dicPositoin;

    static inline engine::PerWorld<engine::Ref<UpgradePage>> instance_;
    static inline engine::PerWorld<std::optional<std::string>> curAvatar_;
    static inline engine::PerWorld<int> _incrementID;
    static inline engine::PerWorld<std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>>>
        poolObjDic;
};

// The component of a list item's template: it builds the unit's icon from the item description
// its label shows, once per enabling, and tells the page where the item stands.
class UpgradeUnitItemCtrl : public engine::Behaviour {
    SK_COMPONENT(UpgradeUnitItemCtrl, engine::Behaviour)
public:
    engine::Ref<engine::UILabel> labelInfo;
    engine::Ref<engine::UILabel> labelLv;
    std::optional<std::string> unitCode;

    engine::Transform* Icon() const { return _transIcon.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task Build();
    void DropIcon();

    engine::Ref<engine::Transform> _transIcon;
};
