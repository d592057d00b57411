/*
 * Filters the player's touches between the screen and the menu pages while a tutorial stage runs.
 * BeginToturial sets the stage and starts a task that waits for Start, switches the controller's
 * collider on and, after a delay, opens the stage's click area and asks for the finger hint.
 * OnPress and OnDragEvt turn a touch into a world point, test it against the stage's layer and
 * forward it as messages to the best-ranked collider underneath. A second task polls the goal;
 * once it holds, ActiveCurToturial(false) shuts the filter down and the stage is recorded. The
 * current stage and the click-area flags belong to the World, not to this component, so they stay
 * set afterwards.
 */
#include "game/frontend/tutorial/ToturialUIBehaviourCtrl.h"

#include <algorithm>
#include <variant>

#include "engine/gui/UIEvents.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UIWidget.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "engine/script/ScriptMath.h"
#include "engine/tween/Tweens.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/UserProfile.h"
#include "game/frontend/menu/MainMenuHooks.h"
#include "game/frontend/tutorial/ClickableLayer.h"
#include "game/frontend/tutorial/TutorialMgr.h"
#include "game/online/binding/SocialAccountChecker.h"
#include "game/pages/army/queue/QueuePage.h"
#include "game/pages/army/queue/SlotController.h"
#include "game/pages/army/upgrade/UpgradePage.h"
#include "game/ui/pages/PageController.h"
#include "game/ui/widgets/GestureEventHub.h"

SK_REGISTER(ToturialUIBehaviourCtrl) {
    t.Field("clRoot", &ToturialUIBehaviourCtrl::clRoot)
        .Field("delay", &ToturialUIBehaviourCtrl::delay)
        .Field("widgetRoot", &ToturialUIBehaviourCtrl::widgetRoot)
        .Field("uiViewCamera", &ToturialUIBehaviourCtrl::uiViewCamera)
        .Message("OnPress", &ToturialUIBehaviourCtrl::OnPress);
}

namespace {

// These must match the names of the children of clRoot, since ClickableLayer ignores a name it
// does not know and the stage would then have nothing to tap.
constexpr const char* MainLayer = "TAL_MainPage";
constexpr const char* UpgradeLayer = "TAL_UpgradePage";
constexpr const char* QueueLayer = "TAL_QueuePage";

// The world position of the candidate or queue slot the drag hint starts or ends on: the army slot
// that is its parent's second child, the last such below `container`; zero when there is none.
engine::Vector3 HintSlotPos(engine::Transform* container) {
    engine::Vector3 pos{};
    if (!container) return pos;
    for (SlotController* slot : container->gameObject()->GetComponentsInChildren<SlotController>())
        if (slot->transform()->GetSiblingIndex() == 1 && slot->equiptType == SlotController::EQUIPTYPE_ARMY)
            pos = slot->transform()->position();
    return pos;
}

// Every enabled UI collider on an active object below t, with the depths it is drawn at.
void Collect(engine::Transform* t, const engine::UIPanel* panel, int& order,
             std::vector<ToturialUIBehaviourCtrl::Candidate>& out, engine::Vector3 p,
             const engine::SceneObject* own) {
    // An inactive object ends the walk for its whole subtree. A disabled panel is passed over, so
    // what lies below it still counts with the depth of the nearest enabled panel above.
    engine::SceneObject* o = t->gameObject();
    if (!o->activeInHierarchy()) return;
    if (auto* here = o->GetComponent<engine::UIPanel>(); here && here->enabled()) panel = here;
    const engine::UIWidget* widget = o->GetComponent<engine::UIWidget>();
    for (engine::UICollider* c : o->GetComponents<engine::UICollider>()) {
        if (!c->enabled() || !c->Contains(p)) continue;
        out.push_back({t, widget != nullptr, panel ? panel->depth() : 0, widget ? widget->depth() : 0, order,
                       o == own, o->activeInHierarchy(), c->enabled()});
    }
    // Counted once per object, parents before children, and carried on by reference, so a later
    // sibling or a child has the higher number. Two colliders on one object share a number.
    ++order;
    for (engine::Transform* child : t->children()) Collect(child, panel, order, out, p, own);
}

}  // namespace

