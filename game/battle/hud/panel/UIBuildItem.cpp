/*
 * Runs one deploy button: it shows what the unit costs and whether the energy covers it, turns
 * clicks into a selection or a deploy, and pays for the result. InitItem has to come first,
 * because Update does nothing before it. A click goes through OnClick to the current scheme's
 * handler, which either calls DoBuild or flips tapState and broadcasts the item's code, so that
 * another selected item lets go. A later tap on the field reaches the selected item, which checks
 * the spot for its kind of unit and calls DoBuild. The scheme is one value per World, shared by
 * its items.
 */
#include "game/battle/hud/panel/UIBuildItem.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Fields.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "engine/tween/Tweens.h"
#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "game/battle/units/anim/SpriteFade.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/tables/GameEtcCfgMgr.h"
#include "game/data/tables/PropDataMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/widgets/UIButtonScaleEx.h"

SK_REGISTER_NAMED(Hud::UIBuildItem, "UIBuildItem") {
    using I = Hud::UIBuildItem;
    t.Field("armyIcon", &I::armyIcon)
        .Field("progress", &I::progress)
        .Field("mask", &I::mask)
        .Field("labal_Cost", &I::labal_Cost)
        .Field("sprite_bg", &I::sprite_bg)
        .Field("sprite_outline", &I::sprite_outline)
        .Field("label_Lv", &I::label_Lv)
        .Message("OnClick", &I::OnClick);
}

