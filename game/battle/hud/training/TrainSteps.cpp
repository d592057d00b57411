// The training's step script: what each step shows and what moves it on.
#include <string>

#include "engine/gui/Gestures.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIRoot.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/battle/hud/camera/TouchScript.h"
#include "game/battle/hud/panel/BattleUIPanel.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/battle/hud/panel/UIBuildItem.h"
#include "game/battle/hud/training/TrainBehaviourCtrl.h"
#include "game/battle/hud/training/TrainSolider.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/So.h"
#include "game/core/time/TimeEx.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/pages/PageData.h"

namespace Hud {

namespace {
constexpr const char* kUpdateDragBoundary = "MSG_UpdateDragBoundary";
constexpr const char* kUpdateDragingStatus = "MSG_UpdateDragingStatus";
// Start times in seconds, one per soldier. They lie 3 s apart, the same as kTalkSustain, so each
// line's slot ends where the next begins: 1 to 4, 4 to 7, 7 to 10.
constexpr float kTalkDelays[] = {1, 4, 7};
constexpr float kTalkSustain = 3;
constexpr float kTrainingEnergy = 100;
constexpr float kBottomUIDrop = 320;
constexpr float kZoomedOutSize = 540;
constexpr float kMakerPeriod = 15;

// Returns the first living unit of the side whose code is listed, in the manager's order and not
// the order of the codes: with {"E1", "E2"}, an E2 that comes earlier in the manager's list wins
// over an E1. The result is null without a units manager or a match, so callers test it.
BaseBody* FirstAlive(bool ifA, std::initializer_list<const char*> codes) {
    if (!BattlefieldUnitsMgr::Exist()) return nullptr;
    for (BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(ifA))
        for (const char* code : codes)
            if (unit->UnitCode() == code) return unit;
    return nullptr;
}

void PlaySound(const char* id, engine::Vector3 at) {
    if (So* so = So::und()) so->PlayClipByID(id, at);
}

// Creates a free-standing sprite object in the current world, with no parent set. The step that
// asks for one also has to destroy it, through a Ref in its timers.
engine::SceneObject* MakePicture(const char* name, const engine::SpriteRef& sprite, engine::Vector3 at) {
    engine::SceneObject* o = engine::World::Current().CreateObject(name);
    o->transform()->position(at);
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->sprite(sprite);
    r->sortingLayerName("Effects");
    return o;
}

// The HUD's aiming panel, which the finger carries in a drag hint.
engine::Ref<engine::Transform> AimPanel() {
    const BattleUIPanel* hud = BattleUIPanel::Inst();
    return hud ? hud->aimPanel : engine::Ref<engine::Transform>();
}

// Climbs from the camera's parent to the nearest ancestor with a UIRoot and returns that object's
// local scale. Without a camera or such an ancestor the scale is 1, which leaves offsets
// unchanged.
engine::Vector3 UIRootScale(engine::UICamera* camera) {
    for (engine::Transform* t = camera ? camera->transform()->parent() : nullptr; t; t = t->parent())
        if (t->gameObject()->GetComponent<engine::UIRoot>()) return t->localScale();
    return {1, 1, 1};
}
}  // namespace

// Starts one step. The step methods set up timers, tweens and camera moves and then return, so
// most of a step's work happens after this call is over. A value with no case does nothing.
void TrainBehaviourCtrl::RunStep(TrainTourial step) {
    switch (step) {
        case TrainTourial::FirstEnterCameraSide_01:
            return Step_FirstEnterCameraSide();
        case TrainTourial::SoldierTalk_02:
            return Step_SoldierTalk();
        case TrainTourial::EnemyView_03:
            return Step_EnemyView();
        case TrainTourial::PlayerView_04:
            return Step_PlayerView();
        case TrainTourial::TipSlideScene_05:
            return Step_TipSlideScene();
        case TrainTourial::TipKillEnemy_06:
            return Step_TipKillEnemy();
        case TrainTourial::SlideLeft_07:
            return Step_SlideLeft();
        case TrainTourial::FreeFight_08:
            return Step_FreeFight();
    }
}

// Keeps the camera blocked through two hints at 1.5 s and 6.5 s. The move to the soldiers starts
// at 9 s, and its callback enters the talk.
void TrainBehaviourCtrl::Step_FirstEnterCameraSide() {
    Messenger<>::Broadcast(kUpdateDragBoundary);
    BlockCamera(true);
    GameDelay(1.5f, [] { Hint("Guide_Msg_1", 3); });
    GameDelay(6.5f, [] { Hint("Guide_Msg_2", 3); });
    RealDelay(9,
              [this] { CameraMove(soldierPosX, 2.5f, [this] { EnterNext(TrainTourial::SoldierTalk_02); }); });
}

// The index picks both the text and the delay: soldier 0 says Guide_Talk_1 after 1 s, soldier 2
// says Guide_Talk_3 after 7 s. A soldier who is gone leaves his slot silent without shifting the
// others, and those past the third get no line. This method does not enter the next step itself.
void TrainBehaviourCtrl::Step_SoldierTalk() {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, Step_SoldierTalk);
    const size_t cues = std::size(kTalkDelays);
    for (size_t i = 0; i < soldierList.size() && i < cues; ++i) {
        const engine::Ref<TrainSolider> soldier = soldierList[i];
        if (!soldier) continue;
        soldier->content(LanguageManager::Text("Guide_Talk_" + std::to_string(i + 1)));
        // The handle is copied into the timer and tested again there, because the soldier can
        // disappear during the wait of up to 7 s.
        RealDelay(kTalkDelays[i], [soldier] {
            if (soldier) soldier->Talk(kTalkSustain);
        });
    }
}