// ---- beginning a stage ----

void ToturialUIBehaviourCtrl::BeginToturial(ToturialStage stage, ToturialStateChecker checker) {
    // With 199 gold the upgrade stage does not begin and curStage keeps its old value; with 200 it
    // goes ahead.
    if (stage == ToturialStage::TS_Upgrade_02 && UserProfile::inst().Gold() < BeginGold) return;
    curStage(stage);
    ToturialUIBehaviourCtrl* self = inst();
    if (!self) return;
    self->StartTask(self->BeginToturialAfterInited(stage, std::move(checker)), "BeginToturialAfterInited");
}

engine::Task ToturialUIBehaviourCtrl::BeginToturialAfterInited(ToturialStage stage,
                                                               ToturialStateChecker checker) {
    while (!isInited) co_await engine::EndOfFrame();
    // Drops the delayed start of an earlier stage, which would otherwise still open its own area
    // after this one has begun.
    seqBeginToturial.Kill();
    seqBeginToturial = engine::Tweens::NewSequence();
    seqBeginToturial.SetTarget(this);
    seqBeginToturial.AppendInterval(delay).AppendCallback([this, stage] {
        // Has to come before _beginToturial: SetClick on a table that is not built yet finds no
        // such layer and does nothing.
        ClickableLayer::Init(clRoot.get());
        _beginToturial(stage);
    });
    // The collider goes on now, not after the delay, so touches made while the hint is still
    // pending already pass through the filter. If the goal is met before the delay ends, the
    // shutdown kills the pending start and no hint appears.
    ActiveCurToturial(true);
    StartTask(CheckIsCompleteStatus(std::move(checker)), "CheckIsCompleteStatus");
}

