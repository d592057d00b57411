/*
 * Drives the battle HUD: the item bar, the energy bar, the clock, wave and score labels, and
 * building by drag. Awake registers the panel per World and installs callbacks through which the
 * message relay and the camera script reach it; Start fills the bar from the loadout; OnEnable
 * subscribes to gestures and battle messages. A drag runs DragStarted, DragUpdated and DragEnded,
 * which share the held item, the fort and airborne flags and the saved camera block, and it ends
 * in DoBuild or without a build.
 */
#include "game/battle/hud/panel/BattleUIPanel.h"

#include <cmath>

#include "engine/gui/UIControls.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UIWidget.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/hud/camera/TouchScript.h"
#include "game/battle/hud/messages/BattlefieldMsgNotifier.h"
#include "game/battle/hud/panel/BattlefieldTempMgr.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/battle/hud/panel/UIBuildItem.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/time/TimeEx.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/BaseData.h"
#include "game/data/tables/EtcDataMgr.h"
#include "game/data/tables/GameEtcCfgMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/TimeFormatter.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/widgets/GestureEventHub.h"

SK_REGISTER(BattleUIPanel) {
    using P = BattleUIPanel;
    t.Field("buildItemTemplate", &P::buildItemTemplate)
        .Field("buildItemsGrid", &P::buildItemsGrid)
        .Field("label_energy", &P::label_energy)
        .Field("aimPanel", &P::aimPanel)
        .Field("aimTip", &P::aimTip)
        .Field("bottomUI", &P::bottomUI)
        .Field("modelLablel", &P::modelLablel)
        .Field("infoLabel", &P::infoLabel)
        .Field("infoDescLabel", &P::infoDescLabel)
        .Field("energyBar", &P::energyBar)
        .Field("dragBottomLimit", &P::dragBottomLimit)
        .Field("label_timeHint", &P::label_timeHint)
        .Field("label_timeVal", &P::label_timeVal)
        .Field("label_wave", &P::label_wave)
        .Field("label_kills", &P::label_kills)
        .Field("label_scoreTitle", &P::label_scoreTitle)
        .Field("label_score", &P::label_score)
        .Field("clockPlate", &P::clockPlate)
        .Message("OnTapPause", &P::OnTapPause);
}

namespace {
// One value per World, so that two Worlds in one process do not share a panel or a drag.
engine::PerWorld<engine::Ref<BattleUIPanel>> inst_;
// In screen coordinates; the code here reads only y, as the line between item bar and battlefield.
engine::PerWorld<engine::Vector3> limitDragPosOnScreen;
engine::PerWorld<bool> draggingFort;

void SetText(const engine::Ref<engine::UILabel>& label, const std::string& text) {
    if (label) label->text(text);
}
engine::UICamera* UiCamera() {
    return engine::UICamera::First();
}
engine::Vector3 UiPoint(engine::Vector2 screen) {
    engine::UICamera* cam = UiCamera();
    return cam ? cam->ScreenToUI(screen) : engine::Vector3{screen.x, screen.y, 0};
}
engine::Vector3 FieldPoint(engine::Vector2 screen) {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : engine::Vector3{screen.x, screen.y, 0};
}
bool BattleFinished() {
    return FightStatusDataMgr::Exist() && FightStatusDataMgr::inst()->IsFinished();
}
bool IsSuperFort(const std::string& code) {
    return code == "C2" || code == "C3";
}
bool IsAirborne(const std::string& code) {
    return code == "S1" || code == "S2";
}
// Counted as the finger's when it shows: its own widget, else the nearest widget above it.
bool ShowsUnderFinger(engine::SceneObject* o) {
    // The object's own widget needs both visibility and alpha: 0.0005 counts as hidden, 0.001 as
    // shown. An object without a widget is judged by the alpha of the nearest ancestor that has
    // one.
    if (auto* w = o->GetComponent<engine::UIWidget>()) return w->visible() && w->finalAlpha() >= 0.001f;
    for (engine::Transform* p = o->transform()->parent(); p; p = p->parent())
        if (auto* w = p->gameObject()->GetComponent<engine::UIWidget>()) return w->finalAlpha() >= 0.001f;
    return true;
}
}  // namespace

