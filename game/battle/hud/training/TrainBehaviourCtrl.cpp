/*
 * Runs a scripted battle as a forward-only chain of steps. Start gathers the scene's parts through
 * Init and enters the first step; after that EnterNext is the one gate, reached from timers, unit
 * messages and trigger hits, and it hands each accepted step to RunStep. Several handlers test
 * _trainStep first, so the same event means something in one step and nothing in another. Waits
 * are tween sequences, some under an id so that a later event can kill a pending reminder. Static
 * entries that need the instance look it up through Inst and cope with null.
 */
#include "game/battle/hud/training/TrainBehaviourCtrl.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "engine/gui/Gestures.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UIWidget.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/hud/camera/TouchScript.h"
#include "game/battle/hud/panel/BattleUIPanel.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/battle/hud/panel/UIBuildItem.h"
#include "game/battle/hud/training/TrainSolider.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/super/SuperEvents.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/BGMController.h"
#include "game/core/sound/So.h"
#include "game/core/text/StringExtensions.h"
#include "game/core/time/TimeEx.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/pages/PageController.h"
#include "game/ui/pages/PageData.h"
#include "game/ui/widgets/GestureEventHub.h"

namespace Hud {

SK_REGISTER_NAMED(Hud::TrainBehaviourCtrl, "TrainBehaviourCtrl") {
    // The message name must stay equal to MakerCall, because IsInvoking and CancelInvoke find the
    // repeating call by that string.
    t.Field("enemyPos", &TrainBehaviourCtrl::enemyPos)
        .Field("layerRoot", &TrainBehaviourCtrl::layerRoot)
        .Field("uiViewCamera", &TrainBehaviourCtrl::uiViewCamera)
        .Field("spriteSmile", &TrainBehaviourCtrl::spriteSmile)
        .Field("spriteAngle", &TrainBehaviourCtrl::spriteAngle)
        .Field("soldierPosX", &TrainBehaviourCtrl::soldierPosX)
        .Message("_aiMakeSoidler", &TrainBehaviourCtrl::_aiMakeSoidler);
}

namespace {
constexpr float kFade = 0.5f;
// Health given to the enemy's "C0" in ModifyTowerHp; the next constant is the one for "C4".
constexpr float kEnemyTowerHp = 600;
constexpr float kEnemySecTowerHp = 525;
// Trigger hits needed for each soldier's death in OnTriggerEnter2D.
constexpr int kHitsPerSoldier = 5;

// Puts one unit into TeamB at the team's default place for its code; CreateEnemys moves its units
// afterwards, _aiMakeSoidler leaves them there. Without a team nothing is made.
void AddEnemy(const std::string& code) {
    TeamB* team = TeamB::Inst();
    if (!team) return;
    team->AddMember(code, nullptr, "", 1, team->GetDefaultInitPosition(code), {0, 0, 0});
}

}  // namespace

// --- registration and life -------------------------------------------------------------------

TrainBehaviourCtrl* TrainBehaviourCtrl::Inst() {
    return inst_->get();
}

// The first controller to wake keeps the registration; a second one in the same world leaves it
// alone.
void TrainBehaviourCtrl::Awake() {
    if (!*inst_) *inst_ = this;
}

// Init has to come before the first step, since the steps rely on the camera parent, soldier list
// and masks it collects. The flag keeps a repeated Start from collecting and entering again.
void TrainBehaviourCtrl::Start() {
    if (started_) return;
    started_ = true;
    Init();
    EnterNext(TrainTourial::FirstEnterCameraSide_01);
}

// Clears the registration only when it is this object's own, so that destroying an unregistered
// duplicate does not take the live controller away.
void TrainBehaviourCtrl::OnDestroy() {
    if (inst_->get() == this) inst_->reset();
}

// Every subscription made here has its counterpart in OnDisable. Add or remove them in pairs, or a
// disabled controller goes on receiving battle events.
void TrainBehaviourCtrl::OnEnable() {
    Messenger<std::string>::AddListener(SuperEvents::FireSuperWeapon,
                                        Callback<std::string>(this, &TrainBehaviourCtrl::OnFiredSuperWeapon));
    Messenger<BaseBody*>::AddListener(BattleEvents::CreateUnit,
                                      Callback<BaseBody*>(this, &TrainBehaviourCtrl::OnCreateUnit));
    Messenger<BaseBody*>::AddListener(BattleEvents::UnitBeKilled,
                                      Callback<BaseBody*>(this, &TrainBehaviourCtrl::OnUnitDead));
    Messenger<BaseBody*>::AddListener(SuperEvents::M1Explosion,
                                      Callback<BaseBody*>(this, &TrainBehaviourCtrl::OnM1Explosion));
    Messenger<BattleResult>::AddListener(BattleEvents::GameOver,
                                         Callback<BattleResult>(this, &TrainBehaviourCtrl::OnGameOver));
    GestureEventHub::OnDragEvt() += Callback<engine::DragGesture*>(this, &TrainBehaviourCtrl::OnDragEvt);
}

// Removal uses freshly built callbacks, so they must name the same object and method as those in
// OnEnable to match.
void TrainBehaviourCtrl::OnDisable() {
    Messenger<std::string>::RemoveListener(
        SuperEvents::FireSuperWeapon, Callback<std::string>(this, &TrainBehaviourCtrl::OnFiredSuperWeapon));
    Messenger<BaseBody*>::RemoveListener(BattleEvents::CreateUnit,
                                         Callback<BaseBody*>(this, &TrainBehaviourCtrl::OnCreateUnit));
    Messenger<BaseBody*>::RemoveListener(BattleEvents::UnitBeKilled,
                                         Callback<BaseBody*>(this, &TrainBehaviourCtrl::OnUnitDead));
    Messenger<BaseBody*>::RemoveListener(SuperEvents::M1Explosion,
                                         Callback<BaseBody*>(this, &TrainBehaviourCtrl::OnM1Explosion));
    Messenger<BattleResult>::RemoveListener(BattleEvents::GameOver,
                                            Callback<BattleResult>(this, &TrainBehaviourCtrl::OnGameOver));
    GestureEventHub::OnDragEvt().Remove(Callback<engine::DragGesture*>(this, &TrainBehaviourCtrl::OnDragEvt));
}

void TrainBehaviourCtrl::Init() {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, Init);
    if (BGMController::Exist()) BGMController::inst()->PlayInGameMusic();
    // CameraMove shifts the camera's grandparent, not the camera or the node directly above it. If
    // either level is missing, cameraParent stays as it was, and when null the tours become plain
    // waits.
    if (engine::Camera* camera = engine::Camera::main())
        if (engine::Transform* shake = camera->transform()->parent()) cameraParent = shake->parent();
    soldierList.clear();
    // The order in which the children are found is the order in which they die in
    // OnTriggerEnter2D.
    for (TrainSolider* soldier : gameObject()->GetComponentsInChildren<TrainSolider>())
        soldierList.emplace_back(soldier);
    Messenger<bool>::Broadcast(HudEvents::OnUpdateFireEnable, false);
    _boxMaskDic.clear();
    if (layerRoot)
        for (engine::Transform* child : layerRoot->children()) {
            // Children of layerRoot without a UICollider are no masks and are passed over. For two
            // of the same name the first stays in the map and the second is only logged, so
            // SetClickable never reaches it.
            auto* mask = child->gameObject()->GetComponent<engine::UICollider>();
            if (!mask) continue;
            const std::string& name = child->gameObject()->name();
            if (!_boxMaskDic.emplace(name, mask).second)
                MyDebug::Debug::LogError("two touch masks named " + name);
        }
}

