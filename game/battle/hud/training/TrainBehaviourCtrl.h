#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/resources/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/port/BattleResult.h"

class BaseBody;
class PageData;
namespace engine {
class BoxCollider2D;
class Collider2D;
class SceneObject;
class Transform;
class UICamera;
class UICollider;
struct DragGesture;
}  // namespace engine

namespace Hud {

class TrainSolider;

// The training battle's steps, in the order they come.
enum class TrainTourial {
    FirstEnterCameraSide_01 = 0,
    SoldierTalk_02 = 1,
    EnemyView_03 = 2,
    PlayerView_04 = 3,
    TipSlideScene_05 = 4,
    TipKillEnemy_06 = 5,
    SlideLeft_07 = 6,
    FreeFight_08 = 7,
};

// The scripted training battle, in place of the enemy's wave controller: it walks the player through
// the steps (camera tours, talking soldiers, the camera drag, the M1 strike, the first deploy, free
// fight), makes the enemy's few soldiers, gives the enemy towers their training health, reveals the
// HUD piece by piece, blocks and frees the camera and the HUD's buttons, and turns the battle's end
// into the training's own ending. One registered instance per World. Patchable.
class TrainBehaviourCtrl : public engine::Behaviour {
    SK_COMPONENT(TrainBehaviourCtrl, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS_NAMED(TrainBehaviourCtrl, "TrainBehaviourCtrl");

    static constexpr const char* Tap_Unit_01 = "E1";
    static constexpr float kInitPosXFallback = 1653;
    static constexpr float kEnemyPosXFallback = 4139;
    static constexpr const char* HelperPageName = "HelperPage";
    static constexpr const char* CloseHelperPage = "MSG_CloseHelperPage";
    static constexpr const char* ID_ReTipFireMissle = "ID_ReTipFireMissle";
    static constexpr const char* ID_ReTipCreateSoldier = "ID_ReTipCreateSoldier";
    static constexpr const char* ID_Tip_3_2 = "ID_Tip_3_2";
    static constexpr const char* MakerCall = "_aiMakeSoidler";

    // Set in the scene.
    engine::Ref<engine::Transform> enemyPos;
    engine::Ref<engine::Transform> layerRoot;
    engine::Ref<engine::UICamera> uiViewCamera;
    engine::SpriteRef spriteSmile;
    engine::SpriteRef spriteAngle;

    // Run-time state.
    TrainTourial _trainStep = TrainTourial::FirstEnterCameraSide_01;
    float soldierPosX = 2510;
    std::map<std::string, engine::Ref<engine::UICollider>> _boxMaskDic;
    engine::Ref<engine::Transform> cameraParent;
    // Empty once every talking soldier has died.
    std::vector<engine::Ref<TrainSolider>> soldierList;
    std::vector<std::string> _enemyList;
    int hitCount = 1;
    int index = 0;
    bool isPlayerSlideScene = false;
    bool isCanSlideScene = false;
    bool isCanFirMissle_06 = false;
    bool isDragM1 = false;
    // In the grid's order (the object names are unit codes).
    std::vector<std::pair<std::string, engine::Ref<engine::Transform>>> _buildItemDic;
    float buildItemHeight = 0;
    int MakeCount = 0;
    // Where step EnemyView_03 aims; the origin in every other step.
    engine::Vector3 targetPos{};

    // The registered instance, or null.
    static TrainBehaviourCtrl* Inst();
    static TrainTourial trainStep();
    static void trainStep(TrainTourial step);
    static void EnterNextStep(TrainTourial step);
    static void SetClickable(const std::string& unitName, bool isClick);
    // After `delay` seconds of real time; the sequence goes with the registered controller.
    static void DelayExecute(float delay, std::function<void()> action);
    static void DisplayMsg(const std::string& msg, float sustain, float fadein, float fadeout);
    static void TrainOver(BattleResult result, float popResultPageDelay);
    // A hint of the training: the key's text with the training's fades of 0.5 s.
    static void Hint(const std::string& key, float sustain);
    static void BlockCamera(bool block);

    void EnterNext(TrainTourial step);
    float initPosX() const;
    float enemyPosX() const;
    void CameraMove(float targetX, float time, std::function<void()> callback);
    void CreateEnemys(engine::Vector3 beginPos, float dis, const std::string& enemyStr);
    void SetBuildItemVisible(const std::string& unitListStr);
    void _aiMakeSoidler();
    engine::Task execute(float delay, std::function<void()> action);

    void OnFiredSuperWeapon(std::string code);
    void OnCreateUnit(BaseBody* unit);
    void OnUnitDead(BaseBody* unit);
    void OnM1Explosion(BaseBody* unit);
    void OnGameOver(BattleResult result);
    void OnDragEvt(engine::DragGesture* gesture);
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    // The step script's own parts.
    void Step_SoldierTalk();
    void _createAngry();
    void _beginAnimate_TipFireMissle();
    void _beginAnimate_TipCreateSoldier();

    // The same delay on game time, going with this controller.
    void GameDelay(float delay, std::function<void()> action, const std::string& id = {});
    // A real-time delay going with this controller, under a tween id when given.
    void RealDelay(float delay, std::function<void()> action, const std::string& id = {});
    // The finger hint page by name; a missing template is only logged.
    static void ShowHelper(std::shared_ptr<PageData> options);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Init();
    void Delay(float delay, std::function<void()> action, const std::string& id, bool realTime);
    void ModifyTowerHp(BaseBody* unit);
    void RunStep(TrainTourial step);
    void Step_FirstEnterCameraSide();
    void Step_EnemyView();
    void Step_PlayerView();
    void Step_TipSlideScene();
    void Step_TipKillEnemy();
    void Step_SlideLeft();
    void Step_FreeFight();
    void DragInSlideScene(engine::DragGesture* gesture);
    void DragInKillEnemy(engine::DragGesture* gesture);
    void DragInSlideLeft(engine::DragGesture* gesture);
    engine::Transform* BuildItem(const std::string& code) const;
    engine::Transform* HudItem(const std::string& code) const;
    // A battlefield point in the UI camera's world.
    engine::Vector3 FieldToUI(engine::Vector3 world) const;
    engine::UICamera* UiCamera() const;

    static inline engine::PerWorld<engine::Ref<TrainBehaviourCtrl>> inst_;
    bool started_ = false;
    engine::Ref<engine::SceneObject> angry_;
    int lastEntered_ = -1;
};

}  // namespace Hud

template <>
struct engine::EnumNames<Hud::TrainTourial> {
    static constexpr std::pair<Hud::TrainTourial, const char*> values[] = {
        {Hud::TrainTourial::FirstEnterCameraSide_01, "FirstEnterCameraSide_01"},
        {Hud::TrainTourial::SoldierTalk_02, "SoldierTalk_02"},
        {Hud::TrainTourial::EnemyView_03, "EnemyView_03"},
        {Hud::TrainTourial::PlayerView_04, "PlayerView_04"},
        {Hud::TrainTourial::TipSlideScene_05, "TipSlideScene_05"},
        {Hud::TrainTourial::TipKillEnemy_06, "TipKillEnemy_06"},
        {Hud::TrainTourial::SlideLeft_07, "SlideLeft_07"},
        {Hud::TrainTourial::FreeFight_08, "FreeFight_08"},
    };
};