BattleUIPanel* BattleUIPanel::Inst() {
    // Null before a panel's Awake and after its OnDestroy, so callers have to check.
    return inst_->get();
}

engine::Vector3 BattleUIPanel::LimitDragPosOnScreen() {
    return *limitDragPosOnScreen;
}

bool BattleUIPanel::isDraggingFort() {
    return *draggingFort;
}

void BattleUIPanel::Awake() {
    *inst_ = engine::Ref<BattleUIPanel>(this);
    InstallLinks();
    if (engine::UICamera* cam = UiCamera()) {
        BattlefieldTempMgr* temp = BattlefieldTempMgr::inst();
        temp->HudCamera(cam->camera());
        temp->UIMgrTrans(cam->transform());
    }
    // The empty hint matters later: UpdateShowTime writes the hint text only while that label is
    // empty.
    for (auto* label : {&label_timeHint, &label_timeVal, &label_wave, &label_scoreTitle, &label_score})
        SetText(*label, "");
}

void BattleUIPanel::OnDestroy() {
    // A panel that has been replaced must not take down the links of its successor.
    if (inst_->get() != this) return;
    inst_->reset();
    *Hud::BattlefieldMsgNotifier::hud = {};
    *Hud::TouchScript::limitDragLineY = nullptr;
    *Hud::TouchScript::syncScreenBlockStatus = nullptr;
}

// The clock relay writes into this HUD's labels; the camera leaves drags from the item bar to it.
void BattleUIPanel::InstallLinks() {
    // The callbacks hold a Ref and test it on each call, so one that outlives the panel does
    // nothing instead of touching a destroyed object.
    const engine::Ref<BattleUIPanel> self(this);
    *Hud::BattlefieldMsgNotifier::hud = Hud::HudLabels{
        [self](float time) {
            if (self) self->UpdateShowTime(time);
        },
        [self](int wave) {
            if (self) self->UpdateWave(wave);
        },
        [self](int player, int enemy) {
            if (self) self->UpdateScore(player, enemy);
        },
    };
    *Hud::TouchScript::limitDragLineY = [] { return LimitDragPosOnScreen().y; };
    *Hud::TouchScript::syncScreenBlockStatus = [self] {
        if (self) self->SyncScreenBlockStatus();
    };
}

void BattleUIPanel::Start() {
    CreateBuildItems();
    // Training starts with the panel's object switched off, after its items have been created.
    BottomUIVisible(LocalUserProfile::inst()->GameMode != GameMode::Train);
    SetAimVisiblity(false);
    // Gestures report screen positions, so the marker is converted once here. Without a marker the
    // limit keeps its initial value.
    if (dragBottomLimit) {
        engine::UICamera* cam = UiCamera();
        const engine::Vector3 at = dragBottomLimit->position();
        const engine::Vector2 screen = cam ? cam->UIToScreen(at) : engine::Vector2{at.x, at.y};
        *limitDragPosOnScreen = {screen.x, screen.y, 0};
    }
    warnBuildingHint = LanguageManager::Text("WarnCannotPlaceFort");
    warnAirborneHint = LanguageManager::Text("WarnCannotPlaceAirborne");
    // Shows the starting energy until the first PowerModified message replaces it.
    SetText(label_energy, std::to_string(EtcDataMgr::Inst().InitEnergy()));
    InitModeLabels();
}

void BattleUIPanel::CreateBuildItems() {
    LocalUserProfile& profile = *LocalUserProfile::inst();
    if (profile.GameMode == GameMode::Train) {
        // Training fixes the loadout by writing it to the profile, from where the lines below read
        // it like any other.
        profile.ConfArmyList({"E1", "E2"});
        profile.ConfWeaponList({"M1"});
    }
    std::vector<std::string> army = profile.ConfArmyList(), weapons = profile.ConfWeaponList();
    // A player who never chose a loadout takes the field with what is unlocked.
    if (army.empty() && weapons.empty()) {
        // Reached only when both lists are empty; a loadout with weapons and no army is fielded as
        // it stands.
        army = UnitRecordMgr::inst().GetAllUnlockArmy(-1);
        weapons = UnitRecordMgr::inst().GetAllUnlockWeapon(-1);
    }
    AddItems(army);
    AddItems(weapons);
    // One layout pass after both lists, army before weapons, instead of one per item.
    if (buildItemsGrid) buildItemsGrid->Reposition();
}