// --- static entries ----------------------------------------------------------------------------

TrainTourial TrainBehaviourCtrl::trainStep() {
    const TrainBehaviourCtrl* ctrl = Inst();
    return ctrl ? ctrl->_trainStep : TrainTourial::FirstEnterCameraSide_01;
}

// Changes only the step the handlers test. It neither runs the step nor touches lastEntered_, so
// EnterNext still judges by the last step really entered.
void TrainBehaviourCtrl::trainStep(TrainTourial step) {
    if (TrainBehaviourCtrl* ctrl = Inst()) ctrl->_trainStep = step;
}

void TrainBehaviourCtrl::EnterNextStep(TrainTourial step) {
    SKIRMISH_PATCHABLE_STATIC(TrainBehaviourCtrl, EnterNextStep, step);
    if (TrainBehaviourCtrl* ctrl = Inst()) ctrl->EnterNext(step);
}

// The mask is a collider laid over the control, hence the inversion: SetClickable("Pause", true)
// disables the mask named "Pause" and lets touches through. Names without a mask are ignored.
void TrainBehaviourCtrl::SetClickable(const std::string& unitName, bool isClick) {
    SKIRMISH_PATCHABLE_STATIC(TrainBehaviourCtrl, SetClickable, unitName, isClick);
    TrainBehaviourCtrl* ctrl = Inst();
    if (!ctrl) return;
    auto found = ctrl->_boxMaskDic.find(unitName);
    if (found != ctrl->_boxMaskDic.end() && found->second) found->second->enabled(!isClick);
}

