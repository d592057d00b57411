#pragma once
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "engine/tween/Tween.h"

class LevelItem;

// The map's own view, drawn through the UI camera: the lens object holds the map and the camera
// rig; each frame it scales and shifts itself so that the rig's point is the screen's centre and
// `orthographicSize` 1 shows `viewHeight` map units from bottom to top. Map space is the lens's
// local space.
class MapCamera : public engine::Behaviour {
    SK_COMPONENT(MapCamera, engine::Behaviour)
public:
    engine::Ref<engine::Transform> rig;
    float orthographicSize = 1;
    float viewHeight = 1080;

    void LateUpdate() override;
    void Apply();
    // A viewport point (0..1 each way) of the current view, in map space.
    engine::Vector3 ViewportToMapPoint(engine::Vector3 viewport) const;
    // A transform's position in the space of the map camera above it, or in the world without one.
    static engine::Vector3 ToMapSpace(const engine::Transform* t);
};

// What the map camera asks of the level detail page while the page exists.
class ILevelDetailView {
public:
    virtual ~ILevelDetailView() = default;
    virtual void SetDisplayMode(bool isLeft) = 0;
    // The sight marker drawn over the selected node; null when the page has none.
    virtual engine::Transform* SunSight() const = 0;
    static ILevelDetailView*& Current() { return *current_; }

private:
    static inline engine::PerWorld<ILevelDetailView*> current_;
};

// Centres the map camera on the newest level and zooms onto a tapped node, hiding the others and
// the main page's content meanwhile.
class MapCameraController : public engine::Behaviour {
    SK_COMPONENT(MapCameraController, engine::Behaviour)
public:
    static constexpr float SightBiasX = -76;
    engine::Ref<MapCamera> mapCamera;
    engine::Ref<engine::Transform> transMap;
    float scaleFact = 0.7f;
    float duration = 0.2f;
    engine::Vector3 origionPos{};
    std::vector<engine::Ref<LevelItem>> levelList;

    static MapCameraController* Instance();
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Init();
    void Move(engine::Vector3 worldTarget);
    void Scale(bool scaleIn);
    engine::Vector3 GetTargetPos() const;
    bool GetDisplayMode() const;
    void SetOtherUIVisible(bool visible);
    engine::Tween moveTween, sizeTween;

private:
    engine::Task CenterOnNewest();
    static inline engine::PerWorld<engine::Ref<MapCameraController>> instance_;
};

// Shows the map's own widget layer while the main page is in the map view.
class MapUIRootSwitch : public engine::Behaviour {
    SK_COMPONENT(MapUIRootSwitch, engine::Behaviour)
public:
    engine::Ref<engine::SceneObject> mapUIRoot;
    void Awake() override;
    void OnDestroy() override;
    void OnEnterMapUIPage(bool isEnter);
};