void TrainBehaviourCtrl::Step_EnemyView() {
    const BaseBody* tower = FirstAlive(false, {"C0"});
    // Without a living enemy C0 the picture falls back to (0, 120, 0). The point is kept in a
    // member because the delayed callbacks read it, and Step_PlayerView uses it again for its own
    // sound.
    targetPos = (tower ? tower->transform()->position() : engine::Vector3{}) + engine::Vector3{0, 120, 0};
    const engine::Ref<engine::SceneObject> smile(MakePicture("smile", spriteSmile, targetPos));
    RealDelay(2, [this, smile] {
        CameraMove(enemyPosX(), 3, [this, smile] {
            PlaySound("Train_Enemy", targetPos);
            if (smile) {
                engine::Transform* t = smile->transform();
                const float y = t->position().y;
                engine::Sequence bob = engine::Tweens::NewSequence();
                // Both heights are absolute, built from the y read once above, so the loops do not
                // drift. A loop lasts 0.4 s and ten would take 4 s, but the timer below removes
                // the picture after 2 s, about five loops in.
                bob.Append(engine::Tweens::MoveY(t, y + 5, 0.2f)).Append(engine::Tweens::MoveY(t, y, 0.2f));
                bob.SetLoops(10).SetTarget(smile.get());
            }
            RealDelay(2, [this, smile] {
                EnterNext(TrainTourial::PlayerView_04);
                if (smile) engine::World::Destroy(smile.get());
            });
        });
    });
}

// Chained waits, each started by the one before: 1 s, the camera move home, a hint 1 s after that,
// the angry picture at 7 s, and its removal with the next step 4 s later.
void TrainBehaviourCtrl::Step_PlayerView() {
    RealDelay(1, [this] {
        CameraMove(initPosX(), 3, [this] {
            GameDelay(1, [] { Hint("Guide_Msg_3", 4); });
            GameDelay(7, [this] {
                _createAngry();
                PlaySound("Train_Our", targetPos);
                // A local handle goes into the timer, so it removes this very picture even if
                // angry_ is set to another one meanwhile.
                const engine::Ref<engine::SceneObject> angry = angry_;
                if (angry) {
                    engine::Transform* t = angry->transform();
                    engine::Sequence pulse = engine::Tweens::NewSequence();
                    // One loop is 0.18 + 0.1 + 0.1 = 0.38 s, so eight take about 3 s and finish
                    // before the 4 s timer destroys the picture.
                    pulse.AppendInterval(0.18f)
                        .Append(engine::Tweens::Scale(t, {1.5f, 1.5f, 1}, 0.1f))
                        .Append(engine::Tweens::Scale(t, {1, 1, 1}, 0.1f));
                    pulse.SetLoops(8).SetTarget(angry.get());
                }
                GameDelay(4, [this, angry] {
                    if (angry) engine::World::Destroy(angry.get());
                    EnterNext(TrainTourial::TipSlideScene_05);
                });
            });
        });
    });
}

