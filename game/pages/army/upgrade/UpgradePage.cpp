/*
 * Fills two bound lists of units, shows the details of one selected unit and spends gold on
 * raising its level or unlocking it early. A fill writes a JSON description into each list model;
 * the component on the item reads it from its label, builds the icon and reports its position to
 * the page. If its unit is the one in CurAvatar(), it then asks for the selection frame and the
 * details, so a selection takes effect only after its item has placed itself. RefreshUnitInfo
 * stores the shown unit in Unitcode_, which both buttons act on. Either payment lowers the gold,
 * changes the unit record and then redraws lists and details from the records.
 */
#include "game/pages/army/upgrade/UpgradePage.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "engine/base/Format.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UITweener.h"
#include "engine/gui/UIWidget.h"
#include "engine/physics/Collider2D.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/core/base/Callback.h"
#include "game/core/base/Json.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/pools/ZPoolManager.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/units/UnitAttrDisiplayDataMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"
#include "game/data/tables/units/UnitLevelDataMgr.h"
#include "game/data/tables/units/UnitUpgradeExpMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/pages/army/unitview/UnitInfoRowCtrl.h"
#include "game/ui/data/BBCodeColor.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/pages/PageController.h"
#include "game/ui/pages/PageData.h"

SK_REGISTER(UpgradePage) {
    t.Field("upgradeParticle", &UpgradePage::upgradeParticle)
        .Field("AttrGrid", &UpgradePage::AttrGrid)
        .Field("transAvatar", &UpgradePage::transAvatar)
        .Field("transSel", &UpgradePage::transSel)
        .Field("transLevel", &UpgradePage::transLevel);
}
SK_REGISTER(UpgradeUnitItemCtrl) {
    t.Field("labelInfo", &UpgradeUnitItemCtrl::labelInfo).Field("labelLv", &UpgradeUnitItemCtrl::labelLv);
}
WEFT_REGISTER(UpgradePage);
WEFT_REGISTER(UpgradeUnitModel);

namespace {

constexpr const char* AlertPage = "AlertDlg_Page";
const engine::Color MaxLevelColor = UIDataUtils::ConvertColor(80, 120, 210, 255);

std::string Orange(const std::string& text) {
    return BBCodeColor::Convert2BBCodeColor(text, BBCodeColor::BC_TEXTORANGE);
}
std::string White(const std::string& text) {
    return BBCodeColor::Convert2BBCodeColor(text, BBCodeColor::BC_VALWHITE);
}
// Gone from its parent at once, so a refill in the same frame does not meet it again.
void DestroyDetached(engine::Transform* t) {
    t->SetParent(nullptr, false);
    engine::World::Destroy(t->gameObject());
}
// A unit icon over the page's wells (depth 1), under the item's own marks.
void RaiseIcon(engine::Transform* icon) {
    // The shift is relative, so the layers inside the icon keep their order. It also adds up: call
    // it once per new icon, or the icon climbs by another 2.
    for (engine::UIWidget* w : icon->gameObject()->GetComponentsInChildren<engine::UIWidget>(true))
        w->depth(w->depth() + 2);
}
bool Contains(const std::vector<std::string>& list, const std::string& code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}
void HideAlert() {
    Pages::PageController::inst()->HidePage(AlertPage);
}
void ShowAlert(std::shared_ptr<PageData> data) {
    Pages::PageController::inst()->ShowPopPage(AlertPage, std::move(data));
}
// "TRAIN_COST" in grey as the format of the cost in white; a text it cannot format stays as it is.
std::string TrainCostLine(int cost) {
    const std::string format =
        BBCodeColor::Convert2BBCodeColor(LanguageManager::Text("TRAIN_COST"), BBCodeColor::BC_TEXTGREY);
    try {
        return engine::FormatKeepingMissing(format, {White(std::to_string(cost))}, nullptr);
    } catch (const std::invalid_argument&) {
        return format;
    }
}
// An alert with one button that only closes it.
void ShowOkAlert(const std::string& title, const std::string& contentKey) {
    ShowAlert(PageData::Hash("title", title, "content", LanguageManager::Text(contentKey), "button1", "OK",
                             "ontapbutton1", PageData::Callback(HideAlert)));
}
// Drops the drop lists' rows the table may hold: what an airborne drop brings is fixed.
std::vector<std::string> DisplayList(const std::string& code) {
    if (code == "S1") return {"E1#lv", "E1#cnt", "E2#lv", "E2#cnt"};
    if (code == "S2") return {"T3#lv", "T3#cnt"};
    // A code without a table entry gives an empty list, and ShowAttrRows then switches off
    // whatever rows the grid holds.
    if (const auto list = UnitAttrDisiplayDataMgr::Inst().GetDisplayList(code)) return *list;
    return {};
}

}  // namespace