void TrainBehaviourCtrl::DelayExecute(float delay, std::function<void()> action) {
    if (TrainBehaviourCtrl* ctrl = Inst()) ctrl->RealDelay(delay, std::move(action));
}

// The page takes the sustain time last while this method takes it first; keep the reordering when
// changing either call.
void TrainBehaviourCtrl::DisplayMsg(const std::string& msg, float sustain, float fadein, float fadeout) {
    SKIRMISH_PATCHABLE_STATIC(TrainBehaviourCtrl, DisplayMsg, msg, sustain, fadein, fadeout);
    ::GameMsgTxtPage::ShowEtcInfo(msg, fadein, fadeout, sustain);
}

void TrainBehaviourCtrl::Hint(const std::string& key, float sustain) {
    DisplayMsg(LanguageManager::Text(key), sustain, kFade, kFade);
}

void TrainBehaviourCtrl::BlockCamera(bool block) {
    if (TouchScript* camera = TouchScript::Instance()) camera->BlockTouch(block);
}

// Ends the training in two stages: the closing hint after the delay, the result page 4 seconds
// later. With a delay of 2 the hint comes at 2 s and the page at 6 s, both in real time.
void TrainBehaviourCtrl::TrainOver(BattleResult result, float popResultPageDelay) {
    SKIRMISH_PATCHABLE_STATIC(TrainBehaviourCtrl, TrainOver, result, popResultPageDelay);
    // Read once here and carried into the timer, so the page gets the mode that held when the
    // battle ended.
    const GameMode mode = LocalUserProfile::inst()->GameMode;
    TrainBehaviourCtrl* ctrl = Inst();
    // A training scene without its controller still reaches its result page.
    if (!ctrl) {
        ::BattlefieldUIMgr::FinishGameInTime(mode, result, popResultPageDelay);
        return;
    }
    ctrl->RealDelay(popResultPageDelay, [] { Hint("Guide_Over", 2); });
    ctrl->RealDelay(popResultPageDelay + 4,
                    [mode, result] { ::BattlefieldUIMgr::FinishGameInTime(mode, result, 0); });
}

void TrainBehaviourCtrl::ShowHelper(std::shared_ptr<PageData> options) {
    // The hint page may not be in this build: the training goes on without its finger.
    if (engine::Resources::Resolve("UIs/" + Pages::PageController::GetTemplateName(HelperPageName),
                                   engine::ResourceKind::Template)
            .empty()) {
        MyDebug::Debug::LogWarning(std::string("no page template for ") + HelperPageName);
        return;
    }
    Pages::PageController::inst()->ShowPopPage(HelperPageName, std::move(options));
}

// --- the instance's operations -------------------------------------------------------------------

void TrainBehaviourCtrl::EnterNext(TrainTourial step) {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, EnterNext, step);
    // Each step comes once, after the one before: a late timer or a second event cannot run one again.
    if (static_cast<int>(step) <= lastEntered_) {
        MyDebug::Debug::LogWarning("training step " + std::to_string(static_cast<int>(step)) + " came again");
        return;
    }
    // Recorded before RunStep, so that a call for the same step from within it is already refused.
    lastEntered_ = static_cast<int>(step);
    _trainStep = step;
    targetPos = {0, 0, 0};
    RunStep(step);
}

// The left end of the camera's allowed range, used as the player's side of the field; the constant
// stands in when no TouchScript exists. enemyPosX does the same with the right end.
float TrainBehaviourCtrl::initPosX() const {
    const TouchScript* camera = TouchScript::Instance();
    return camera ? camera->CameraMoveLimitLeft().x : kInitPosXFallback;
}

float TrainBehaviourCtrl::enemyPosX() const {
    const TouchScript* camera = TouchScript::Instance();
    return camera ? camera->CameraMoveLimitRight().x : kEnemyPosXFallback;
}

// Glides the camera's parent along x only, keeping y and z, and then calls back. It runs in real
// time, so a changed game speed does not stretch the tour.
void TrainBehaviourCtrl::CameraMove(float targetX, float time, std::function<void()> callback) {
    const engine::Ref<TrainBehaviourCtrl> self(this);
    if (!cameraParent) {
        // With nothing to move, the wait still takes as long, so a step that continues in the
        // callback does not get stuck.
        RealDelay(time, std::move(callback));
        return;
    }
    const engine::Vector3 from = cameraParent->position();
    engine::Tweens::Move(cameraParent.get(), {targetX, from.y, from.z}, time)
        .SetEase(engine::Ease::InOutSine)
        .SetRealTime()
        .OnComplete([self, callback] {
            // The reference is tested first, since the tween may finish after the controller has
            // gone.
            if (self && callback) callback();
        });
}