// Polls the goal once a frame. Without a checker the stage can't complete here, and the loop runs
// until the tasks are stopped.
engine::Task ToturialUIBehaviourCtrl::CheckIsCompleteStatus(ToturialStateChecker checker) {
    while (true) {
        if (checker && checker()) {
            const ToturialStage done = curStage();
            ActiveCurToturial(false);  // stops this task too, once this step returns
            // No co_await may come between the shutdown and this call: the stopped task would not
            // resume and the stage would stay unrecorded.
            TSRecordMgr::inst().SetStageComplete(done);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// Switches the working flag, the collider and the drag subscription together. Switching off also
// stops the delayed start, the returning drag hint and the component's tasks, and forgets the
// target, so a half-finished drag sends nothing more.
void ToturialUIBehaviourCtrl::ActiveCurToturial(bool isActive) {
    SKIRMISH_PATCHABLE(ToturialUIBehaviourCtrl, ActiveCurToturial, isActive);
    TutorialMgr::Inst().SetWorkState(isActive);
    if (boxc2d) boxc2d->enabled(isActive);
    const Callback<engine::DragGesture*> drag(this, &ToturialUIBehaviourCtrl::OnDragEvt);
    GestureEventHub::OnDragEvt().Remove(drag);  // one subscription however many stages begin
    if (isActive) {
        GestureEventHub::OnDragEvt().Add(drag);
        return;
    }
    seqBeginToturial.Kill();
    seqPhase.Kill();
    StopAllTasks();
    CloseHint();
    lastClickTarget = nullptr;
    isDraging = false;
}

// Stages that play on one page share a layer, so the flags left by the earlier stage still count
// for the later one until _beginToturial clears them.
std::string ToturialUIBehaviourCtrl::StageLayer(ToturialStage stage) {
    switch (stage) {
        case ToturialStage::TS_Main_01:
            return MainLayer;
        case ToturialStage::TS_Upgrade_02:
        case ToturialStage::TS_ToQueuePage_03:
            return UpgradeLayer;
        case ToturialStage::TS_QueuePage_04:
        case ToturialStage::TS_Back2Main_05:
            return QueueLayer;
        default:
            return {};
    }
}

void ToturialUIBehaviourCtrl::_beginToturial(ToturialStage stage) {
    const char* layer = nullptr;
    const char* area = nullptr;
    switch (stage) {
        case ToturialStage::TS_Main_01:
            layer = MainLayer, area = "Area_ArmyMgr";
            break;
        case ToturialStage::TS_Upgrade_02:
            layer = UpgradeLayer, area = "Area_UpgradeBtn";
            break;
        case ToturialStage::TS_ToQueuePage_03:
            // The upgrade button's flag from the stage before lies on this same layer; left on,
            // the button would stay tappable beside the queue button.
            ClickableLayer::SetClick(UpgradeLayer, "Area_UpgradeBtn", false);
            layer = UpgradeLayer, area = "Area_QueueBtn";
            break;
        case ToturialStage::TS_QueuePage_04:
            ClickableLayer::SetClick(QueueLayer, "Area_QueueDragable", true);
            // This stage asks for a drag instead of a tap, so it shows its own hint and skips the
            // tap code below.
            SetDragAnimationVisible(true);
            return;
        case ToturialStage::TS_Back2Main_05:
            ClickableLayer::SetClick(QueueLayer, "Area_QueueDragable", false);
            layer = QueueLayer, area = "Area_Back2Main";
            break;
        default:
            return;
    }
    ClickableLayer::SetClick(layer, area, true);
    hintAction_ = "tap";
    ShowHelperPage(PageData::Hash("action", std::string("tap"), "durationTap", 0.4f, "tapPos",
                                  ClickableLayer::GetAreaPos(layer, area)));
}

// ---- hints ----

void ToturialUIBehaviourCtrl::SetDragAnimationVisible(bool visible) {
    SKIRMISH_PATCHABLE(ToturialUIBehaviourCtrl, SetDragAnimationVisible, visible);
    // Killing by id drops a hint still waiting out its 0.3 s, so repeated calls don't stack up and
    // a hidden hint doesn't come back late.
    engine::Tweens::Kill(StartAnimateId);
    if (!visible) {
        CloseHint();
        return;
    }
    if (Pages::PageController::Exist()) Pages::PageController::inst()->HidePage(HelperPageName);
    // Both ends are read now and captured by value; slots that move during the 0.3 s wait don't
    // shift the hint.
    const engine::Vector3 beginPos = HintSlotPos(QueuePage::totalContainer());
    const engine::Vector3 endPos = HintSlotPos(QueuePage::outContainer());
    engine::Sequence seq = engine::Tweens::NewSequence();
    seq.SetId(StartAnimateId);
    seq.SetRealTime(true);
    seq.SetTarget(this);
    seq.AppendInterval(0.3f).AppendCallback([this, beginPos, endPos] {
        std::vector<std::pair<std::string, PageData::Value>> bag = {
            {"action", std::string("drag")}, {"durationTap", 0.4f}, {"durationMove", 1.2f},
            {"beginPos", beginPos},          {"endPos", endPos},    {"aimVisible", true}};
        auto it = widgetDic.find("widget_E2");
        if (it != widgetDic.end() && it->second)
            bag.emplace_back("obj", engine::Ref<engine::Transform>(it->second.get()));
        hintAction_ = "drag";
        hintBegin_ = beginPos;
        hintEnd_ = endPos;
        ShowHelperPage(PageData::Hash(std::move(bag)));
    });
}

void ToturialUIBehaviourCtrl::CloseHint() {
    hintAction_.clear();
    Messenger<>::Broadcast(CloseHelperPageEvent);
}

// Without the page's template the stage still runs, since the filter does not depend on the hint.
// The warning is given once per controller.
void ToturialUIBehaviourCtrl::ShowHelperPage(PageDataPtr data) {
    if (engine::Resources::Resolve("UIs/" + Pages::PageController::GetTemplateName(HelperPageName),
                                   engine::ResourceKind::Template)
            .empty()) {
        if (!warnedNoHelperPage_)
            MyDebug::Debug::LogWarning("no template for " + HelperPageName +
                                       ": the tutorial shows no finger hint");
        warnedNoHelperPage_ = true;
        return;
    }
    Pages::PageController::inst()->ShowPopPage(HelperPageName, std::move(data));
}

// ---- the input filter ----

engine::Vector3 ToturialUIBehaviourCtrl::ToWorld(engine::Vector2 screen) const {
    // Without a camera the screen pixels are used unchanged as world units.
    engine::UICamera* cam = uiViewCamera ? uiViewCamera.get() : engine::UICamera::First();
    engine::Vector3 p = cam ? cam->ScreenToUI(screen) : engine::Vector3{screen.x, screen.y, 0};
    p.z = 0;  // the UI's plane
    return p;
}

// A stage without a layer, such as TS_End, lets nothing through.
bool ToturialUIBehaviourCtrl::IsClickable(engine::Vector3 p) {
    SKIRMISH_PATCHABLE(ToturialUIBehaviourCtrl, IsClickable, p);
    const std::string layer = StageLayer(curStage());
    return !layer.empty() && ClickableLayer::IsTapable(layer, p);
}

// Panel depth outweighs widget depth: panel 10 with widget 3 comes before panel 5 with widget 50.
// The sort is stable, so colliders on one object keep the order they were found in.
void ToturialUIBehaviourCtrl::SortCandidates(std::vector<Candidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.hasWidget != b.hasWidget) return a.hasWidget;
        if (a.panelDepth != b.panelDepth) return a.panelDepth > b.panelDepth;
        if (a.hasWidget && a.widgetDepth != b.widgetDepth) return a.widgetDepth > b.widgetDepth;
        return a.order > b.order;
    });
}