// ---- UpgradeUnitModel ----------------------------------------------------------------------------

void UpgradeUnitModel::OnTapSelf() {
    UpgradePage* page = UpgradePage::Instance();
    // Without a recorded position SetSelFrame would return early, and the details would change
    // while the frame stayed on the former unit.
    if (!page || !page->HasIconPosition(selfUnitCode)) return;
    page->SetSelFrame(selfUnitCode);
    page->RefreshUnitInfo(selfUnitCode);
}

// ---- UpgradePage ---------------------------------------------------------------------------------

void UpgradePage::Awake() {
    *instance_ = this;
    // OnDestroy removes the listener with the same object and method, so the page keeps receiving
    // this event while it is disabled.
    Messenger<>::AddListener(ProfileEvents::UpdateTipStatus,
                             ::Callback<>(this, &UpgradePage::OnUpdateTipStatus));
}

void UpgradePage::OnEnable() {
    Init();
    RefreshList();
    StartTask(StartToturial(), "StartToturial");
}

void UpgradePage::OnDisable() {
    // The visit is reported on leaving, after the fills of this enabling have read
    // IsVisible(ChildUpgrade) for the new-unit marks.
    if (LocalUserProfile::Exist()) LocalUserProfile::inst()->Visit(ChildUpgrade);
}

void UpgradePage::OnDestroy() {
    // The rows were taken from the pool, so they go back to it under the template path they are
    // filed by. A reference may have emptied meanwhile, hence the check, and the map is cleared
    // only after the loop has used it.
    for (auto& [path, rows] : *poolObjDic)
        for (auto& row : rows)
            if (row) ZPoolManager::GiveBack(path, row.get());
    poolObjDic->clear();
    // Another page may have put itself into instance_ in its Awake; that entry is left alone.
    if (instance_->get() == this) instance_->reset();
    Unitcode_.clear();
    // Reset here and not in OnDisable: the selection outlives a disabled page but not a destroyed
    // one, after which the next fill picks a default again.
    CurAvatar().reset();
    _dicPositoin.clear();
    Messenger<>::RemoveListener(ProfileEvents::UpdateTipStatus,
                                ::Callback<>(this, &UpgradePage::OnUpdateTipStatus));
}

void UpgradePage::Init() {
    if (transSel) UIUtils::SetIconDepth(transSel.get(), 10);
}

std::string UpgradePage::NewDescription(const std::string& code) {
    // The number makes each description a new text even when the unit stays the same: E1 may get
    // {"ICON":"E1","ID":"7"} in one fill and an "ID" of "31" in a later one.
    const Json description{{"ICON", code}, {"ID", std::to_string((*_incrementID)++)}};
    return description.dump();
}

void UpgradePage::RefreshList() {
    UnitRecordMgr& records = UnitRecordMgr::inst();
    // The army goes first because FillList selects the first listed unit when nothing is selected.
    // A weapon becomes the default only if the total army list is empty.
    FillList(records.GetAllUnlockArmy(-1), UnitInfoMgr::Inst().GetTotalArmy(), armytotalList(), true);
    FillList(records.GetAllUnlockWeapon(-1), UnitInfoMgr::Inst().GetTotalWeapon(), weapontotalList(), false);
}