void TrainBehaviourCtrl::RealDelay(float delay, std::function<void()> action, const std::string& id) {
    Delay(delay, std::move(action), id, true);
}

void TrainBehaviourCtrl::GameDelay(float delay, std::function<void()> action, const std::string& id) {
    Delay(delay, std::move(action), id, false);
}

// A one-shot sequence that goes with this controller.
void TrainBehaviourCtrl::Delay(float delay, std::function<void()> action, const std::string& id,
                               bool realTime) {
    const engine::Ref<TrainBehaviourCtrl> self(this);
    engine::Sequence s = engine::Tweens::NewSequence();
    s.AppendInterval(delay).AppendCallback([self, action] {
        if (self && action) action();
    });
    s.SetRealTime(realTime).SetTarget(this);
    if (!id.empty()) s.SetId(id);
}

// The parameters are taken by value because the coroutine resumes after the caller's arguments are
// gone. Unlike Delay, this wait has no tween id or target, so killing tweens does not stop it.
engine::Task TrainBehaviourCtrl::execute(float delay, std::function<void()> action) {
    co_await engine::WaitSeconds(delay);
    if (action) action();
}

// Makes one unit for each code in the string, then lines them up from beginPos, dis apart: with x
// 3000 and dis 50 they stand at 3000, 3050 and 3100.
void TrainBehaviourCtrl::CreateEnemys(engine::Vector3 beginPos, float dis, const std::string& enemyStr) {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, CreateEnemys, beginPos, dis, enemyStr);
    const std::vector<std::string> codes = StringExtensions::SplitCodes(enemyStr);
    if (codes.empty()) return;
    for (const std::string& code : codes) AddEnemy(code);
    if (!BattlefieldUnitsMgr::Exist()) return;
    int k = 0;
    for (BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(false)) {
        // Units are matched by code, not by identity, so one of the same code that was already
        // alive in this list is lined up and halted too.
        if (std::find(codes.begin(), codes.end(), unit->UnitCode()) == codes.end()) continue;
        unit->transform()->position({beginPos.x + k * dis, beginPos.y, beginPos.z});
        // They are held in place until something else releases them.
        unit->ForceStop(true);
        ++k;
    }
}

// Works in two phases. The first call that finds the HUD grid only collects the items and hides
// all but "M1", without reading its argument. Later calls reveal the listed codes and recentre the
// row. If the grid is missing or has no items, the dictionary stays empty and the next call
// collects again.
void TrainBehaviourCtrl::SetBuildItemVisible(const std::string& unitListStr) {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, SetBuildItemVisible, unitListStr);
    if (_buildItemDic.empty()) {
        const BattleUIPanel* hud = BattleUIPanel::Inst();
        if (!hud || !hud->buildItemsGrid) return;
        for (engine::Transform* child : hud->buildItemsGrid->transform()->children()) {
            if (!child->gameObject()->GetComponent<UIBuildItem>()) continue;
            _buildItemDic.emplace_back(child->gameObject()->name(), child);
            // "M1" is collected but stays visible and in place, so it counts as shown in the first
            // reveal.
            if (child->gameObject()->name() == "M1") continue;
            // The width serves as the step for both the row spacing and the drop below it. An item
            // without a widget uses the value of the one before.
            if (const auto* widget = child->gameObject()->GetComponent<engine::UIWidget>())
                buildItemHeight = static_cast<float>(widget->width());
            engine::Vector3 p = child->localPosition();
            p.y -= buildItemHeight;
            child->localPosition(p);
            child->gameObject()->SetActive(false);
        }
        return;
    }
    const std::vector<std::string> reveal = StringExtensions::SplitCodes(unitListStr);
    int shown = 0;
    for (const auto& [name, item] : _buildItemDic)
        if (item && item->gameObject()->activeSelf()) ++shown;
    // Room is reckoned for the items already visible plus those about to appear.
    const int n = shown + static_cast<int>(reveal.size());
    const float h = buildItemHeight;
    // Centres n slots around x = 0. For n = 3 and h = 100 they lie at -100, 0 and 100.
    auto slot = [n, h](int i) { return i * h - h * (n - 1) * 0.5f; };
    // The visible items move to the right-hand slots and leave the left ones to the newcomers:
    // with 1 shown and 2 revealed, the old item goes to slot 2 and the new ones take 0 and 1.
    int next = n - shown;
    for (const auto& [name, item] : _buildItemDic)
        if (item && item->gameObject()->activeSelf())
            engine::Tweens::LocalMoveX(item.get(), slot(next++), 0.3f);
    const engine::Ref<TrainBehaviourCtrl> self(this);
    // Waits as long as the sideways slide takes, so the new items rise into space that is already
    // clear.
    RealDelay(0.3f, [this, reveal, slot, h] {
        int j = 0;
        for (const std::string& code : reveal) {
            engine::Transform* item = BuildItem(code);
            // The slot is used up even when the code has no item, which leaves a gap but keeps the
            // others where they were planned.
            const float x = slot(j++);
            if (!item) continue;
            item->gameObject()->SetActive(true);
            item->localPosition({x, -h, 0});
            engine::Tweens::LocalMoveY(item, 0, 0.3f);
        }
    });
}

