#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"

class BaseBody;
namespace engine {
class UIProgressBar;
class UISprite;
}  // namespace engine

// What the minimap reads of the battle camera: the field's extent, how much of it the camera
// shows and where the camera stands between its two limits (0 at the left, 1 at the right).
struct MinimapCameraView {
    float fieldLeft = 0, fieldRight = 0;
    float viewWidth = 0;
    float progress = 0;

    float TotalViewWorldWidth() const { return fieldRight - fieldLeft; }
    // (x - field left edge) / field width.
    float CaclPosOffsetProgress(float x) const;
};

// One indicator of the pool.
class MinimapIndicateItem {
public:
    engine::Ref<engine::SceneObject> obj;
    engine::Ref<engine::UISprite> sprite;
    int indicateType = 0;
    bool isAvailable = true;

    void SetColor(engine::Color color);
    void Display(bool show);
};

// The strip that shows the whole battlefield: a frame for what the camera shows, one indicator
// per camp and living unit (refreshed every 2 s) and both main towers' health bars. Reads only.
class UIMinimap : public engine::Behaviour {
    SK_COMPONENT(UIMinimap, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS(UIMinimap);

    enum class IndicateType { C1 = 0, C2C3 = 1, C4 = 2, Soldier = 3, Other = 4 };
    struct PosInfo {
        float offset = 0;
        int unitType = 0;
        int direction = 0;
    };
    static constexpr float RefreshPeriod = 2;
    static constexpr float HiddenY = -1000;

    static const engine::Color Color_Blue;
    static const engine::Color Color_Gray;
    static const engine::Color Color_Red;

    // The battle camera's view; until one is installed, the main camera over the two teams, framed
    // as the battle camera frames it. Empty while there is no camera to read.
    static engine::PerWorld<std::function<std::optional<MinimapCameraView>()>> cameraView;
    static std::optional<MinimapCameraView> CameraView();

    engine::Ref<engine::Transform> frameTrans;
    engine::Ref<engine::Transform> leftEdgeTrans, rigtEdgeTrans;
    engine::Ref<engine::UIProgressBar> towerBarA, towerBarB;
    float frameLimitLeft = 0, framgeLimitRight = 0;
    std::vector<MinimapIndicateItem> indicateItems;
    float leftEdgeLocalPosX = 0, rightEdgeLocalPosX = 0;
    bool isStarted = false;
    engine::Ref<engine::SceneObject> indicate_C1, indicate_C2C3, indicate_Soldier, indicate_Other;
    std::deque<engine::Ref<BaseBody>> cacheMainTower;

    // The indicator and its height for one of the minimap's unit codes.
    static IndicateType IndicatorOf(int unitType);
    static float HeightOf(int unitType);
    static engine::Color ColorOf(int direction);

    void RefreshMiniMap();
    void CollectBasecamp(std::vector<PosInfo>& list);
    void CollectAliveUnits(std::vector<PosInfo>& list);
    MinimapIndicateItem& FindOrCreateAvailable(IndicateType type);
    engine::SceneObject* NewIndicateObj(IndicateType type);
    MinimapIndicateItem& AddItem(engine::SceneObject* obj, IndicateType type);
    float CalcLocalX(float offset) const;
    void UpdateFramePosition();
    void HideTowerBar();
    engine::Task SetMainTowerBarPosition(engine::Ref<BaseBody> body);
    void OnMainTowerInited(BaseBody* body);
    void OnMainTowerHpUpdate(bool ifA, float fraction);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task StartUp();
};
