#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/core/events/Event.h"

class BaseBody;
class BattlefieldBGMgr;
namespace engine {
class Camera;
class Transform;
struct DragGesture;
struct SwipeGesture;
struct TapGesture;
}  // namespace engine

// The battle port's global `TouchScript` forwards the shake node to the screen; the controller
// itself lives here and is registered and patched under the game's name.
namespace Hud {

// The battle camera's controller, on the main camera of a battle scene. It puts the camera under a
// root that panning moves and a shake node that camera shakes move, pans the root by one-finger
// drags between the two teams (half speed and at most 100 units past a limit, a rubber band back
// inside, inertia after release), feeds the parallax background the root's movement and answers
// the view's measurements. The rubber band and the inertia are per frame, not per second.
class TouchScript : public engine::Behaviour {
    SK_COMPONENT(TouchScript, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS_NAMED(TouchScript, "TouchScript");

    static constexpr float OUTSIDE_SPEED = 0.5f;
    static constexpr float MAX_OFFSET = 100;
    static constexpr float AUTO_MOVE_BACK_SPEED = 0.05f;
    static constexpr float searchSqrtDis = 6400;
    static constexpr float kNoControllerViewWidth = 1920;
    static const float edgeMargin;

    static TouchScript* Instance() { return instance.get(); }

    engine::Ref<engine::Transform> myTrans;
    engine::Ref<engine::Transform> camRoot;
    engine::Ref<engine::Transform> shakeTrans;
    engine::Vector2 viewWorldRect{0, 0};
    float screen2WorldRatio_X = 1;
    float viewLeftEdge = 0, viewRightEdge = 0;
    engine::Vector3 cameraMoveLimitLeft{}, cameraMoveLimitRight{};
    engine::Vector3 cameraOriginal{};
    engine::Vector3 curPos{};
    engine::Vector3 smoothDragDelta{};
    bool isDragging = false;
    float finishDragigngTime = 0;
    float autoScrollDecelCoef = 0.06f;
    bool isStarted = false;
    engine::Ref<BattlefieldBGMgr> bgMgr;
    std::string enemyName = "All";

    // Where the HUD's item bar begins, in screen pixels: a drag starting below it does not pan.
    // The HUD installs it; without it every drag may pan.
    static inline engine::PerWorld<std::function<float()>> limitDragLineY;
    // The HUD's own record of the block, brought in line by ReleaseBlockStatus; installed by the HUD.
    static inline engine::PerWorld<std::function<void()>> syncScreenBlockStatus;

    // The touched unit, by reference: a listener may put another in its place.
    Event<BaseBody**> baseBodyHit;
    Event<int> AllMove;

    engine::Transform* ShakeTrans() const { return shakeTrans.get(); }
    engine::Vector3 CameraMoveLimitLeft() const { return cameraMoveLimitLeft; }
    engine::Vector3 CameraMoveLimitRight() const { return cameraMoveLimitRight; }
    bool IsStarted() const { return isStarted; }
    // 1920 while no controller exists; 0 from a controller's creation to its first frame.
    static float MainCameraViewWidth();
    float CameraViewWorldWidth() const { return viewWorldRect.x; }
    float TotalViewWorldWidth() const { return viewRightEdge - viewLeftEdge; }
    // 0 at the field's left edge, 1 at its right; 0 for a field of no width.
    float CaclPosOffsetProgress(float x) const;
    static float RelativePositionProgress() { return *relativePositionProgress; }
    static const std::map<std::string, std::string>& nameToCodeDic();

    bool blockTap() const { return blockTap_; }
    void BlockTouch(bool ifBlock);
    void ReleaseBlockStatus();
    void OnUpdateBoundary();
    void OnUpdateDragingStatus(bool isDraging);
    void MoveCamera(float tarX);
    void ifHideMiniBtn(bool status);

    void OnDragEvt(engine::DragGesture* gesture);
    void OnDoubleFingerSwipeEvt(engine::SwipeGesture* gesture);
    void OnTapEvt(engine::TapGesture* gesture);

    // Selecting units by touch; nothing calls these yet.
    void DetectTouchFromPos(engine::Vector3 curTouchPos);
    BaseBody* FindBaseBodyNear(engine::Vector3 curTouchPos) const;
    void CancelSelect();
    void SelectAllWithType(const std::string& typeName);
    void SetEnemyName(const std::string& enemyName);
    static void ResetControlEnemy(const std::string& name);
    void ResetMoveDirection(const std::string& enemyName, int dir);
    static bool IsInControlArea(engine::Vector3 pos);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    static inline engine::Ref<TouchScript> instance;
    static inline engine::PerWorld<float> relativePositionProgress;

    bool blockTap_ = false;

    engine::Camera* camera() const;
    void CalcBounds();
    void TranslateBy(float d);
    void UpdateProgress();
    void AttachBackground();
    void TakeUnitsOfClass(const std::string& typeName, bool stop);
};

}  // namespace Hud