// Makes one enemy per call. After three have been made, the next repeating call cancels itself
// instead of making a fourth.
void TrainBehaviourCtrl::_aiMakeSoidler() {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, _aiMakeSoidler);
    if (MakeCount > 2 && IsInvoking(MakerCall)) {
        CancelInvoke(MakerCall);
        return;
    }
    static constexpr std::pair<const char*, float> rows[] = {{"E1", 0.6f}, {"E2", 0.0f}};
    for (const auto& [code, threshold] : rows) {
        // The rows are tried in order with a new draw each. A draw of 0.7 passes 0.6 and gives E1;
        // 0.3 fails and falls to E2, whose threshold of 0 accepts any draw. That is about 40% E1
        // and 60% E2.
        if (engine::Random::Value() < threshold) continue;
        AddEnemy(code);
        ++MakeCount;
        return;
    }
}

// Knows only the items SetBuildItemVisible has collected, so before that it finds nothing; HudItem
// searches the grid as well.
engine::Transform* TrainBehaviourCtrl::BuildItem(const std::string& code) const {
    for (const auto& [name, item] : _buildItemDic)
        if (name == code) return item.get();
    return nullptr;
}

// The item under the HUD's grid, also before the training has collected them.
engine::Transform* TrainBehaviourCtrl::HudItem(const std::string& code) const {
    if (engine::Transform* item = BuildItem(code)) return item;
    const BattleUIPanel* hud = BattleUIPanel::Inst();
    if (!hud || !hud->buildItemsGrid) return nullptr;
    for (engine::Transform* child : hud->buildItemsGrid->transform()->children())
        if (child->gameObject()->name() == code) return child;
    return nullptr;
}

engine::UICamera* TrainBehaviourCtrl::UiCamera() const {
    return uiViewCamera ? uiViewCamera.get() : engine::UICamera::First();
}

// Needs both cameras; without either the point comes back unconverted.
engine::Vector3 TrainBehaviourCtrl::FieldToUI(engine::Vector3 world) const {
    engine::Camera* camera = engine::Camera::main();
    engine::UICamera* ui = UiCamera();
    return camera && ui ? ui->WorldToUI(world, *camera) : world;
}

// --- the battle's events -------------------------------------------------------------------------

void TrainBehaviourCtrl::ModifyTowerHp(BaseBody* unit) {
    if (unit->ifA_()) return;
    float hp = 0;
    if (unit->UnitCode() == "C0") hp = kEnemyTowerHp;
    if (unit->UnitCode() == "C4") hp = kEnemySecTowerHp;
    if (hp <= 0) return;
    unit->initHealth_ = hp;
    unit->health_ = hp;
}

void TrainBehaviourCtrl::OnCreateUnit(BaseBody* unit) {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, OnCreateUnit, unit);
    if (!unit) return;
    ModifyTowerHp(unit);
    const std::string& code = unit->UnitCode();
    // Any code containing an M or an E counts as a soldier here. The list holds each code once,
    // however many units share it.
    if (!unit->ifA_() && code.find_first_of("ME") != std::string::npos &&
        std::find(_enemyList.begin(), _enemyList.end(), code) == _enemyList.end()) {
        _enemyList.push_back(code);
        MyDebug::Debug::Log("创建敌方士兵: " + code);
    }
    // The player's first E1 completes the deploy step. The reminder is killed and the finger
    // closed before the next step starts, so neither carries over into free fight; the Pause
    // button and the battle clock are released here too.
    if (_trainStep == TrainTourial::SlideLeft_07 && unit->ifA_() && code == Tap_Unit_01) {
        engine::Tweens::Kill(ID_ReTipCreateSoldier);
        Messenger<>::Broadcast(CloseHelperPage);
        SetClickable("Pause", true);
        if (FightTimeMgr* clock = FightTimeMgr::Inst()) clock->Timing();
        EnterNext(TrainTourial::FreeFight_08);
    }
}