namespace Hud {

namespace {
// The leading :: is needed: inside Hud the plain name means this component, whose BUILD_SCHEME is
// a function and not the port's starting value.
engine::PerWorld<int> buildScheme{[] { return ::UIBuildItem::BUILD_SCHEME; }};

bool BattleFinished() {
    return FightStatusDataMgr::Exist() && FightStatusDataMgr::inst()->IsFinished();
}
// No power manager reads as zero energy, so an item with a price above zero is masked and refused,
// while a free one still counts as payable.
float CurrentEnergy() {
    return BattlefieldPowerMgr::Exist() ? BattlefieldPowerMgr::inst()->CurrentPower() : 0.0f;
}
// These codes take the super discount in InitItem and, unless their type is Normal, the
// building-grid check in OnTapBattlefieldSky.
bool IsSuperFort(const std::string& code) {
    return code == "C2" || code == "C3";
}
void RefuseHere(const std::string& key) {
    HudSeams::DisplayMsg(LanguageManager::Text(key), UIDataUtils::RED_TXT_COLOR);
}
}  // namespace

int UIBuildItem::BUILD_SCHEME() {
    return *buildScheme;
}

void UIBuildItem::SetBuildScheme(int scheme) {
    *buildScheme = scheme;
}

BuildUnitUIOp UIBuildItem::GetBuildUnitUIOp(ITEM_TYPE type) {
    const int scheme = BUILD_SCHEME();
    if (scheme == 3 || scheme == 4) return BuildUnitUIOp::Drag;
    switch (type) {
        case ITEM_TYPE::Super:
        case ITEM_TYPE::Fort:
        case ITEM_TYPE::Airborne:
            return BuildUnitUIOp::Drag;
        default:
            return BuildUnitUIOp::Tap;
    }
}

float UIBuildItem::MissingCostFill(float energy, int cost) {
    if (cost <= 0) return 0;
    return 1 - std::clamp(energy / static_cast<float>(cost), 0.0f, 1.0f);
}

engine::Transform* UIBuildItem::trans() const {
    return transform();
}

void UIBuildItem::InitItem(const std::string& code, int level, int exp) {
    SKIRMISH_PATCHABLE(UIBuildItem, InitItem, code, level, exp);
    _itemCode = code;
    trainCost = UnitInfoMgr::Inst().GetTrainCost(code);
    itemType = UnitInfoMgr::GetUnitItemType(code);
    const bool superCost =
        itemType == ITEM_TYPE::Super || itemType == ITEM_TYPE::Airborne || IsSuperFort(code);
    // The discount is only stored here. The label, the overlay and the energy check use the full
    // trainCost, and SpendBuildPrice applies the reduction as a refund.
    costReduce = PropRecordMgr::inst().GetPlayerActivePropsEffect(
        superCost ? PropEffectType::TrainSuperCostReduce : PropEffectType::TrainNormalCostReduce);
    if (armyIcon) {
        armyIcon->spriteName(UIDataUtils::GetUnitIconName(code));
        armyIcon->MakePixelPerfect();
        armyIcon->transform()->localPosition(UIDataUtils::GetUIUnitIconPos(false, code));
    }
    if (sprite_bg) {
        const char first = code.empty() ? ' ' : code[0];
        const bool weaponFrame = first == 'M' || first == 'C' || first == 'S';
        sprite_bg->spriteName(weaponFrame ? "B_chaojiwuqi_kuang" : "B_bingzhong_kuang");
    }
    if (labal_Cost) labal_Cost->text(std::to_string(trainCost));
    if (label_Lv) label_Lv->text(LocalizeUtils::GetUnitLevelText(UnitRecordMgr::inst().GetUnitLevel(code)));
    isInited = true;
    // Needs itemType, so it comes after the lookups. Schemes 3 and 4 give Drag for every type and
    // leave the component alone; in 1 and 2 it goes off for tap items. The scheme is read once, so
    // a later SetBuildScheme does not turn it back on.
    if (BUILD_SCHEME() >= 1 && GetBuildUnitUIOp(itemType) == BuildUnitUIOp::Tap)
        if (auto* press = gameObject()->GetComponent<UIButtonScaleEx>()) press->enabled(false);
}

void UIBuildItem::Start() {
    isPowerEnough = false;
    SetOutlineActive(false);
}

void UIBuildItem::Update() {
    if (!isInited) return;
    const float energy = CurrentEnergy();
    if (progress) progress->fillAmount(MissingCostFill(energy, trainCost));
    // Equality is payable: at cost 40, energy 39.5 shows the mask and 40 hides it. DoBuild makes
    // the same comparison, so the button and the deploy agree.
    const bool short_ = energy < static_cast<float>(trainCost);
    if (mask && mask->gameObject()->activeSelf() != short_) mask->gameObject()->SetActive(short_);
    isPowerEnough = !short_;
}

void UIBuildItem::OnEnable() {
    Messenger<engine::Vector3>::AddListener(
        HudEvents::TapBattlefieldSky, Callback<engine::Vector3>(this, &UIBuildItem::OnTapBattlefieldSky));
    Messenger<std::string>::AddListener(HudEvents::TapBuildItem,
                                        Callback<std::string>(this, &UIBuildItem::OnTapBuildItem));
}

// Must name the same events, object and methods as OnEnable, so that a disabled item no longer
// reacts to taps.
void UIBuildItem::OnDisable() {
    Messenger<engine::Vector3>::RemoveListener(
        HudEvents::TapBattlefieldSky, Callback<engine::Vector3>(this, &UIBuildItem::OnTapBattlefieldSky));
    Messenger<std::string>::RemoveListener(HudEvents::TapBuildItem,
                                           Callback<std::string>(this, &UIBuildItem::OnTapBuildItem));
}

// Refusals come before anything is made and payment comes last, so a path that returns false takes
// no energy. Super uses only the target, Fort is built at the target's x, and Normal and Airborne
// use both positions.
bool UIBuildItem::DoBuild(engine::Vector3 initPosition, engine::Vector3 targetPosition) {
    SKIRMISH_PATCHABLE(UIBuildItem, DoBuild, initPosition, targetPosition);
    if (BattleFinished()) return false;
    // Reads the energy afresh, because isPowerEnough dates from the last Update and another item
    // may have paid since.
    if (CurrentEnergy() < static_cast<float>(trainCost)) {
        Messenger<>::Broadcast(HudEvents::WarnEnergyNotEnough);
        return false;
    }
    const int level = UnitRecordMgr::inst().GetUnitLevel(_itemCode);
    switch (itemType) {
        case ITEM_TYPE::Super:
            SuperWeaponMaker::MakeSuperWeaponByName(_itemCode, level, 1, targetPosition);
            break;
        case ITEM_TYPE::Normal:
        case ITEM_TYPE::Airborne: {
            TeamA* team = TeamA::Inst();
            if (!team) return false;
            team->AddMember(_itemCode, nullptr, "Menu", level, initPosition, targetPosition);
            if (So* so = So::und()) so->PlayeUIClip("Training");
            break;
        }
        case ITEM_TYPE::Fort: {
            engine::SceneObject* fort =
                BaseBodyMaker::inst().CreateFortUnit(_itemCode, "Menu", level, 1, targetPosition.x);
            if (fort && Util::IsVisiableInMainCamera(targetPosition)) fort->AddComponent<SpriteFadeIn>();
            break;
        }
        default:
            return false;
    }
    SpendBuildPrice();
    return true;
}

// With trainCost 50 and costReduce 0.2 the energy drops by 50 and then rises by 10, a net price of
// 40. DoBuild still asks for the full 50 beforehand.
void UIBuildItem::SpendBuildPrice() {
    SKIRMISH_PATCHABLE(UIBuildItem, SpendBuildPrice);
    if (!BattlefieldPowerMgr::Exist()) return;
    BattlefieldPowerMgr* energy = BattlefieldPowerMgr::inst();
    energy->AddPower(static_cast<float>(-trainCost));
    // The refund is a second change, so the bar shows the full price taken first.
    if (std::abs(costReduce) > 1e-6f) energy->AddPower(static_cast<float>(trainCost) * costReduce);
}

void UIBuildItem::OnClick() {
    SKIRMISH_PATCHABLE(UIBuildItem, OnClick);
    switch (BUILD_SCHEME()) {
        case 0:
            HandleOnClick_Scheme_0();
            break;
        case 1:
            HandleOnClick_Scheme_1();
            break;
        case 2:
            HandleOnClick_Scheme_2();
            break;
        case 3:
            HandleOnClick_Scheme_3();
            break;
        case 4:
            HandleOnClick_Scheme_4();
            break;
        default:
            break;
    }
}

// Builds without touching tapState, at the team's default place for the code. The zero target is
// the one a Normal unit also gets from a field tap.
void UIBuildItem::HandleOnClick_Scheme_0() {
    SKIRMISH_PATCHABLE(UIBuildItem, HandleOnClick_Scheme_0);
    if (GetBuildUnitUIOp(itemType) != BuildUnitUIOp::Tap) return;
    TeamA* team = TeamA::Inst();
    if (team) DoBuild(team->GetDefaultInitPosition(_itemCode), {0, 0, 0});
}

// A click does not select a drag item, but the broadcast still makes another selected item let go.
void UIBuildItem::HandleOnClick_Scheme_1() {
    SKIRMISH_PATCHABLE(UIBuildItem, HandleOnClick_Scheme_1);
    if (GetBuildUnitUIOp(itemType) == BuildUnitUIOp::Tap)
        HandleOnClickCommon();
    else
        Messenger<std::string>::Broadcast(HudEvents::TapBuildItem, _itemCode);
}

void UIBuildItem::HandleOnClick_Scheme_2() {
    SKIRMISH_PATCHABLE(UIBuildItem, HandleOnClick_Scheme_2);
    HandleOnClickCommon();
}

void UIBuildItem::HandleOnClick_Scheme_3() {
    SKIRMISH_PATCHABLE(UIBuildItem, HandleOnClick_Scheme_3);
    HandleOnClickCommon();
}

void UIBuildItem::HandleOnClick_Scheme_4() {
    SKIRMISH_PATCHABLE(UIBuildItem, HandleOnClick_Scheme_4);
    HandleOnClickCommon();
}

// A second click on the same item clears the selection. The broadcast follows either change; the
// sender ignores it because the code is its own.
void UIBuildItem::HandleOnClickCommon() {
    SKIRMISH_PATCHABLE(UIBuildItem, HandleOnClickCommon);
    if (tapState == 1) {
        tapState = 0;
        SetSelectEffect(false);
        HudSeams::ClearZones();
    } else {
        tapState = 1;
        SetSelectEffect(true);
    }
    Messenger<std::string>::Broadcast(HudEvents::TapBuildItem, _itemCode);
}

// Deselecting leaves the zones to the caller. When another item takes over, it has already shown
// its own zones before its broadcast gets here, and clearing them at that point would wipe the new
// ones.
void UIBuildItem::SetSelectEffect(bool isSelected) {
    SKIRMISH_PATCHABLE(UIBuildItem, SetSelectEffect, isSelected);
    engine::Tweens::LocalMoveY(transform(), isSelected ? SelectLift : 0.0f, SelectTweenTime);
    SetOutlineActive(isSelected);
    if (!isSelected) return;
    HudSeams::ClearZones();
    HudSeams::ShowZones(_itemCode);
}

void UIBuildItem::SetOutlineActive(bool isActive) {
    SKIRMISH_PATCHABLE(UIBuildItem, SetOutlineActive, isActive);
    if (sprite_outline) sprite_outline->alpha(isActive ? 1.0f : 0.0f);
}

// Does not toggle, unlike HandleOnClickCommon: an item that is already selected stays selected.
void UIBuildItem::ForceSetTapState() {
    SKIRMISH_PATCHABLE(UIBuildItem, ForceSetTapState);
    tapState = 1;
    SetSelectEffect(true);
    Messenger<std::string>::Broadcast(HudEvents::TapBuildItem, _itemCode);
}

void UIBuildItem::UnselectIfSelected() {
    SKIRMISH_PATCHABLE(UIBuildItem, UnselectIfSelected);
    if (BUILD_SCHEME() != 3 || tapState != 1) return;
    tapState = 0;
    SetSelectEffect(false);
    HudSeams::ClearZones();
}

// The sender hears its own broadcast too, hence the code test; items with equal codes are not told
// apart.
void UIBuildItem::OnTapBuildItem(const std::string& code) {
    SKIRMISH_PATCHABLE(UIBuildItem, OnTapBuildItem, code);
    if (code == _itemCode || BUILD_SCHEME() == 0 || tapState != 1) return;
    tapState = 0;
    SetSelectEffect(false);
}

// Each kind of unit has its own check and its own pair of positions; a kind without a branch uses
// the touched point for both. Battle state and energy are tested last, in DoBuild.
void UIBuildItem::OnTapBattlefieldSky(engine::Vector3 touchPoint) {
    SKIRMISH_PATCHABLE(UIBuildItem, OnTapBattlefieldSky, touchPoint);
    const int scheme = BUILD_SCHEME();
    if (scheme != 1 && scheme != 2 && scheme != 4) return;
    if (tapState != 1) return;
    UnselectIfSelected();
    engine::Vector3 start = touchPoint, target = touchPoint;
    if (itemType == ITEM_TYPE::Normal) {
        BattlefieldFlagMgr* flags = BattlefieldFlagMgr::Exist() ? BattlefieldFlagMgr::Inst() : nullptr;
        float boundary = 0;
        // Without a flag manager the area check is skipped and the tap goes through.
        if (flags && !flags->IsValidFlagArea(touchPoint, true, boundary))
            return RefuseHere("CanNotBuildHere");
        start = BaseBodyMaker::inst().GetBornPosition(_itemCode, touchPoint.x, 1);
        target = {0, 0, 0};
    } else if (IsSuperFort(_itemCode)) {
        float middle = 0;
        BuildingGridMgr* grid = BuildingGridMgr::Exist() ? BuildingGridMgr::inst() : nullptr;
        // A missing grid refuses the tap. Otherwise middle, filled in by the grid, replaces the
        // touched x: a tap at 103 with a middle of 100 builds at 100.
        if (!grid || !grid->CheckIfCanPlaceBuilding(1, touchPoint.x,
                                                    BuildingOutline::GetNeedCeilNum(_itemCode), middle)) {
            MyDebug::Debug::LogWarning("建筑物不能在这里摆放");
            return RefuseHere("CanNotBuildHere");
        }
        start = {0, 0, 0};
        target = {middle, touchPoint.y, touchPoint.z};
    } else if (_itemCode == "S1" || _itemCode == "S2") {
        const BaseBody* tower =
            BattlefieldUnitsMgr::Exist() ? BattlefieldUnitsMgr::inst()->FindMainTower(-1) : nullptr;
        if (!tower) return;
        // Measured along x only, and the limit itself is allowed: with the tower at 80 and a
        // minimum of 10, a tap at 72 is refused (8) and one at 70 passes (10).
        if (std::abs(tower->transform()->position().x - touchPoint.x) <
            static_cast<float>(GameEtcCfgMgr::Inst().Airborne2MainTowerMinDis())) {
            MyDebug::Debug::LogWarning("拖拽点距离敌方主塔过近");
            return RefuseHere("TooNearToEnemyMainTower");
        }
        start = {0, 0, 0};
    }
    DoBuild(start, target);
}

}  // namespace Hud