// Writes the models by a running index: first the units of the total list, locked or not, then
// held units that list lacks. What lies beyond the last index used is pruned at the end, so a
// shorter fill leaves no old items behind.
void UpgradePage::FillList(const std::vector<std::string>& unlockList,
                           const std::vector<std::string>& totalList,
                           Weft::Collection<UpgradeUnitModel>& targetList, bool isArmy) {
    UnitRecordMgr& records = UnitRecordMgr::inst();
    LocalUserProfile* local = LocalUserProfile::inst();
    const int maxLevel = UnitLevelDataMgr::Inst().MaxLevel();
    const bool childPending = local->IsVisible(ChildUpgrade);
    int i = 0;
    for (const std::string& code : totalList) {
        UpgradeUnitModel* item = UIDataUtils::GetWeftCollectionItem<UpgradeUnitModel>(targetList, i);
        item->propnumText("");
        const std::string description = NewDescription(code);
        item->selfUnitCode = code;
        // Set to false up front because the locked branch does not touch it; only a held unit can
        // turn it true below.
        item->CanUpgrade(false);
        if (Contains(unlockList, code)) {
            const int level = records.GetUnitLevel(code);
            item->lockVisible(false);
            item->maskVisible(false);
            item->tipVisible(childPending && local->IsUnitTipVisible(code));
            item->armylvText(LocalizeUtils::GetUnitLevelText(level));
            item->levelVisible(true);
            item->traincostVisible(true);
            item->IsEquiped(Contains(isArmy ? local->ConfArmyList() : local->ConfWeaponList(), code));
            // The player's level is not asked here: the upgrade itself refuses it.
            item->CanUpgrade(level < maxLevel && UserProfile::inst().Gold() >=
                                                     UnitLevelDataMgr::Inst().GetUpgradeCost(code, level));
        } else {
            item->armylvText("");
            item->lockVisible(true);
            item->maskVisible(true);
            item->levelVisible(false);
            item->traincostVisible(false);
            item->IsEquiped(false);
        }
        item->traincostText(std::to_string(UnitInfoMgr::Inst().GetTrainCost(code)));
        item->constructText(description);
        // Only the code is chosen here, and it may be a locked unit. Frame and details follow when
        // that unit's item has built itself and finds its code in CurAvatar().
        if (!CurAvatar()) CurAvatar() = code;
        ++i;
    }
    // Units held though no list names them (a purchased M6, a never unit that was granted).
    for (const std::string& code : unlockList) {
        if (Contains(totalList, code)) continue;
        // The index goes on from the total list: after 12 listed units the first extra one takes
        // index 12, and the prune below is then called with 13.
        UpgradeUnitModel* item = UIDataUtils::GetWeftCollectionItem<UpgradeUnitModel>(targetList, i++);
        item->propnumText("");
        const std::string description = NewDescription(code);
        item->selfUnitCode = code;
        item->lockVisible(false);
        item->maskVisible(false);
        item->armylvText(LocalizeUtils::GetUnitLevelText(records.GetUnitLevel(code)));
        item->constructText(description);
    }
    UIDataUtils::PruneWeftCollection(targetList, i);
}

