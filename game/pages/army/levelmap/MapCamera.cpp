/*
 * Turns the position and size of a camera rig into the scale and shift of the object that holds
 * the map, then moves that rig to centre on the newest level or zoom onto a tapped one. The
 * controller changes its own transform and the lens's orthographicSize; the lens turns both into a
 * view in LateUpdate, or at once when Apply is called. Positions are compared in map space, so
 * they hold at any zoom. A zoom in stores the rig's position for the zoom out that follows, and
 * the level nodes and main page content are hidden in between.
 */
#include "game/pages/army/levelmap/MapCamera.h"

#include <sstream>

#include "engine/gui/UIPanel.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "game/core/base/Callback.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/LevelRecords.h"
#include "game/pages/army/levelmap/LevelItem.h"
#include "game/pages/army/levelmap/MapHooks.h"

SK_REGISTER(MapCamera) {
    t.Field("rig", &MapCamera::rig)
        .Field("orthographicSize", &MapCamera::orthographicSize)
        .Field("viewHeight", &MapCamera::viewHeight);
}
SK_REGISTER(MapCameraController) {
    t.Field("mapCamera", &MapCameraController::mapCamera)
        .Field("transMap", &MapCameraController::transMap)
        .Field("scaleFact", &MapCameraController::scaleFact)
        .Field("duration", &MapCameraController::duration);
}
SK_REGISTER(MapUIRootSwitch) {
    t.Field("mapUIRoot", &MapUIRootSwitch::mapUIRoot);
}

namespace {
std::string Text(engine::Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}
}  // namespace

void MapCamera::LateUpdate() {
    Apply();
}

// Scaling by k and shifting by minus the rig's position times k puts the rig's point on the
// parent's origin. With orthographicSize 0.5, k is 2, so a rig at x 100 shifts the lens to -200. A
// size of zero or less leaves the last view standing and avoids the division.
void MapCamera::Apply() {
    if (!rig || orthographicSize <= 0) return;
    const float k = 1 / orthographicSize;
    transform()->localScale({k, k, 1});
    const engine::Vector3 at = rig->localPosition();
    transform()->localPosition({-at.x * k, -at.y * k, 0});
}

// The viewport's middle, (0.5, 0.5), gives the rig's own position. At size 0.5 and viewHeight 1080
// the view is 540 map units high, so its top edge lies 270 above the rig. The width follows the
// screen's aspect, or 16:9 while the screen has no height.
engine::Vector3 MapCamera::ViewportToMapPoint(engine::Vector3 viewport) const {
    const float h = viewHeight * orthographicSize;
    const float aspect = engine::Screen::height() > 0
                             ? static_cast<float>(engine::Screen::width()) / engine::Screen::height()
                             : 16.0f / 9;
    const engine::Vector3 at = rig ? rig->localPosition() : engine::Vector3{};
    return {at.x + (viewport.x - 0.5f) * h * aspect, at.y + (viewport.y - 0.5f) * h, at.z};
}

engine::Vector3 MapCamera::ToMapSpace(const engine::Transform* t) {
    const MapCamera* lens = t->gameObject()->GetComponentInParent<MapCamera>();
    return lens ? lens->transform()->InverseTransformPoint(t->position()) : t->position();
}

MapCameraController* MapCameraController::Instance() {
    return instance_.has() ? instance_->get() : nullptr;
}

// Only the first controller registers itself and collects the nodes; a later one keeps an empty
// levelList.
void MapCameraController::Awake() {
    if (!Instance()) {
        *instance_ = engine::Ref<MapCameraController>(this);
        Init();
    }
}

void MapCameraController::OnDestroy() {
    // Another controller's destruction must not clear the registered one.
    if (Instance() == this) *instance_ = {};
}

void MapCameraController::OnEnable() {
    StartTask(CenterOnNewest(), "CenterOnNewest");
}

void MapCameraController::Init() {
    if (!levelList.empty() || !transMap) return;
    for (engine::Transform* c : transMap->children())
        if (auto* item = c->gameObject()->GetComponent<LevelItem>()) levelList.emplace_back(item);
}

engine::Task MapCameraController::CenterOnNewest() {
    const int id = LevelRecordMgr::inst().GetNewlevelId();
    // Level ids count from 1 and children from 0, so level 5 is child 4: the order of the map's
    // children must follow the level ids. When all normal levels are passed, the view stays where
    // it is.
    if (id != LevelRecordMgr::NormalAllPassed && transMap && id >= 1 && id - 1 < transMap->childCount())
        Move(MapCamera::ToMapSpace(transMap->GetChild(id - 1)));
    co_await engine::NextFrame();
}