void BattleUIPanel::AddItems(const std::vector<std::string>& codes) {
    const engine::Template* item = buildItemTemplate.get().get();
    if (!item || !buildItemsGrid) return;
    for (const std::string& code : codes) {
        if (code.empty() || code == BaseData::SLOT_EMPTY) continue;
        engine::SceneObject* o = engine::Instantiate(*item, buildItemsGrid->transform());
        o->name(code);
        o->transform()->localPosition({0, 0, 0});
        if (auto* built = o->GetComponent<Hud::UIBuildItem>())
            built->InitItem(code, UnitRecordMgr::inst().GetUnitLevel(code), 0);
    }
}

// Blanks the labels first, then fills those of the mode: campaign and dare battles use the title
// and description pair, zombie and online battles the single mode label. Training matches no case
// and leaves them blank.
void BattleUIPanel::InitModeLabels() {
    if (label_kills) label_kills->gameObject()->SetActive(false);
    SetText(modelLablel, "");
    SetText(infoDescLabel, "");
    SetText(infoLabel, "");
    const LocalUserProfile& profile = *LocalUserProfile::inst();
    // Only campaign battles get a handler; elsewhere it stays null and OnPlayGameTimeUpdate does
    // nothing.
    refeshPlayTimeDelegate = nullptr;
    if (profile.GameMode == GameMode::Normal) refeshPlayTimeDelegate = [this] { OnRefeshPlayTime(); };
    refeshKillsDelegate = nullptr;
    switch (profile.GameMode) {
        case GameMode::Dare:
            SetText(infoLabel, LanguageManager::Text("CHALLENGE_TEXT"));
            SetText(infoDescLabel,
                    LanguageManager::Text("Dare_Stage", {LevelRecordMgr::inst().CalcNextStage()}));
            break;
        case GameMode::Zombie:
            SetText(modelLablel, LanguageManager::Text("ENDLESS"));
            break;
        case GameMode::Online:
            SetText(modelLablel, LanguageManager::Text("ONLINE"));
            break;
        case GameMode::Normal:
            SetText(infoLabel, LanguageManager::Text("MISSION") + " " + profile.LevID);
            // The level id completes the key: LevID "3" looks up "LEVEL_3".
            SetText(infoDescLabel, LanguageManager::Text("LEVEL_" + profile.LevID));
            break;
        default:
            break;
    }
}

void BattleUIPanel::Update() {
    if (!energyBar || !BattlefieldPowerMgr::Exist()) return;
    const BattlefieldPowerMgr* energy = BattlefieldPowerMgr::inst();
    if (!energy->IsInited()) return;
    const float cap = energy->CurrentLevelMaxPower();
    // Fraction of the current level's cap: 30 of 120 gives 0.25. A cap of 0 would divide by zero,
    // so it shows an empty bar.
    energyBar->value(cap > 0 ? energy->CurrentPower() / cap : 0.0f);
}

// Each subscription has its counterpart in OnDisable, built from the same object and method; one
// added here needs a removal there, or messages would reach a disabled panel.
void BattleUIPanel::OnEnable() {
    GestureEventHub::OnDragEvt() += Callback<engine::DragGesture*>(this, &BattleUIPanel::OnDragEvt);
    GestureEventHub::OnTapEvt() += Callback<engine::TapGesture*>(this, &BattleUIPanel::OnTapEvt);
    Messenger<bool>::AddListener(HudEvents::ShouldCloseBattleUIPanel,
                                 Callback<bool>(this, &BattleUIPanel::BottomUIVisible));
    Messenger<>::AddListener(BattleEvents::PowerModified, Callback<>(this, &BattleUIPanel::OnPowerModified));
    Messenger<bool>::AddListener(HudEvents::OnUpdateFireEnable,
                                 Callback<bool>(this, &BattleUIPanel::OnUpdateFireEnable));
    Messenger<BaseBody*>::AddListener(BattleEvents::UnitBeKilled,
                                      Callback<BaseBody*>(this, &BattleUIPanel::OnUnitBeKilled));
    Messenger<float>::AddListener(BattleEvents::PlayGameTimeUpdate,
                                  Callback<float>(this, &BattleUIPanel::OnPlayGameTimeUpdate));
}