// Redraws the whole detail panel and settles on one of three button states. A held unit below the
// highest level gets btn1 with the upgrade price, a held unit at the highest level gets neither
// button but the max level text, and a locked unit gets btn2 with the early unlock price. An empty
// code leaves the panel as it is.
void UpgradePage::RefreshUnitInfo(const std::string& code) {
    if (code.empty()) return;
    UnitRecordMgr& records = UnitRecordMgr::inst();
    if (transAvatar) {
        // The slot holds one icon at a time, so the former one at index 0 leaves before the new
        // one is attached.
        if (transAvatar->childCount() > 0) DestroyDetached(transAvatar->GetChild(0));
        if (engine::Transform* icon = UIUtils::CreateUnitItem(code, nullptr)) {
            icon->SetParent(transAvatar.get(), false);
            icon->localPosition({0, 0, 0});
            icon->localScale({1, 1, 1});
            UIUtils::SetDeployIconLVENVisible(icon->gameObject(), false);
            RaiseIcon(icon);
        }
    }
    const int level = records.GetUnitLevel(code);
    const auto info = UnitInfoMgr::Inst().GetUnitInfo(code);
    levelText(White(std::to_string(level)));
    traincostText(TrainCostLine(UnitInfoMgr::Inst().GetTrainCost(code)));
    unitnameText(LanguageManager::Text("UnitName_" + code));
    descText(LanguageManager::Text("I_" + code));
    ShowAttrRows(code);

    maxlevelText("");
    const bool unlocked = Contains(records.GetAllUnlockedUnits(-1), code);
    // Looked up for the level an upgrade would reach: a unit at level 3 shows the experience
    // listed for level 4.
    gainexpText("+" + std::to_string(UnitUpgradeExpMgr::Inst().GetGainExp(code, level + 1)));
    // Both button handlers read this member, so it has to be set before the early returns below.
    Unitcode_ = code;
    if (unlocked) {
        btn2Visible(false);
        tipunlockText("");
        if (level >= UnitLevelDataMgr::Inst().MaxLevel()) {
            maxlevelText(
                BBCodeColor::Convert2BBCodeColor(LanguageManager::Text("ERRMSG_MAXLEVEL"), MaxLevelColor));
            btn1Visible(false);
            return;
        }
        btnhintText(LanguageManager::Text("UPGRADE"));
        const int cost = UnitLevelDataMgr::Inst().GetUpgradeCost(code, level);
        const std::string price = std::to_string(cost);
        // A price above the player's gold only changes colour. The button stays, and OnTapUpgrade
        // does the refusing.
        upgradecostValue(UserProfile::inst().Gold() < cost ? Orange(price) : price);
        btn1Visible(true);
        return;
    }
    // Without table info the panel falls back to level 0 and price 0; this is display only, as
    // PayEarlyUnlock works out its own price.
    const int unlockLevel = info ? info->UnlockLevel : 0;
    upgradecostValue(std::to_string(info ? info->AdvPrice : 0));
    btn1Visible(false);
    btn2Visible(true);
    // The answer is kept for OnTapEaryunlock, which opens the dialog only if it is true. It can go
    // stale while the dialog is up, so PayEarlyUnlock asks again before any gold moves.
    isCanUnlock = UnitInfoMgr::Inst().IsCanEarlyUnlockUnit(code);
    if (isCanUnlock) {
        btnhintText(LanguageManager::Text("EARLY_UNLOCK"));
        tipunlockText(LanguageManager::Text("UNLOCK_NEED", {unlockLevel}));
    } else {
        // Here the level requirement moves from tipunlockText into the hint, in orange. btn2
        // remains visible, but a tap on it only writes a log line.
        btnhintText(Orange(LanguageManager::Text("UNLOCK_NEED", {unlockLevel})));
        tipunlockText("");
    }
}

void UpgradePage::ShowAttrRows(const std::string& code) {
    if (!AttrGrid) return;
    const std::vector<std::string> rows = DisplayList(code);
    engine::Transform* grid = AttrGrid->transform();
    // Rows are added but not removed, so the grid keeps the highest count needed so far. With 6
    // rows present and 4 entries to show, nothing is fetched and the loop below switches off rows
    // 4 and 5.
    while (grid->childCount() < static_cast<int>(rows.size())) {
        engine::SceneObject* row = ZPoolManager::GetWidget(RowTemplate);
        // If the pool yields nothing, the entries beyond the existing rows are not shown; the loop
        // below runs over the grid's real children and so stays within bounds.
        if (!row) break;
        Add2ObjList(RowTemplate, row);
        row->transform()->SetParent(grid, false);
        row->transform()->localScale({1, 1, 1});
    }
    for (int i = 0; i < grid->childCount(); ++i) {
        engine::SceneObject* child = grid->GetChild(i)->gameObject();
        const bool shown = i < static_cast<int>(rows.size());
        child->SetActive(shown);
        if (!shown) continue;
        if (auto* ctrl = child->GetComponent<UnitInfoRowCtrl>())
            ctrl->Refresh(code, rows[static_cast<size_t>(i)]);
    }
    // Comes last, when the number of rows and their active states are settled, so that the layout
    // matches what is shown.
    AttrGrid->Reposition();
}