// The target must be in map space, as it is clamped against bounds measured there.
void MapCameraController::Move(engine::Vector3 worldTarget) {
    if (!mapCamera || !transMap) return;
    const engine::Vector3 bl = mapCamera->ViewportToMapPoint({0, 0, 0});
    const engine::Vector3 tr = mapCamera->ViewportToMapPoint({1, 1, 0});
    const float viewW = tr.x - bl.x, viewH = tr.y - bl.y;
    const engine::Rect bounds = engine::RelativeWidgetBounds(mapCamera->transform(), transMap->gameObject());
    MyDebug::Debug::Log("bounds=(" + std::to_string(bounds.width) + ", " + std::to_string(bounds.height) +
                        ")");
    const engine::Vector3 centre = MapCamera::ToMapSpace(transMap.get());
    // The rig may come no nearer to the map's edge than half a view, or the screen would show what
    // lies beyond. A map 3000 wide around x 0 under a view 1920 wide keeps the rig between -540
    // and 540.
    const float minX = centre.x - bounds.width / 2 + viewW / 2,
                maxX = centre.x + bounds.width / 2 - viewW / 2;
    const float minY = centre.y - bounds.height / 2 + viewH / 2,
                maxY = centre.y + bounds.height / 2 - viewH / 2;
    // Lower bound first: a map smaller than the view gives the upper bound to every target above the lower.
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    const engine::Vector3 goal{clamp(worldTarget.x, minX, maxX), clamp(worldTarget.y, minY, maxY),
                               worldTarget.z};
    MyDebug::Debug::Log("bac:wordTarget=" + Text(goal));
    transform()->localPosition(goal);
    // Applied at once so that the new position needn't wait for LateUpdate.
    if (mapCamera) mapCamera->Apply();
}

engine::Vector3 MapCameraController::GetTargetPos() const {
    return LevelItem::Selected().SelectedPos - transform()->localPosition();
}

bool MapCameraController::GetDisplayMode() const {
    return GetTargetPos().x <= 0;
}

void MapCameraController::Scale(bool scaleIn) {
    ILevelDetailView* detail = ILevelDetailView::Current();
    // Read before the tweens start, since the side depends on where the rig stands now.
    if (detail) detail->SetDisplayMode(GetDisplayMode());
    engine::Vector3 goal = origionPos;
    float from = scaleFact, to = 1;
    if (scaleIn) {
        // Kept for the zoom out, so each zoom in overwrites the place to return to.
        origionPos = transform()->localPosition();
        const engine::Vector3 t = GetTargetPos();
        engine::Vector3 s{};
        engine::Transform* sight = detail ? detail->SunSight() : nullptr;
        if (sight && mapCamera && mapCamera->transform()->parent()) {
            // The sight's offset from the screen's centre, as map units once zoomed.
            s = mapCamera->transform()->parent()->InverseTransformPoint(sight->position()) * scaleFact;
            s.z = 0;
        } else {
            MyDebug::Debug::LogError("MapCameraController: no level detail page, zooming without the sight");
        }
        // Puts the node under the sight instead of the screen's centre. With the rig at x 300, the
        // node at 500 and the sight 200 right of centre, s.x is 140 at scaleFact 0.7 and the goal
        // is 360; the bias then makes it 284.
        goal = transform()->localPosition() + (t - s);
        goal.x += SightBiasX;
        from = 1;
        to = scaleFact;
    }
    // A quick tap back may come while the last zoom still runs; two tweens would fight over the
    // same position and size.
    moveTween.Kill();
    sizeTween.Kill();
    moveTween = engine::Tweens::LocalMove(transform(), goal, duration).SetEase(engine::Ease::OutCubic);
    if (mapCamera) {
        engine::Ref<MapCamera> lens = mapCamera;
        sizeTween = engine::Tweens::Value(from, to, duration, [lens](float v) {
                        if (lens) lens->orthographicSize = v;
                    }).SetTarget(mapCamera.get());
    }
    SetOtherUIVisible(!scaleIn);
}

void MapCameraController::SetOtherUIVisible(bool visible) {
    // Nodes with isShow false are skipped, or zooming out would reveal them.
    for (const engine::Ref<LevelItem>& item : levelList)
        if (item && item->isShow) item->gameObject()->SetActive(visible);
    Messenger<bool>::Broadcast(MapEvents::MainPageContentVisible, visible);
}

void MapUIRootSwitch::Awake() {
    if (mapUIRoot) mapUIRoot->SetActive(false);
    // Listens from Awake to OnDestroy, so disabling this component doesn't unsubscribe it.
    Messenger<bool>::AddListener(MapEvents::EnterMapUIPage,
                                 ::Callback<bool>(this, &MapUIRootSwitch::OnEnterMapUIPage));
}

void MapUIRootSwitch::OnDestroy() {
    Messenger<bool>::RemoveListener(MapEvents::EnterMapUIPage,
                                    ::Callback<bool>(this, &MapUIRootSwitch::OnEnterMapUIPage));
}

void MapUIRootSwitch::OnEnterMapUIPage(bool isEnter) {
    if (mapUIRoot) mapUIRoot->SetActive(isEnter);
}