engine::Transform* ToturialUIBehaviourCtrl::PickTarget(std::vector<Candidate> candidates) {
    SortCandidates(candidates);
    // The controller's own collider covers the pages and would otherwise catch the very event it
    // is meant to pass on.
    for (const Candidate& c : candidates)
        if (!c.own && c.active && c.colliderEnabled) return c.target;
    return nullptr;
}

engine::Transform* ToturialUIBehaviourCtrl::GetEventTarget(engine::Vector3 p) {
    p.z = 0;
    std::vector<Candidate> candidates;
    int order = 0;
    // One counter runs over all cameras, so at equal depths an object under a later camera ranks
    // above one under an earlier camera.
    for (engine::UICamera* cam : engine::UICamera::All())
        Collect(cam->transform(), nullptr, order, candidates, p, gameObject());
    return PickTarget(std::move(candidates));
}

void ToturialUIBehaviourCtrl::OnPress(bool isPressed) {
    SKIRMISH_PATCHABLE(ToturialUIBehaviourCtrl, OnPress, isPressed);
    tapPos = ToWorld(engine::UIEvents::lastTouchPosition());
    // Tested for the press and again for the release: a finger that goes down inside the area and
    // lifts outside it makes no click.
    if (!IsClickable(tapPos)) return;
    if (isPressed) {
        if (engine::Transform* target = GetEventTarget(tapPos)) {
            lastClickTarget = target;
            target->gameObject()->SendMessage("OnPress", true);
        }
        return;
    }
    if (engine::Transform* target = lastClickTarget.get()) {
        target->gameObject()->SendMessage("OnPress", false);
        // Read again from the reference, because the OnPress handler has run in between and may
        // have destroyed the target.
        if (lastClickTarget) lastClickTarget->gameObject()->SendMessage("OnClick");
    }
}