void UpgradePage::SetSelFrame(const std::string& code) {
    auto it = _dicPositoin.find(code);
    if (it == _dicPositoin.end()) return;
    // The stored value is the item's world position, so the frame need not share a parent with the
    // item.
    if (transSel) transSel->position(it->second);
    CurAvatar() = code;
}

void UpgradePage::SetIconPosition(const std::string& code, engine::Vector3 position) {
    _dicPositoin[code] = position;
}

void UpgradePage::Add2ObjList(const std::string& resourcePath, engine::SceneObject* obj) {
    auto& list = (*poolObjDic)[resourcePath];
    // An object is filed once per path; a duplicate would be given back to the pool twice in
    // OnDestroy.
    for (const auto& o : list)
        if (o.get() == obj) return;
    list.emplace_back(obj);
}

void UpgradePage::LevelLabelScale() {
    if (!transLevel) return;
    engine::Transform* label = transLevel.get();
    engine::Tweens::Kill(label, true);
    // The label swells to one and a half times its size in 0.15 s and shrinks back to normal in
    // 0.35 s, half a second in all.
    engine::Tweens::Scale(label, {1.5f, 1.5f, 1}, 0.15f)
        .SetEase(engine::Ease::InOutCubic)
        .OnComplete([label] {
            engine::Tweens::Scale(label, {1, 1, 1}, 0.35f);
        });
}

void UpgradePage::OnUpdateTipStatus() {
    LocalUserProfile* local = LocalUserProfile::inst();
    // Only the army items are walked, and only their marks are written; descriptions, levels and
    // prices stay as the last fill left them.
    for (int i = 0; i < armytotalList().Count(); ++i) {
        UpgradeUnitModel* item = armytotalList().GetItem(i);
        item->tipVisible(local->IsUnitTipVisible(item->selfUnitCode));
    }
}

// Checks the highest level, then the player's level, then the gold. The first check that fails
// shows its alert and returns with gold and records untouched. The highest level has to be ruled
// out first because the next check looks up level + 1.
void UpgradePage::OnTapUpgrade() {
    const std::string code = Unitcode_;
    MyDebug::Debug::Log("升级" + code);
    UnitRecordMgr& records = UnitRecordMgr::inst();
    UnitLevelDataMgr& levels = UnitLevelDataMgr::Inst();
    const int level = records.GetUnitLevel(code);
    if (level >= levels.MaxLevel()) {
        MyDebug::Debug::LogError("已经到最高等级,不能再升级");
        ShowOkAlert("最高等级", "ERRMSG_MAXLEVEL");
        return;
    }
    // The requirement belongs to the level being bought. For a unit at level 4 it is that of level
    // 5: if that asks for player level 10, a player at 9 is refused and one at 10 goes on.
    if (UserProfile::inst().Level() < levels.GetUnitUnlockLevel(code, level + 1)) {
        MyDebug::Debug::LogError("玩家等级不够,无法升级!");
        ShowOkAlert("NEED_MOREGOLD", "ERRMSG_REQUIREDLEVEL");
        return;
    }
    // Read before UpgradeUnit raises the level; afterwards the same lookup would be made with the
    // next level's price in mind.
    const int cost = levels.GetUpgradeCost(code, level);
    if (UserProfile::inst().Gold() < cost) {
        MyDebug::Debug::LogError("金币不够,不足以升级");
        ShowGoldAlert();
        return;
    }
    UserProfile::inst().Gold(UserProfile::inst().Gold() - cost);
    records.UpgradeUnit(code);
    LevelLabelScale();
    // The level is read again after the upgrade, so the notice names the new one.
    const std::string notice = LanguageManager::Text(
        "UpgradeNotice", {LocalizeUtils::GetUnitName(code), records.GetUnitLevel(code)});
    Pages::PageController::inst()->ShowPopPage(
        "PromptMsgPage",
        PageData::Hash("text", notice, "color", UIDataUtils::GREEN_TXT_COLOR, "sustain", 3.0f));
    if (upgradeParticle)
        for (engine::UITweener* tween : upgradeParticle->GetComponentsInChildren<engine::UITweener>(true)) {
            // A tween that has already played stands at its end, so it is rewound before it can
            // play again on the next upgrade.
            tween->ResetToBeginning();
            tween->PlayForward();
        }
    // The whole list is refilled, not just this unit's item, because the gold spent may leave
    // other units unaffordable and change their CanUpgrade.
    RefreshList();
    // The argument refers to the very member RefreshUnitInfo assigns from it; that self-assignment
    // leaves the text unchanged.
    RefreshUnitInfo(Unitcode_);
}