void BattleUIPanel::OnDisable() {
    GestureEventHub::OnDragEvt().Remove(Callback<engine::DragGesture*>(this, &BattleUIPanel::OnDragEvt));
    GestureEventHub::OnTapEvt().Remove(Callback<engine::TapGesture*>(this, &BattleUIPanel::OnTapEvt));
    Messenger<bool>::RemoveListener(HudEvents::ShouldCloseBattleUIPanel,
                                    Callback<bool>(this, &BattleUIPanel::BottomUIVisible));
    Messenger<>::RemoveListener(BattleEvents::PowerModified,
                                Callback<>(this, &BattleUIPanel::OnPowerModified));
    Messenger<bool>::RemoveListener(HudEvents::OnUpdateFireEnable,
                                    Callback<bool>(this, &BattleUIPanel::OnUpdateFireEnable));
    Messenger<BaseBody*>::RemoveListener(BattleEvents::UnitBeKilled,
                                         Callback<BaseBody*>(this, &BattleUIPanel::OnUnitBeKilled));
    Messenger<float>::RemoveListener(BattleEvents::PlayGameTimeUpdate,
                                     Callback<float>(this, &BattleUIPanel::OnPlayGameTimeUpdate));
}

// Called through the relay with the time to show. Warnings fire only for a clock that counts down,
// and each of the two texts appears once per panel, guarded by its own flag.
void BattleUIPanel::UpdateShowTime(float time) {
    SKIRMISH_PATCHABLE(BattleUIPanel, UpdateShowTime, time);
    if (label_timeHint && label_timeHint->text().empty())
        label_timeHint->text(LanguageManager::Text("TimeToFinish"));
    if (clockPlate && !clockPlate->activeSelf()) clockPlate->SetActive(true);
    // Rounded up, so 0.4 s still reads as 1 and the display reaches 0 only when the time is over.
    const int s = static_cast<int>(std::ceil(time));
    SetText(label_timeVal, TimeFormatter::ConvertToTimeIgnoreHours(static_cast<float>(s)));
    const FightTimeMgr* clock = FightTimeMgr::Inst();
    if (clock && clock->IsCountDown() && s <= 30) {
        if (!showed30SecLeft) {
            showed30SecLeft = true;
            WarningTime30Sec();
        }
        // Nested in the 30 second branch, so a countdown first seen at 12 or less raises both
        // warnings in the same call.
        if (s <= 12 && !warnedGameEndIn) {
            warnedGameEndIn = true;
            WarningGameEndsIn();
        }
        // Several updates can fall within one second: 9.8 and 9.3 both round up to 10, and only
        // the first shows the number. The last number, 1, passes 1.0 where the others pass 2.0.
        if (s >= 1 && s <= 10 && s != lastShowTime) HudSeams::ShowCountTime(s, s == 1 ? 1.0f : 2.0f);
    }
    lastShowTime = s;
}

void BattleUIPanel::UpdateWave(int wave) {
    SKIRMISH_PATCHABLE(BattleUIPanel, UpdateWave, wave);
    SetText(label_wave, LanguageManager::Text("Wave", {wave}));
}

void BattleUIPanel::UpdateScore(int playerScore, int enemyScore) {
    SKIRMISH_PATCHABLE(BattleUIPanel, UpdateScore, playerScore, enemyScore);
    SetText(label_scoreTitle, LanguageManager::Text("Score"));
    SetText(label_score, std::to_string(playerScore) + " : " + std::to_string(enemyScore));
}

void BattleUIPanel::WarningTime30Sec() {
    SKIRMISH_PATCHABLE(BattleUIPanel, WarningTime30Sec);
    HudSeams::ShowWarnningTime(LanguageManager::Text("EndIn30Sec"), Warn30SecSustain);
}

void BattleUIPanel::WarningGameEndsIn() {
    SKIRMISH_PATCHABLE(BattleUIPanel, WarningGameEndsIn);
    HudSeams::ShowWarnningTime(LanguageManager::Text("ComingToEnd"), WarnEndSustain);
}

