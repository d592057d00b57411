#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/gui/Gestures.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"

class BaseBody;
namespace engine {
class SceneObject;
class SpriteRenderer;
class Transform;
class UIGrid;
class UILabel;
class UIProgressBar;
}  // namespace engine

namespace Hud {
class UIBuildItem;
}

// The battle HUD: the bar of build items along the bottom, the energy bar and number, the top labels
// (mode, level or stage, clock, wave, score), the pause button, the aim panel that follows a deploy
// drag and the forts' placement marks. It owns drag-to-deploy: a drag that starts on an affordable
// item and ends on the field above the bar deploys there, after live checks of the building grid
// (forts), the distance to the enemy main tower (airborne drops) and the flag area (the rest).
// Listens to its events and gestures only while enabled. Patchable.
class BattleUIPanel : public engine::Behaviour {
    SK_COMPONENT(BattleUIPanel, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS(BattleUIPanel);
    static constexpr float Warn30SecSustain = 1.8f;
    static constexpr float WarnEndSustain = 1.55f;

    engine::TemplateRef buildItemTemplate;
    engine::Ref<engine::UIGrid> buildItemsGrid;
    engine::Ref<engine::UILabel> label_energy;
    engine::Ref<engine::Transform> aimPanel;
    engine::Ref<engine::UILabel> aimTip;
    engine::Ref<engine::Transform> bottomUI;
    engine::Ref<engine::UILabel> modelLablel;
    engine::Ref<engine::UILabel> infoLabel;
    engine::Ref<engine::UILabel> infoDescLabel;
    engine::Ref<engine::UIProgressBar> energyBar;
    engine::Ref<engine::Transform> dragBottomLimit;
    engine::Ref<engine::UILabel> label_timeHint;
    engine::Ref<engine::UILabel> label_timeVal;
    engine::Ref<engine::UILabel> label_wave;
    engine::Ref<engine::UILabel> label_kills;
    engine::Ref<engine::UILabel> label_scoreTitle;
    engine::Ref<engine::UILabel> label_score;
    // The clock's plate, shown with the first clock value (battles without a clock keep it hidden).
    engine::Ref<engine::SceneObject> clockPlate;

    std::string warnBuildingHint;
    std::string warnAirborneHint;
    std::function<void()> refeshPlayTimeDelegate;
    std::function<void()> refeshKillsDelegate;
    int lastShowTime = 0;
    bool showed30SecLeft = false;
    bool warnedGameEndIn = false;
    bool isDragging = false;
    engine::Ref<Hud::UIBuildItem> draggingItem;
    int fortNeedCeilNum = 0;
    engine::Ref<engine::SpriteRenderer> activeBuildFortMark;
    std::map<std::string, engine::Ref<engine::SpriteRenderer>> buildMarkDic;
    bool isDraggingAirborne = false;
    engine::Ref<engine::Transform> enemyMainTowerTrans;
    bool isCanFireweapon = true;
    bool _ScreenBlockStatus = false;

    // The live HUD, or null.
    static BattleUIPanel* Inst();
    // The top edge of the item bar on the screen, taken on the HUD's first frame: drops below it
    // cancel, taps below it are left to the items (the battle camera reads it too).
    static engine::Vector3 LimitDragPosOnScreen();
    static bool isDraggingFort();

    void UpdateShowTime(float time);
    void UpdateWave(int wave);
    void UpdateScore(int playerScore, int enemyScore);
    void WarningTime30Sec();
    void WarningGameEndsIn();
    void OnTapPause();
    void SyncScreenBlockStatus();
    void BottomUIVisible(bool visible);
    void SetAimVisiblity(bool isVisible);
    engine::SpriteRenderer* GetBuildFortMark(const std::string& code);
    void SetBuildMarkColor(bool visible, engine::Color color, engine::Vector3 position);
    // The build item under a screen point, or null (fewer than two UI colliders there finds none).
    Hud::UIBuildItem* SeachUIItemAt(engine::Vector2 gesturePosition);
    bool UpdateAirborneLimitWarn(engine::Vector3 gesturePosition);
    void OnDragEvt(engine::DragGesture* gesture);
    void OnTapEvt(engine::TapGesture* gesture);
    void OnPowerModified();
    void OnUpdateFireEnable(bool enable);
    void OnUnitBeKilled(BaseBody* unit);
    void OnPlayGameTimeUpdate(float gameTime);
    void OnRefeshPlayTime() {}
    void OnRefeshKills();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void InstallLinks();
    void CreateBuildItems();
    void AddItems(const std::vector<std::string>& codes);
    void InitModeLabels();
    void DragStarted(engine::DragGesture* gesture);
    void DragUpdated(engine::DragGesture* gesture);
    void DragEnded(engine::DragGesture* gesture);
    void RestoreCameraBlock();
};