void UpgradePage::ShowGoldAlert() {
    ShowAlert(PageData::Hash("title", "NEED_MOREGOLD", "content", LanguageManager::Text("NOT_ENOUGH_GOLD"),
                             "button1", "CANCEL", "ontapbutton1", PageData::Callback(HideAlert), "button2",
                             "GET_MOREGOLD", "ontapbutton2", PageData::Callback([] {
                                 HideAlert();
                                 Pages::PageController::inst()->ShowPopPage("GetGold_Page", nullptr);
                             })));
}

void UpgradePage::OnTapEaryunlock() {
    if (!isCanUnlock) {
        MyDebug::Debug::Log("未达到提前解锁条件, 不可解锁!");
        return;
    }
    const std::string code = Unitcode_;
    const auto info = UnitInfoMgr::Inst().GetUnitInfo(code);
    const int price = info ? info->AdvPrice : 0;
    // Too little gold only colours the price here. The dialog still opens, and the gold is checked
    // once the player confirms.
    const std::string priceText =
        UserProfile::inst().Gold() < price ? Orange(std::to_string(price)) : std::to_string(price);
    ShowAlert(
        PageData::Hash("title", "EARLY_UNLOCK", "content",
                       LanguageManager::Text("CONFIRM_LOCK", {LanguageManager::Text("UnitName_" + code)}),
                       "button1", "CANCEL", "ontapbutton1", PageData::Callback(HideAlert), "iconbutton",
                       priceText, "ontapbutton2", PageData::Callback([code] {
                           // The code is captured by value, so the confirmation unlocks the unit
                           // the dialog named even if another is selected by then. The page is
                           // looked up again because it may be gone when the button is tapped.
                           if (UpgradePage* page = UpgradePage::Instance()) page->PayEarlyUnlock(code);
                       })));
}

void UpgradePage::PayEarlyUnlock(const std::string& code) {
    // The unit may have come by level or purchase while the dialog was up: never pay for it then.
    if (!UnitInfoMgr::Inst().IsCanEarlyUnlockUnit(code)) {
        MyDebug::Debug::Log("未达到提前解锁条件, 不可解锁!");
        HideAlert();
        RefreshList();
        RefreshUnitInfo(Unitcode_);
        return;
    }
    const auto info = UnitInfoMgr::Inst().GetUnitInfo(code);
    // Without table info the price becomes INT_MAX, so the check below turns down any smaller
    // balance instead of unlocking the unit for nothing.
    const int price = info ? info->AdvPrice : INT_MAX;
    if (UserProfile::inst().Gold() < price) {
        // This alert uses the same page as the confirmation dialog, so the dialog is not hidden
        // first.
        ShowGoldAlert();
        return;
    }
    UserProfile::inst().Gold(UserProfile::inst().Gold() - price);
    // The record changes before the redraw, since both refreshes read from it whether the unit is
    // held.
    UnitRecordMgr::inst().UnlockUnit(code);
    RefreshList();
    RefreshUnitInfo(Unitcode_);
    HideAlert();
}