void BattleUIPanel::OnTapPause() {
    SKIRMISH_PATCHABLE(BattleUIPanel, OnTapPause);
    // Once the battle is settled the result page takes over, so the pause button is ignored.
    if (BattleFinished()) return;
    switch (LocalUserProfile::inst()->GameMode) {
        case GameMode::Normal:
            PageController::ShowPopPage("PausePageEx");
            break;
        case GameMode::Train:
            // PausePage reads this key in OnBringIn and disables its surrender button.
            PageController::ShowPopPage("PausePage", Json{{"SurrenderBtnStatus", false}});
            break;
        default:
            PageController::ShowPopPage("PausePage");
            break;
    }
}

void BattleUIPanel::SyncScreenBlockStatus() {
    SKIRMISH_PATCHABLE(BattleUIPanel, SyncScreenBlockStatus);
    // Keeps the camera's current block state as the one RestoreCameraBlock puts back after a drag.
    _ScreenBlockStatus = HudSeams::CameraBlocked();
}

void BattleUIPanel::BottomUIVisible(bool visible) {
    SKIRMISH_PATCHABLE(BattleUIPanel, BottomUIVisible, visible);
    // Acts on the object that carries this component, so everything beneath it goes as well, not
    // just bottomUI.
    gameObject()->SetActive(visible);
}

void BattleUIPanel::SetAimVisiblity(bool isVisible) {
    SKIRMISH_PATCHABLE(BattleUIPanel, SetAimVisiblity, isVisible);
    if (aimPanel) aimPanel->gameObject()->SetActive(isVisible);
    // Cleared on showing as well as on hiding, so a warning from the previous drag does not
    // reappear.
    SetText(aimTip, "");
}

engine::SpriteRenderer* BattleUIPanel::GetBuildFortMark(const std::string& code) {
    auto found = buildMarkDic.find(code);
    // An entry whose renderer has been destroyed counts as missing, and the mark is created anew.
    if (found != buildMarkDic.end() && found->second) return found->second.get();
    // The code names the resource: "C2" loads "Prefab/Etc/BFM_C2". A missing template gives null,
    // and SetBuildMarkColor then does nothing.
    const auto mark = engine::Resources::Load<engine::Template>("Prefab/Etc/BFM_" + code);
    if (!mark) return nullptr;
    engine::SceneObject* o = engine::Instantiate(*mark);
    engine::SpriteRenderer* r = o->GetComponentInChildren<engine::SpriteRenderer>(true);
    buildMarkDic[code] = engine::Ref<engine::SpriteRenderer>(r);
    return r;
}

void BattleUIPanel::SetBuildMarkColor(bool visible, engine::Color color, engine::Vector3 position) {
    if (!activeBuildFortMark) return;
    engine::SceneObject* o = activeBuildFortMark->gameObject();
    if (!visible) {
        o->SetActive(false);
        return;
    }
    o->SetActive(true);
    o->transform()->position({position.x, position.y, 0});
    activeBuildFortMark->color(color);
}

Hud::UIBuildItem* BattleUIPanel::SeachUIItemAt(engine::Vector2 gesturePosition) {
    SKIRMISH_PATCHABLE(BattleUIPanel, SeachUIItemAt, gesturePosition);
    const engine::Vector3 at = UiPoint(gesturePosition);
    std::vector<engine::SceneObject*> hits;
    for (engine::UICollider* c : gameObject()->GetComponentsInChildren<engine::UICollider>())
        if (c->enabled() && c->Contains(at)) hits.push_back(c->gameObject());
    // An item needs a second collider under the same point; a single hit is treated as a miss.
    if (hits.size() < 2) return nullptr;
    // The first match in list order wins; items that do not show are passed over, so a faded one
    // cannot be picked up.
    for (engine::SceneObject* o : hits)
        if (ShowsUnderFinger(o))
            if (auto* item = o->GetComponent<Hud::UIBuildItem>()) return item;
    return nullptr;
}

// True means the drop is allowed, which also holds when no airborne item is dragged or no enemy
// tower was found. Only the horizontal distance counts: with a minimum of 5 and the tower at x 40,
// 36 is refused and 35 accepted.
bool BattleUIPanel::UpdateAirborneLimitWarn(engine::Vector3 gesturePosition) {
    SKIRMISH_PATCHABLE(BattleUIPanel, UpdateAirborneLimitWarn, gesturePosition);
    if (!isDraggingAirborne || !enemyMainTowerTrans) return true;
    const float x = FieldPoint({gesturePosition.x, gesturePosition.y}).x;
    return std::abs(enemyMainTowerTrans->position().x - x) >=
           static_cast<float>(GameEtcCfgMgr::Inst().Airborne2MainTowerMinDis());
}

