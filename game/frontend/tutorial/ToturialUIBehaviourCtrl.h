#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/gui/Gestures.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "engine/tween/Tween.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/data/records/LevelRecords.h"
#include "game/ui/pages/PageData.h"

namespace engine {
class UICamera;
class UICollider;
}  // namespace engine

// The menus' tutorial after the training battle: while a stage runs, a full-screen collider above
// every page swallows each touch and hands on to the widget underneath only the presses, clicks and
// drags that start inside the stage's enabled area, while the finger hint points at it. The page
// that begins a stage gives the test of its goal; once it holds, the stage is recorded. Patchable.
class ToturialUIBehaviourCtrl : public ComponentSingleton<ToturialUIBehaviourCtrl> {
    SK_COMPONENT(ToturialUIBehaviourCtrl, ComponentSingleton<ToturialUIBehaviourCtrl>)
public:
    SKIRMISH_PATCHABLE_CLASS(ToturialUIBehaviourCtrl);
    using ToturialStateChecker = std::function<bool()>;

    static constexpr int BeginGold = 200;
    static inline const std::string HelperPageName = "HelperPage";
    static inline const std::string CloseHelperPageEvent = "MSG_CloseHelperPage";
    static inline const std::string StartAnimateId = "ID_StartAnimate";

    engine::Ref<engine::Transform> clRoot;
    float delay = 0.5f;
    engine::Ref<engine::Transform> widgetRoot;
    engine::Ref<engine::UICamera> uiViewCamera;
    std::map<std::string, engine::Ref<engine::Transform>> widgetDic;
    bool isInited = false;
    engine::Sequence seqBeginToturial;
    engine::Ref<engine::UICollider> boxc2d;
    engine::Ref<engine::Transform> lastClickTarget;
    engine::Vector3 tapPos{};
    bool isDraging = false;
    engine::Sequence seqPhase;

    // The stage last begun in this World (TS_End before any).
    static ToturialStage curStage() { return *curStage_; }
    static void curStage(ToturialStage s) { *curStage_ = s; }

    static void BeginToturial(ToturialStage stage, ToturialStateChecker checker);
    void OnPress(bool isPressed);
    void OnDragEvt(engine::DragGesture* gesture);
    bool IsClickable(engine::Vector3 p);
    engine::Transform* GetEventTarget(engine::Vector3 p);
    void ActiveCurToturial(bool isActive);
    void SetDragAnimationVisible(bool visible);
    void _beginToturial(ToturialStage stage);
    void Release() override {}

    // The layer a stage's touches are tested against; empty for a stage without one.
    static std::string StageLayer(ToturialStage stage);

    // A UI collider under a point, as GetEventTarget weighs it.
    struct Candidate {
        engine::Transform* target = nullptr;
        bool hasWidget = false;
        int panelDepth = 0, widgetDepth = 0;  // the drawn depth: the panel's, then the widget's in it
        int order = 0;                        // tree order; of equal depths the later one lies above
        bool own = false;                     // on the controller's own object
        bool active = true, colliderEnabled = true;
    };
    // Widgets first, deepest first; colliders without a widget last, by panel and tree order among
    // themselves as the toolkit's own hit test has them.
    static void SortCandidates(std::vector<Candidate>& candidates);
    // The first sorted candidate that may take the event, or null.
    static engine::Transform* PickTarget(std::vector<Candidate> candidates);

    // What the test tools read: the hint last asked for ("tap", "drag"; empty once closed).
    const std::string& hintAction() const { return hintAction_; }
    // Where the last drag hint begins and ends (world).
    engine::Vector3 hintBegin() const { return hintBegin_; }
    engine::Vector3 hintEnd() const { return hintEnd_; }

    // Hooks the main menu's and the pages' stage starters and the working state to this World.
    static void Install();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Task BeginToturialAfterInited(ToturialStage stage, ToturialStateChecker checker);
    engine::Task CheckIsCompleteStatus(ToturialStateChecker checker);
    engine::Vector3 ToWorld(engine::Vector2 screen) const;
    void ShowHelperPage(PageDataPtr data);
    void CloseHint();

    std::string hintAction_;
    engine::Vector3 hintBegin_{}, hintEnd_{};
    bool warnedNoHelperPage_ = false;
    static inline engine::PerWorld<ToturialStage> curStage_{[] { return ToturialStage::TS_End; }};
};