engine::Task UpgradePage::StartToturial() {
    TSRecordMgr& stages = TSRecordMgr::inst();
    while (!stages.IsCompleteToturial(ToturialStage::TS_Main_01)) co_await engine::NextFrame();
    // Exactly 200 gold is enough, while 199 ends the task. The next OnEnable starts it afresh, so
    // the guidance can still begin on a later visit.
    if (UserProfile::inst().Gold() < TutorialGold) co_return;
    if (!stages.IsCompleteToturial(ToturialStage::TS_Upgrade_02)) {
        const int oldLevel = UnitRecordMgr::inst().GetUnitLevel("E1");
        // An E1 at level 2 or above has nothing left to teach, so the stage is recorded at once.
        // Otherwise the level is captured and the checker waits for a higher one: captured at 1,
        // it turns true at 2.
        if (oldLevel < 2)
            beginToturial(ToturialStage::TS_Upgrade_02,
                          [oldLevel] { return UnitRecordMgr::inst().GetUnitLevel("E1") > oldLevel; });
        else
            stages.SetStageComplete(ToturialStage::TS_Upgrade_02);
    }
    // Looks once per frame for the stage to be recorded, then starts the queue guidance if that is
    // still open. A stage that is already complete passes on the first round without waiting.
    while (true) {
        if (stages.IsCompleteToturial(ToturialStage::TS_Upgrade_02)) {
            if (!stages.IsCompleteToturial(ToturialStage::TS_ToQueuePage_03))
                StartTask(IsCanEnterNext(), "IsCanEnterNext");
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::Task UpgradePage::IsCanEnterNext() {
    beginToturial(ToturialStage::TS_ToQueuePage_03, [] { return curTabName() == "Queue_Page"; });
    // The await also makes this function a coroutine; without it the body would be an ordinary
    // function that returns no Task.
    co_await engine::NextFrame();
}

// ---- UpgradeUnitItemCtrl -------------------------------------------------------------------------

void UpgradeUnitItemCtrl::Awake() {
    // Build takes any text in this label for a description, so text saved in the template must go
    // before the first enabling.
    if (labelInfo) labelInfo->text("");
}

void UpgradeUnitItemCtrl::OnEnable() {
    StartTask(Build(), "Build");
}

void UpgradeUnitItemCtrl::OnDisable() {
    // Clearing code and label makes the next Build wait for a fresh description instead of reusing
    // the old one. The icon itself stays until that Build drops it.
    unitCode.reset();
    if (labelInfo) labelInfo->text("");
}

void UpgradeUnitItemCtrl::DropIcon() {
    if (_transIcon) DestroyDetached(_transIcon.get());
    _transIcon.reset();
}

engine::Task UpgradeUnitItemCtrl::Build() {
    // The description may reach the label some frames after the item is enabled. Until then an
    // icon left from earlier use is dropped, so the item does not show a former unit.
    while (!labelInfo || labelInfo->text().empty()) {
        DropIcon();
        co_await engine::NextFrame();
    }
    const Json doc = KVJsonHelper::Deserialize(labelInfo->text());
    // Each test guards the next: the key is looked up only in an object that has it, and read as a
    // string only if it is one. If any fails, unitCode stays empty and the task ends below without
    // registering a position.
    if (doc.is_object() && doc.contains("ICON") && doc["ICON"].is_string() &&
        !doc["ICON"].get<std::string>().empty()) {
        unitCode = doc["ICON"].get<std::string>();
        DropIcon();
        if (engine::Transform* icon = UIUtils::CreateUnitItem(*unitCode, nullptr)) {
            UIUtils::ShowAllChilds(icon->gameObject());
            // The item shows the level and the cost of its own.
            UIUtils::SetDeployIconLVENVisible(icon->gameObject(), false);
            RaiseIcon(icon);
            icon->SetParent(transform(), false);
            icon->localScale({1, 1, 1});
            icon->localPosition({0, 0, 0});
            // The icon's own box is switched off so that it does not catch taps meant for the list
            // item.
            if (auto* box = icon->gameObject()->GetComponent<engine::BoxCollider2D>()) box->enabled(false);
            _transIcon = icon;
        }
    }
    UpgradePage* page = UpgradePage::Instance();
    if (!unitCode || !page) co_return;
    // The position has to be stored first, because SetSelFrame ignores a unit it has none for. For
    // the selected unit this is also where the details are first shown after the page opens.
    page->SetIconPosition(*unitCode, transform()->position());
    if (UpgradePage::CurAvatar() == unitCode) {
        page->SetSelFrame(*unitCode);
        page->RefreshUnitInfo(*unitCode);
    }
}