void BattleUIPanel::OnDragEvt(engine::DragGesture* gesture) {
    // Scheme 2 takes no drags at all, and neither does a panel whose firing OnUpdateFireEnable has
    // switched off.
    if (Hud::UIBuildItem::BUILD_SCHEME() == 2 || !isCanFireweapon) return;
    switch (gesture->phase) {
        case engine::GesturePhase::Started:
            DragStarted(gesture);
            break;
        case engine::GesturePhase::Updated:
            DragUpdated(gesture);
            break;
        case engine::GesturePhase::Ended:
            DragEnded(gesture);
            break;
        default:
            break;
    }
}

void BattleUIPanel::DragStarted(engine::DragGesture* gesture) {
    if (TimeEx::IsPaused()) return;
    // Saved before BlockCamera(true) below; taken afterwards it would read as blocked, and the
    // camera would stay locked after the drag.
    _ScreenBlockStatus = HudSeams::CameraBlocked();
    Hud::UIBuildItem* item = SeachUIItemAt(gesture->startPosition);
    if (!item) return;  // the camera's drag
    if (!item->IsPowerEnough()) {
        Messenger<>::Broadcast(HudEvents::WarnEnergyNotEnough);
        return;
    }
    if (Hud::UIBuildItem::GetBuildUnitUIOp(item->ItemType()) != Hud::BuildUnitUIOp::Drag) return;
    isDragging = true;
    draggingItem = engine::Ref<Hud::UIBuildItem>(item);
    HudSeams::BlockCamera(true);
    SetAimVisiblity(true);
    const std::string& code = item->itemCode();
    if (IsSuperFort(code)) {
        *draggingFort = true;
        // The footprint is fixed for the whole drag; DragUpdated and DragEnded test the grid with
        // the same number.
        fortNeedCeilNum = BuildingOutline::GetNeedCeilNum(code);
        activeBuildFortMark = engine::Ref<engine::SpriteRenderer>(GetBuildFortMark(code));
    }
    if (IsAirborne(code)) {
        isDraggingAirborne = true;
        // Looked up once per drag. Without a tower the reference is empty and the distance limit
        // does not apply.
        const BaseBody* tower =
            BattlefieldUnitsMgr::Exist() ? BattlefieldUnitsMgr::inst()->FindMainTower(-1) : nullptr;
        enemyMainTowerTrans = engine::Ref<engine::Transform>(tower ? tower->transform() : nullptr);
    }
    const int scheme = Hud::UIBuildItem::BUILD_SCHEME();
    // Scheme 3 takes this selection back in DragEnded; scheme 4 is not undone there.
    if (scheme == 3 || scheme == 4) item->ForceSetTapState();
}

void BattleUIPanel::DragUpdated(engine::DragGesture* gesture) {
    if (!isDragging) return;
    if (aimPanel) {
        const engine::Vector3 ui = UiPoint(gesture->position);
        aimPanel->position({ui.x, ui.y, aimPanel->position().z});
    }
    if (*draggingFort) {
        const engine::Vector3 p = FieldPoint(gesture->position);
        float middle = 0;
        // This runs on every move but only previews; the middle it yields is dropped here and
        // computed anew at the drop.
        const bool fits = BuildingGridMgr::Exist() &&
                          BuildingGridMgr::inst()->CheckIfCanPlaceBuilding(1, p.x, fortNeedCeilNum, middle);
        SetBuildMarkColor(true, fits ? engine::Color::Green() : engine::Color::Red(), p);
        SetText(aimTip, fits ? "" : warnBuildingHint);
    } else if (isDraggingAirborne) {
        SetText(aimTip, UpdateAirborneLimitWarn({gesture->position.x, gesture->position.y, 0})
                            ? ""
                            : warnAirborneHint);
    }
}