void ToturialUIBehaviourCtrl::OnDragEvt(engine::DragGesture* gesture) {
    if (!gesture) return;
    // A drag is told once the finger has gone some way: where it went down decides whether it started
    // inside the area and what it picked up.
    const bool starting = gesture->phase == engine::GesturePhase::Started;
    tapPos = ToWorld(starting ? gesture->startPosition : gesture->position);
    switch (gesture->phase) {
        case engine::GesturePhase::Started: {
            engine::Transform* target = GetEventTarget(tapPos);
            lastClickTarget = target;
            // isDraging stays false here, so the later updates and the end of this drag are
            // ignored. Once a drag has started, its further path is not tested against the area.
            if (!IsClickable(tapPos) || !target) return;
            target->gameObject()->SendMessage("OnDragStart");
            isDraging = true;
            return;
        }
        case engine::GesturePhase::Updated:
            if (!isDraging) return;
            if (lastClickTarget)
                lastClickTarget->gameObject()->SendMessage("OnDrag", engine::Vector2(gesture->deltaMove));
            // Repeated on each update, so a hint that the timer of an earlier drop brings back in
            // mid-drag is closed again.
            if (curStage() == ToturialStage::TS_QueuePage_04) SetDragAnimationVisible(false);
            return;
        case engine::GesturePhase::Ended: {
            if (!isDraging) return;
            engine::Transform* target = GetEventTarget(tapPos);
            // Set before OnDragEnd is sent, so its handlers can read what the drop landed on; null
            // when nothing lies under the finger.
            engine::UIEvents::hoveredObject(target ? target->gameObject() : nullptr);
            if (lastClickTarget) lastClickTarget->gameObject()->SendMessage("OnDragEnd");
            if (curStage() == ToturialStage::TS_QueuePage_04 &&
                !TSRecordMgr::inst().IsCompleteToturial(ToturialStage::TS_QueuePage_04)) {
                // The drop may have met the goal without the checker having run yet. The 0.3 s
                // wait lets it run first, and its shutdown then kills this sequence. Otherwise the
                // hint returns after about 0.6 s, this wait plus the one in
                // SetDragAnimationVisible.
                seqPhase.Kill();
                seqPhase = engine::Tweens::NewSequence();
                seqPhase.SetTarget(this);
                seqPhase.AppendInterval(0.3f).AppendCallback([this] { SetDragAnimationVisible(true); });
            }
            isDraging = false;
            return;
        }
        default:
            return;
    }
}

// ---- lifecycle ----

void ToturialUIBehaviourCtrl::Awake() {
    isInited = false;
    ComponentSingleton::Awake();
}

void ToturialUIBehaviourCtrl::Start() {
    boxc2d = GetComponent<engine::UICollider>();
    // Off until a stage begins, so the pages get their touches directly.
    if (boxc2d) boxc2d->enabled(false);
    widgetDic.clear();
    if (widgetRoot)
        for (engine::Transform* child : widgetRoot->children())
            widgetDic[child->gameObject()->name()] = child;
    // Must stay last: BeginToturialAfterInited waits for it, and a stage begun earlier would find
    // no collider to switch on or have it switched off again above.
    isInited = true;
}

// The hooks capture no controller; BeginToturial looks up the instance at each call, so they can
// be installed before one exists.
void ToturialUIBehaviourCtrl::Install() {
    const auto begin = [](ToturialStage stage, std::function<bool()> done) {
        BeginToturial(stage, std::move(done));
    };
    MainMenuHooks::Get().beginTutorial = begin;
    QueuePage::beginTutorial.Install(begin);
    UpgradePage::beginToturial.Install(begin);
    const auto working = [] { return TutorialMgr::Inst().IsWork(); };
    MainMenuHooks::Get().tutorialWorking = working;
    SocialAccountChecker::tutorialWorking.Install(working);
}