// Keeps _enemyList up to date in every step, but only the kill step reacts: an empty list ends it,
// otherwise a fallen E1 or E2 brings the prompt for the next strike.
void TrainBehaviourCtrl::OnUnitDead(BaseBody* unit) {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, OnUnitDead, unit);
    if (!unit) return;
    const std::string code = unit->UnitCode();
    if (auto found = std::find(_enemyList.begin(), _enemyList.end(), code); found != _enemyList.end())
        _enemyList.erase(found);
    if (_trainStep != TrainTourial::TipKillEnemy_06) return;
    if (_enemyList.empty()) {
        Messenger<>::Broadcast(CloseHelperPage);
        // An earlier death may have queued the next-strike tips less than a second ago; they must
        // not appear once no target is left.
        engine::Tweens::Kill(ID_Tip_3_2);
        RealDelay(1.5f, [this] {
            Hint("Guide_4", 2);
            BlockCamera(false);
            EnterNext(TrainTourial::SlideLeft_07);
        });
    } else if (code == "E1" || code == "E2") {
        // Both tips share an id, so one Kill drops the hint and the finger animation together.
        RealDelay(
            0.5f, [] { Hint("Guide_3_3", 2); }, ID_Tip_3_2);
        RealDelay(
            0.8f, [this] { _beginAnimate_TipFireMissle(); }, ID_Tip_3_2);
    }
}

// Firing M1 is what the reminder asks for, so its pending repeat is dropped.
void TrainBehaviourCtrl::OnFiredSuperWeapon(std::string code) {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, OnFiredSuperWeapon, code);
    if (_trainStep == TrainTourial::TipKillEnemy_06 && code == "M1") engine::Tweens::Kill(ID_ReTipFireMissle);
}

// When the explosion carries no unit, or one that still has health, the firing prompt starts over.
// A kill is left to OnUnitDead.
void TrainBehaviourCtrl::OnM1Explosion(BaseBody* unit) {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, OnM1Explosion, unit);
    if (_trainStep != TrainTourial::TipKillEnemy_06) return;
    if (!unit || unit->health_ > 0) _beginAnimate_TipFireMissle();
}

// Stops the enemy maker for either outcome; the result itself is not looked at.
void TrainBehaviourCtrl::OnGameOver(BattleResult result) {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, OnGameOver, result);
    if (IsInvoking(MakerCall)) CancelInvoke(MakerCall);
}

// Drags mean something in three steps only and are ignored in the rest.
void TrainBehaviourCtrl::OnDragEvt(engine::DragGesture* gesture) {
    switch (_trainStep) {
        case TrainTourial::TipSlideScene_05:
            DragInSlideScene(gesture);
            break;
        case TrainTourial::TipKillEnemy_06:
            DragInKillEnemy(gesture);
            break;
        case TrainTourial::SlideLeft_07:
            DragInSlideLeft(gesture);
            break;
        default:
            break;
    }
}

// Counts hits during the talk step and lets one soldier die at every fifth. hitCount starts at 1,
// so the deaths fall on hits 5, 10 and 15, and with three soldiers the fifteenth ends the step.
void TrainBehaviourCtrl::OnTriggerEnter2D(engine::Collider2D*) {
    if (_trainStep != TrainTourial::SoldierTalk_02) return;
    const int k = hitCount++;
    if (k % kHitsPerSoldier == 0 && index < static_cast<int>(soldierList.size())) {
        const engine::Ref<TrainSolider> soldier = soldierList[index++];
        // The index has already moved on, so a soldier destroyed by other means still uses up its
        // turn and cannot block the step.
        if (soldier) soldier->Die();
    }
    if (index < static_cast<int>(soldierList.size())) return;
    soldierList.clear();
    // The trigger zones go before the next step begins, as nothing more is to be counted.
    for (engine::BoxCollider2D* zone : gameObject()->GetComponents<engine::BoxCollider2D>())
        engine::World::Destroy(zone);
    EnterNext(TrainTourial::EnemyView_03);
}

}  // namespace Hud