void BattleUIPanel::DragEnded(engine::DragGesture* gesture) {
    Hud::UIBuildItem* held = draggingItem.get();
    if (isDragging && held) {
        // Letting go over the same item or below the limit line cancels; with the line at y 120, a
        // release at 100 builds nothing.
        const bool cancelled =
            SeachUIItemAt(gesture->position) == held || gesture->position.y < LimitDragPosOnScreen().y;
        // Energy is tested again because it may have been spent since the drag began.
        if (!cancelled && held->IsPowerEnough()) {
            const engine::Vector3 p = FieldPoint(gesture->position);
            const engine::Vector3 target{p.x, p.y, 0};
            const std::string& code = held->itemCode();
            if (*draggingFort) {
                float middle = 0;
                // The grid decides the final x: the fort goes to middle, the value
                // CheckIfCanPlaceBuilding writes, while y comes from the finger.
                if (BuildingGridMgr::Exist() &&
                    BuildingGridMgr::inst()->CheckIfCanPlaceBuilding(1, p.x, fortNeedCeilNum, middle))
                    held->DoBuild({0, 0, 0}, {middle, p.y, 0});
                else
                    MyDebug::Debug::LogWarning("建筑物不能在这里摆放");
            } else if (isDraggingAirborne) {
                // A refused drop ends without a message here; the tip gave the reason during the
                // drag.
                if (UpdateAirborneLimitWarn({gesture->position.x, gesture->position.y, 0}))
                    held->DoBuild({0, 0, 0}, target);
            } else if (held->ItemType() == ITEM_TYPE::Normal) {
                float boundary = 0;
                // No flag manager means no area limit.
                const bool inFlagArea = !BattlefieldFlagMgr::Exist() ||
                                        BattlefieldFlagMgr::Inst()->IsValidFlagArea(target, true, boundary);
                // The unit starts at its born position, and the finger marks the target.
                if (inFlagArea)
                    held->DoBuild(BaseBodyMaker::inst().GetBornPosition(code, p.x, 1), target);
                else
                    HudSeams::DisplayMsg(LanguageManager::Text("CanNotBuildHere"),
                                         UIDataUtils::RED_TXT_COLOR);
            } else {
                // Other item types start and end at the drop point itself.
                held->DoBuild(target, target);
            }
        }
        RestoreCameraBlock();
    }
    if (held && Hud::UIBuildItem::BUILD_SCHEME() == 3) held->UnselectIfSelected();
    // Has to run before the flag is cleared. The mark is only hidden, and buildMarkDic keeps it
    // for the next drag.
    if (*draggingFort) SetBuildMarkColor(false, engine::Color::White(), {});
    isDragging = false;
    *draggingFort = false;
    draggingItem.reset();
    isDraggingAirborne = false;
    enemyMainTowerTrans.reset();
    SetAimVisiblity(false);
}

void BattleUIPanel::RestoreCameraBlock() {
    HudSeams::BlockCamera(_ScreenBlockStatus);
}

void BattleUIPanel::OnTapEvt(engine::TapGesture* gesture) {
    // A tap on or below the limit line belongs to the item bar and is not passed on as a tap on
    // the field.
    if (gesture->position.y <= LimitDragPosOnScreen().y) return;
    const engine::Vector3 p = FieldPoint(gesture->position);
    Messenger<engine::Vector3>::Broadcast(HudEvents::TapBattlefieldSky, engine::Vector3{p.x, p.y, 0});
}

void BattleUIPanel::OnPowerModified() {
    if (!BattlefieldPowerMgr::Exist()) return;
    // Rounded down, so 7.9 shows as 7 and the label does not announce a point that is not yet
    // there.
    SetText(label_energy,
            std::to_string(static_cast<int>(std::floor(BattlefieldPowerMgr::inst()->CurrentPower()))));
}

void BattleUIPanel::OnUpdateFireEnable(bool enable) {
    isCanFireweapon = enable;
}

void BattleUIPanel::OnUnitBeKilled(BaseBody*) {
    if (refeshKillsDelegate) refeshKillsDelegate();
}

void BattleUIPanel::OnPlayGameTimeUpdate(float) {
    if (refeshPlayTimeDelegate) refeshPlayTimeDelegate();
}

void BattleUIPanel::OnRefeshKills() {
    if (FightStatusDataMgr::Exist()) SetText(label_kills, std::to_string(FightStatusDataMgr::inst()->uKills));
}