// Hands its result over through angry_ and not as a return value; Step_PlayerView reads the member
// right after the call. With no living C0 on the player's side the offset is taken from the
// origin.
void TrainBehaviourCtrl::_createAngry() {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, _createAngry);
    const BaseBody* tower = FirstAlive(true, {"C0"});
    const engine::Vector3 at =
        (tower ? tower->transform()->position() : engine::Vector3{}) + engine::Vector3{-20, 80, 0};
    angry_ = MakePicture("angry", spriteAngle, at);
}

// Zoom and sideways move start together after 1 s and last 2.5 s. The drag hint follows at 6 s,
// which leaves time for the view to settle at about 3.5 s before the drag boundary is updated.
void TrainBehaviourCtrl::Step_TipSlideScene() {
    Hint("Guide_Msg_4", 4);
    GameDelay(1, [this] {
        if (engine::Camera* camera = engine::Camera::main()) {
            const engine::Ref<engine::Camera> cam(camera);
            // Getter and setter both test the handle, since the camera may go while the tween
            // runs. The getter then reports the target size, so there is nothing left to animate.
            engine::Tweens::To([cam] { return cam ? cam->orthographicSize() : kZoomedOutSize; },
                               [cam](float size) {
                                   if (cam) cam->orthographicSize(size);
                               },
                               kZoomedOutSize, 2.5f)
                .SetTarget(camera);
        }
        if (cameraParent) engine::Tweens::MoveX(cameraParent.get(), initPosX() + 300, 2.5f);
    });
    RealDelay(6, [this] {
        Hint("Guide_1", 2);
        Messenger<>::Broadcast(kUpdateDragBoundary);
        // The offsets are in the UI root's own units and must be scaled to become positions: at a
        // root scale of 0.01, 205 becomes 2.05. The shown finger moves from right to left at one
        // height.
        const engine::Vector3 s = UIRootScale(UiCamera());
        ShowHelper(PageData::Hash("action", std::string("drag"), "durationTap", 0.4f, "durationMove", 1.2f,
                                  "beginPos", engine::Vector3{205 * s.x, 100 * s.y, 0}, "endPos",
                                  engine::Vector3{-205 * s.x, 100 * s.y, 0}, "arrowVisible", true));
        // Set only once the hint is up, so DragInSlideScene ignores drags made during the zoom.
        isCanSlideScene = true;
        ExplosionManager::ReCalcVisibleArea();
    });
}

// Accepts one drag only. isPlayerSlideScene stays set after the first, so further drags cannot
// schedule the hints and the next step a second time.
void TrainBehaviourCtrl::DragInSlideScene(engine::DragGesture* gesture) {
    if (gesture->phase != engine::GesturePhase::Started || !isCanSlideScene || isPlayerSlideScene) return;
    isPlayerSlideScene = true;
    BlockCamera(false);
    TimeEx::ResumeTime();
    // Stays announced as true until Step_TipKillEnemy broadcasts false at its start.
    Messenger<bool>::Broadcast(kUpdateDragingStatus, true);
    RealDelay(1.8f, [] { Hint("Guide_2", 2); });
    RealDelay(2, [] { Messenger<>::Broadcast(CloseHelperPage); });
    RealDelay(5, [this] { EnterNext(TrainTourial::TipKillEnemy_06); });
}

// The enemies are created before the camera sets off, so they already stand in their row when it
// gets there. The build items and the bottom bar are prepared in the move's callback.
void TrainBehaviourCtrl::Step_TipKillEnemy() {
    Messenger<bool>::Broadcast(kUpdateDragingStatus, false);
    const engine::Vector3 row = enemyPos ? enemyPos->position() : engine::Vector3{enemyPosX(), 0, 0};
    CreateEnemys(row, 200, "E1,E2");
    Hint("Guide_3_1", 2);
    BlockCamera(true);
    CameraMove(row.x, 1.5f, [this] {
        SetBuildItemVisible("M1");
        BattleUIPanel* hud = BattleUIPanel::Inst();
        if (hud && hud->bottomUI) {
            // The bar is lowered before the panel is activated; the other way round it could show
            // at its resting place first. The tween below then raises it to local y 0.
            engine::Vector3 p = hud->bottomUI->localPosition();
            hud->bottomUI->localPosition({p.x, p.y - kBottomUIDrop, p.z});
        }
        if (hud) hud->gameObject()->SetActive(true);
        if (BattlefieldPowerMgr::Exist()) BattlefieldPowerMgr::inst()->AddPower(kTrainingEnergy);
        // Sent after the energy is added, so listeners that read the amount get the new one.
        Messenger<>::Broadcast(BattleEvents::PowerModified);
        // Firing stays off until DragInKillEnemy sees a drag begin on M1 and broadcasts true.
        Messenger<bool>::Broadcast(HudEvents::OnUpdateFireEnable, false);
        // Runs when the bar has come to rest, or at once if there is no bar. The hint starts at
        // M1's current position, so showing it during the slide would point at a place M1 is about
        // to leave.
        auto arrived = [this] {
            _beginAnimate_TipFireMissle();
            isCanFirMissle_06 = true;
            Hint("Guide_3_2", 2);
        };
        if (hud && hud->bottomUI)
            engine::Tweens::LocalMoveY(hud->bottomUI.get(), 0, 0.8f).OnComplete(arrived);
        else
            arrived();
    });
}

// Start and end of a drag are tied together by isDragM1: only a drag that began on M1 has its end
// handled, and each such end brings the hint back.
void TrainBehaviourCtrl::DragInKillEnemy(engine::DragGesture* gesture) {
    if (gesture->phase == engine::GesturePhase::Started && isCanFirMissle_06) {
        engine::UICamera* ui = UiCamera();
        // Colliders are tested in UI coordinates, so the finger's screen point is converted first.
        // Without a UI camera the raw screen point is used.
        const engine::Vector3 at = ui ? ui->ScreenToUI(gesture->position)
                                      : engine::Vector3{gesture->position.x, gesture->position.y, 0};
        UIBuildItem* m1 = nullptr;
        // Disabled and inactive colliders are skipped, and the object must both carry a
        // UIBuildItem and be named M1. The scan does not stop at a match, so the last one counts.
        for (engine::UICollider* c : engine::World::Current().FindObjectsOfType<engine::UICollider>()) {
            if (!c->enabled() || !c->gameObject()->activeInHierarchy() || !c->Contains(at)) continue;
            if (auto* item = c->gameObject()->GetComponent<UIBuildItem>();
                item && c->gameObject()->name() == "M1")
                m1 = item;
        }
        MyDebug::Debug::Log("m1Item=" + (m1 ? m1->gameObject()->name() : std::string()));
        // A drag begun elsewhere leaves the hint open and firing unchanged.
        if (!m1) return;
        isDragM1 = true;
        Messenger<>::Broadcast(CloseHelperPage);
        Messenger<bool>::Broadcast(HudEvents::OnUpdateFireEnable, true);
    } else if (gesture->phase == engine::GesturePhase::Ended && isDragM1) {
        BlockCamera(true);
        isDragM1 = false;
        // If no E1 or E2 is alive after the half second, _beginAnimate_TipFireMissle finds no
        // target and shows nothing.
        RealDelay(
            0.5f, [this] { _beginAnimate_TipFireMissle(); }, ID_ReTipFireMissle);
    }
}

void TrainBehaviourCtrl::_beginAnimate_TipFireMissle() {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, _beginAnimate_TipFireMissle);
    const BaseBody* enemy = FirstAlive(false, {"E1", "E2"});
    engine::Transform* m1 = HudItem("M1");
    if (!enemy || !m1) return;
    // Looked up afresh on each call, so a repeated hint follows a target that has moved or been
    // replaced. The end point takes M1's z, which keeps the finger's path at one depth.
    const engine::Vector3 u = FieldToUI(enemy->transform()->position());
    const engine::Vector3 m = m1->position();
    ShowHelper(PageData::Hash("action", std::string("drag"), "durationTap", 0.3f, "durationMove", 0.8f,
                              "beginPos", m, "endPos", engine::Vector3{u.x, u.y, m.z}, "aimVisible", true,
                              "obj", AimPanel()));
}

// From start to hint takes about 6.2 s: 2 s of waiting, the 2 s camera move, 1 s until the soldier
// items appear and 1.2 s until the camera is freed.
void TrainBehaviourCtrl::Step_SlideLeft() {
    RealDelay(2, [this] {
        Hint("Guide_5", 2);
        BlockCamera(true);
        CameraMove(initPosX(), 2, [this] {
            RealDelay(1, [this] {
                SetBuildItemVisible("E1,E2");
                RealDelay(1.2f, [this] {
                    BlockCamera(false);
                    Hint("Guide_6", 2);
                    // The step may have changed during the waits, and the hint belongs to this
                    // step only.
                    if (_trainStep == TrainTourial::SlideLeft_07) _beginAnimate_TipCreateSoldier();
                });
            });
        });
    });
}

void TrainBehaviourCtrl::DragInSlideLeft(engine::DragGesture* gesture) {
    // Below scheme 3 the hint asks for a tap, so drags are left alone. The limit has to match the
    // one in _beginAnimate_TipCreateSoldier.
    if (UIBuildItem::BUILD_SCHEME() < 3) return;
    if (gesture->phase == engine::GesturePhase::Started)
        Messenger<>::Broadcast(CloseHelperPage);
    else if (gesture->phase == engine::GesturePhase::Ended)
        RealDelay(
            0.5f, [this] { _beginAnimate_TipCreateSoldier(); }, ID_ReTipCreateSoldier);
}

void TrainBehaviourCtrl::_beginAnimate_TipCreateSoldier() {
    SKIRMISH_PATCHABLE(TrainBehaviourCtrl, _beginAnimate_TipCreateSoldier);
    engine::Transform* e1 = HudItem(Tap_Unit_01);
    if (!e1) return;
    const engine::Vector3 e = e1->position();
    if (UIBuildItem::BUILD_SCHEME() < 3) {
        ShowHelper(PageData::Hash("action", std::string("tap"), "durationTap", 0.4f, "tapPos", e));
        return;
    }
    engine::Camera* camera = engine::Camera::main();
    engine::UICamera* ui = UiCamera();
    // Stays at the item itself if either camera is missing, so the hint then starts and ends on
    // the same point.
    engine::Vector3 g = e;
    if (camera && ui) {
        // Carries the item's position from UI to screen to world, takes the ground at that x and
        // converts it back. The finger therefore ends on the terrain that lies at the item's own
        // screen column.
        const engine::Vector2 screen = ui->UIToScreen(e);
        const float x = camera->ScreenToWorldPoint({screen.x, screen.y, 0}).x;
        g = FieldToUI(BaseBodyMaker::inst().GetTerrainSurface(x));
    }
    ShowHelper(PageData::Hash("action", std::string("drag"), "durationTap", 0.3f, "durationMove", 0.8f,
                              "beginPos", e, "endPos", engine::Vector3{g.x, g.y, e.z}, "aimVisible", true,
                              "obj", AimPanel()));
}

// InvokeRepeating waits a full period before its first call, so the direct call covers the start:
// soldiers are made at 0, 15, 30 s and so on. The stage counts as complete on entering the free
// fight, whatever its outcome.
void TrainBehaviourCtrl::Step_FreeFight() {
    if (TouchScript* camera = TouchScript::Instance()) camera->ReleaseBlockStatus();
    _aiMakeSoidler();
    InvokeRepeating(MakerCall, kMakerPeriod, kMakerPeriod, [this] { _aiMakeSoidler(); });
    TSRecordMgr::inst().SetStageComplete(ToturialStage::TS_InGame_00);
}

}  // namespace Hud
