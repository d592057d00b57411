/*
 * Drives the battle camera and the touch selection of units. Awake builds the root and shake nodes
 * above the camera, and Start measures the view, puts the root at the left limit and attaches the
 * background. Drag gestures move the root at once and leave their last step in smoothDragDelta;
 * LateUpdate uses it to coast after release, or pulls the root back inside the limits, then passes
 * the frame's movement to the background and updates the progress value. The selection methods
 * work apart from this, switching control on the player's units by component type, visibility and
 * position.
 */
#include "game/battle/hud/camera/TouchScript.h"

#include "engine/gui/Gestures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/battle/field/scene/BattlefieldBGMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/hud/minimap/UIMinimap.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/events/Messenger.h"
#include "game/core/time/TimeEx.h"
#include "game/core/util/Util.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/ui/widgets/GestureEventHub.h"

namespace Hud {

SK_REGISTER_NAMED(Hud::TouchScript, "TouchScript") {
    t.Field("autoScrollDecelCoef", &TouchScript::autoScrollDecelCoef)
        .Message("OnUpdateBoundary", &TouchScript::OnUpdateBoundary)
        .Message("ReleaseBlockStatus", &TouchScript::ReleaseBlockStatus)
        .Message("BlockTouch", &TouchScript::BlockTouch);
}

// Negative, so the field reaches 100 units beyond both teams: with TeamA at 0 and TeamB at 3000
// the edges are -100 and 3100.
const float TouchScript::edgeMargin = -100;

namespace {

constexpr const char* kUpdateDragBoundary = "MSG_UpdateDragBoundary";
constexpr const char* kUpdateDragingStatus = "MSG_UpdateDragingStatus";
// Coasting stops below this squared speed (pixels a frame).
constexpr float kCoastStop = 0.1f;
// A touch this long after a drag ended stops the coasting.
constexpr float kTouchStopsCoastAfter = 0.2f;
// The 2 added to the overshoot brings the camera to rest slightly inside the limit.
constexpr float kBackInside = 2;

// Empty while no unit registry exists, so the selection loops simply do nothing.
std::vector<BaseBody*> PlayerUnits() {
    if (!BattlefieldUnitsMgr::Exist()) return {};
    return BattlefieldUnitsMgr::inst()->GetAliveUnits(true);
}

void SetX(engine::Transform* t, float x) {
    engine::Vector3 p = t->position();
    p.x = x;
    t->position(p);
}

}  // namespace

float TouchScript::MainCameraViewWidth() {
    const TouchScript* s = instance.get();
    return s ? s->viewWorldRect.x : kNoControllerViewWidth;
}

const std::map<std::string, std::string>& TouchScript::nameToCodeDic() {
    // The values are the component names that TakeUnitsOfClass looks up. Two keys may share one:
    // F4 and S1 both give F4.
    static const std::map<std::string, std::string> dic = {
        {"E1", "E1"},     {"E2", "E2"},     {"E3", "E3"},     {"J1", "J1"},       {"J2", "J2"},
        {"T1", "BaseT1"}, {"T2", "BaseT2"}, {"T3", "BaseT3"}, {"T4", "T4_3"},     {"T5", "T5_2"},
        {"T6", "T6_4"},   {"F1", "BaseF1"}, {"F2", "BaseF2"}, {"F3", "F3"},       {"F4", "F4"},
        {"F5", "F5"},     {"S1", "F4"},     {"S2", "F5"},     {"All", "BaseBody"}};
    return dic;
}

// Looked up on each call, and null until Awake has set myTrans.
engine::Camera* TouchScript::camera() const {
    return myTrans ? myTrans->gameObject()->GetComponent<engine::Camera>() : nullptr;
}

void TouchScript::Awake() {
    // The newest controller wins, and an older one is destroyed.
    if (TouchScript* other = instance.get(); other && other != this) engine::World::Destroy(other);
    instance = this;
    myTrans = transform();
    cameraOriginal = myTrans->position();

    engine::World& world = engine::World::Current();
    engine::Transform* root = world.CreateObject("CamRoot")->transform();
    engine::Transform* shake = world.CreateObject("ShakeTrans")->transform();
    // Both nodes take the camera's pose before it is hung under them, so the camera starts with no
    // offset of its own and the root's x can stand for the camera's x.
    for (engine::Transform* t : {root, shake}) {
        t->position(myTrans->position());
        t->rotation(myTrans->rotation());
    }
    // Read before the camera is moved: the root must hang where the camera hung, and afterwards
    // the camera's parent is the shake node.
    engine::Transform* parent = myTrans->parent();
    root->SetParent(parent, true);
    shake->SetParent(root, true);
    myTrans->SetParent(shake, true);
    camRoot = root;
    shakeTrans = shake;

    if (engine::Camera* cam = camera()) cam->clearFlags(engine::CameraClearFlags::SolidColor);
    for (engine::Transform* child : myTrans->children()) {
        const std::string& n = child->gameObject()->name();
        if (n == "farBG" || n == "midBG" || n == "fogObj") child->gameObject()->SetActive(false);
    }
}

void TouchScript::Start() {
    // Comes first, since the pixel ratio, the starting position and the background shift below use
    // the view size or the limits it sets.
    CalcBounds();
    // World units per screen pixel: a view 1920 wide on a screen of 960 pixels gives 2. Without a
    // screen width the ratio keeps its default of 1.
    if (engine::Screen::width() > 0) screen2WorldRatio_X = viewWorldRect.x / engine::Screen::width();
    if (camRoot) SetX(camRoot.get(), cameraMoveLimitLeft.x);
    UpdateProgress();
    AttachBackground();
    if (bgMgr && LocalUserProfile::inst()->GameMode != GameMode::Train) {
        // The layers span 1920 to the left of the set's origin: this puts their left edge at the view's.
        engine::Transform* t = bgMgr->transform();
        // For a view 1600 wide, 800 - 1920 is -1120, so the set moves 1120 to the right and its
        // left edge ends up 800, half a view, left of where its origin was.
        SetX(t, t->position().x - (viewWorldRect.x * 0.5f - 1920));
    }
    isStarted = true;
    // The minimap frames what this camera shows, from now until the camera goes.
    *UIMinimap::cameraView = []() -> std::optional<MinimapCameraView> {
        // The controller is looked up at each call rather than captured, so the minimap gets no
        // view, not a dead pointer, when it is gone or not yet started.
        const TouchScript* camera = Instance();
        if (!camera || !camera->IsStarted()) return std::nullopt;
        return MinimapCameraView{camera->viewLeftEdge, camera->viewRightEdge, camera->CameraViewWorldWidth(),
                                 RelativePositionProgress()};
    };
}

// Each listener added here is removed in OnDisable with a Callback on the same object and method.
// A new listener needs both lines, or it stays subscribed while the controller is disabled.
void TouchScript::OnEnable() {
    GestureEventHub::OnDragEvt().Add(Callback<engine::DragGesture*>(this, &TouchScript::OnDragEvt));
    GestureEventHub::OnDoubleFingerSwipeEvt().Add(
        Callback<engine::SwipeGesture*>(this, &TouchScript::OnDoubleFingerSwipeEvt));
    GestureEventHub::OnTapEvt().Add(Callback<engine::TapGesture*>(this, &TouchScript::OnTapEvt));
    Messenger<>::AddListener(kUpdateDragBoundary, Callback<>(this, &TouchScript::OnUpdateBoundary));
    Messenger<bool>::AddListener(kUpdateDragingStatus,
                                 Callback<bool>(this, &TouchScript::OnUpdateDragingStatus));
}

void TouchScript::OnDisable() {
    GestureEventHub::OnDragEvt().Remove(Callback<engine::DragGesture*>(this, &TouchScript::OnDragEvt));
    GestureEventHub::OnDoubleFingerSwipeEvt().Remove(
        Callback<engine::SwipeGesture*>(this, &TouchScript::OnDoubleFingerSwipeEvt));
    GestureEventHub::OnTapEvt().Remove(Callback<engine::TapGesture*>(this, &TouchScript::OnTapEvt));
    Messenger<>::RemoveListener(kUpdateDragBoundary, Callback<>(this, &TouchScript::OnUpdateBoundary));
    Messenger<bool>::RemoveListener(kUpdateDragingStatus,
                                    Callback<bool>(this, &TouchScript::OnUpdateDragingStatus));
}

void TouchScript::OnDestroy() {
    // A controller that was replaced in Awake leaves without clearing anything, because instance
    // and the minimap's view then belong to its successor.
    if (instance.get() != this) return;
    instance = nullptr;
    *UIMinimap::cameraView = nullptr;
}

void TouchScript::Update() {
    SKIRMISH_PATCHABLE(TouchScript, Update);
}

// Derives the view size, the field's edges and the root's limits, in that order. The limits lie
// half a view inside the edges, so at a limit the view's side meets the field's: edges -100 and
// 3100 with a view 1920 wide give 860 and 2140. Without a camera nothing changes, and a missing
// team leaves its edge as it was.
void TouchScript::CalcBounds() {
    engine::Camera* cam = camera();
    if (!cam) return;
    // The orthographic size is half the view's height, so 540 gives 1080; the width follows from
    // the screen's aspect.
    const float h = 2 * cam->orthographicSize();
    const float sw = static_cast<float>(engine::Screen::width()),
                sh = static_cast<float>(engine::Screen::height());
    viewWorldRect = {sh > 0 ? sw / sh * h : h, h};
    if (TeamA* a = TeamA::Inst()) viewLeftEdge = a->transform()->position().x + edgeMargin;
    if (TeamB* b = TeamB::Inst()) viewRightEdge = b->transform()->position().x - edgeMargin;
    const engine::Vector3 at = myTrans->position();
    cameraMoveLimitLeft = {viewLeftEdge + viewWorldRect.x * 0.5f, at.y, at.z};
    cameraMoveLimitRight = {viewRightEdge - viewWorldRect.x * 0.5f, at.y, at.z};
}

// The root is not moved here; if the new limits leave it outside, LateUpdate pulls it back.
void TouchScript::OnUpdateBoundary() {
    SKIRMISH_PATCHABLE(TouchScript, OnUpdateBoundary);
    CalcBounds();
}

// While this flag is true LateUpdate neither coasts nor pulls the root back, so a sender that sets
// it must also clear it.
void TouchScript::OnUpdateDragingStatus(bool isDraging) {
    SKIRMISH_PATCHABLE(TouchScript, OnUpdateDragingStatus, isDraging);
    isDragging = isDraging;
}

void TouchScript::BlockTouch(bool ifBlock) {
    SKIRMISH_PATCHABLE(TouchScript, BlockTouch, ifBlock);
    blockTap_ = ifBlock;
}

void TouchScript::ReleaseBlockStatus() {
    SKIRMISH_PATCHABLE(TouchScript, ReleaseBlockStatus);
    BlockTouch(false);
    if (*syncScreenBlockStatus) (*syncScreenBlockStatus)();
}

void TouchScript::MoveCamera(float tarX) {
    SKIRMISH_PATCHABLE(TouchScript, MoveCamera, tarX);
    if (!camRoot) return;
    // Stores the position before the jump, so the next LateUpdate hands the background the whole
    // distance as one step. The target is not clamped: past a limit, the pull in LateUpdate brings
    // the root back.
    cameraOriginal = camRoot->position();
    SetX(camRoot.get(), tarX);
}

void TouchScript::ifHideMiniBtn(bool status) {
    SKIRMISH_PATCHABLE(TouchScript, ifHideMiniBtn, status);
}

// Gesture records have no script form, so this one has no patch slot.
void TouchScript::OnDragEvt(engine::DragGesture* gesture) {
    if (!gesture || blockTap_ || TimeEx::IsPaused() || FightStatusDataMgr::inst()->IsFinished()) return;
    switch (gesture->phase) {
        case engine::GesturePhase::Started:
            // Clearing the flag makes the later updates of this same drag fall through as well, so
            // a drag begun below the line stays without effect even if the finger moves above it.
            if (*limitDragLineY && gesture->startPosition.y < (*limitDragLineY)()) {
                isDragging = false;
                break;
            }
            isDragging = true;
            // Drops what is left of an earlier coast, so a touch without movement does not resume
            // it on release.
            smoothDragDelta = {};
            break;
        case engine::GesturePhase::Updated:
            if (!isDragging) break;
            // Only the horizontal part counts. The last value kept here becomes the starting speed
            // of the coast.
            smoothDragDelta = {gesture->deltaMove.x, 0, 0};
            TranslateBy(smoothDragDelta.x);
            break;
        case engine::GesturePhase::Ended:
            isDragging = false;
            finishDragigngTime = engine::Time::time();
            break;
        default:
            break;
    }
}

void TouchScript::OnDoubleFingerSwipeEvt(engine::SwipeGesture*) {}
void TouchScript::OnTapEvt(engine::TapGesture*) {}

// The limits are compared with x − d in world units while d is in pixels, as the field has
// always panned; the move itself converts d.
void TouchScript::TranslateBy(float d) {
    if (!camRoot) return;
    const float x = camRoot->position().x;
    // With the right limit at 2140 and the root at 2130, a d of -20 aims at 2150, past the limit;
    // half the step lands at 2140, within the allowed 100, so d becomes -10. At 2235 half the step
    // would land 105 past the limit, so d becomes 0. The left side mirrors this.
    if (x - d > cameraMoveLimitRight.x)
        d = x - d * 0.5f - cameraMoveLimitRight.x > MAX_OFFSET ? 0 : d * OUTSIDE_SPEED;
    else if (x - d < cameraMoveLimitLeft.x)
        d = cameraMoveLimitLeft.x - (x - d * 0.5f) > MAX_OFFSET ? 0 : d * OUTSIDE_SPEED;
    // The sign is turned so that the field follows the finger: a drag to the right moves the root
    // left. With a ratio of 2, a d of 10 moves it by -20.
    camRoot->Translate({-d * screen2WorldRatio_X, 0, 0});
}

void TouchScript::LateUpdate() {
    if (!camRoot) return;
    if (!isDragging) {
        curPos = camRoot->position();
        // Outside a limit the coast is dropped and the root returns by a twentieth of the
        // remaining distance plus 2 in each frame: 40 units out, it moves 2.1.
        if (curPos.x < cameraMoveLimitLeft.x) {
            smoothDragDelta = {};
            SetX(camRoot.get(),
                 curPos.x + AUTO_MOVE_BACK_SPEED * (cameraMoveLimitLeft.x - curPos.x + kBackInside));
        } else if (curPos.x > cameraMoveLimitRight.x) {
            smoothDragDelta = {};
            SetX(camRoot.get(),
                 curPos.x - AUTO_MOVE_BACK_SPEED * (curPos.x - cameraMoveLimitRight.x + kBackInside));
        } else if (smoothDragDelta.SqrMagnitude() > kCoastStop) {
            // At the default coefficient of 0.06 each step is 0.94 of the one before: 10 pixels
            // become 9.4, then about 8.8, and after 56 frames the step is below the stopping
            // speed. A coast that crosses a limit ends in the branches above on the next frame.
            TranslateBy(smoothDragDelta.x);
            smoothDragDelta = smoothDragDelta * (1 - autoScrollDecelCoef);
        }
        // The wait lets a coast get going even if a pointer is still listed just after the
        // release.
        if (engine::Time::time() - finishDragigngTime > kTouchStopsCoastAfter &&
            !engine::Input::pointers().empty())
            smoothDragDelta = {};
    }
    const engine::Vector3 root = camRoot->position();
    // cameraOriginal holds the root's position from the previous frame, not a fixed starting
    // point, so the difference covers drags, coasting and the pull back alike. It must be read
    // here before the next line replaces it.
    if (bgMgr) bgMgr->SetWorldOffset(root.x - cameraOriginal.x, engine::Time::deltaTime());
    cameraOriginal = root;
    UpdateProgress();
}

void TouchScript::UpdateProgress() {
    if (!camRoot) return;
    // The share of the root's travel between its limits: for 860 and 2140, an x of 1180 gives
    // 0.25. It goes below 0 or above 1 while the root is past a limit.
    const float span = cameraMoveLimitRight.x - cameraMoveLimitLeft.x;
    *relativePositionProgress = span != 0 ? (camRoot->position().x - cameraMoveLimitLeft.x) / span : 0;
}

// Measured across the whole field, unlike the camera's own progress, which runs between its
// limits: with edges -100 and 3100, an x of 700 gives 0.25.
float TouchScript::CaclPosOffsetProgress(float x) const {
    const float width = viewRightEdge - viewLeftEdge;
    return width != 0 ? (x - viewLeftEdge) / width : 0;
}

void TouchScript::AttachBackground() {
    bgMgr =
        BattlefieldBGMgr::AttachToCamera(myTrans.get(), camRoot.get(), LocalUserProfile::inst()->BattleScene);
}

// ---- selecting units by touch

BaseBody* TouchScript::FindBaseBodyNear(engine::Vector3 p) const {
    TeamA* team = TeamA::Inst();
    if (!team) return nullptr;
    BaseBody* best = nullptr;
    // Distances are compared squared, so 6400 means a reach of 80 units. The strict comparison
    // leaves out a unit at exactly that distance and keeps the first of two equally near.
    float bestDis = searchSqrtDis;
    for (BaseBody* b : team->gameObject()->GetComponentsInChildren<BaseBody>()) {
        const engine::Vector3 at = b->transform()->position();
        const float dx = at.x - p.x, dy = at.y - p.y, dis = dx * dx + dy * dy;
        if (dis < bestDis) {
            bestDis = dis;
            best = b;
        }
    }
    return best;
}

void TouchScript::DetectTouchFromPos(engine::Vector3 curTouchPos) {
    SKIRMISH_PATCHABLE(TouchScript, DetectTouchFromPos, curTouchPos);
    BaseBody* unit = FindBaseBodyNear(curTouchPos);
    // A touch that finds no unit open to commands clears the selection.
    if (!unit || !unit->ifA_() || unit->ignoreMoveCommand) {
        CancelSelect();
        return;
    }
    if (baseBodyHit.Count() > 0) baseBodyHit.Invoke(&unit);
    // Tested again because a listener gets the address of this pointer and may have set it to
    // null.
    if (!unit) return;
    // Touching a unit already in control lets the whole selection go; otherwise the units of its
    // type are taken.
    if (unit->isInControl)
        CancelSelect();
    else
        SelectAllWithType(unit->GetType().name);
}

// Units that ignore move commands keep their control state, here as in TakeUnitsOfClass.
void TouchScript::CancelSelect() {
    SKIRMISH_PATCHABLE(TouchScript, CancelSelect);
    for (BaseBody* u : PlayerUnits())
        if (!u->ignoreMoveCommand && u->isInControl) u->SetControl(false);
    enemyName = "All";
}

// Replaces the selection rather than adding to it: units of another type or outside the control
// area are released. With stop set, only newly taken units are halted; those already in control
// carry on.
void TouchScript::TakeUnitsOfClass(const std::string& typeName, bool stop) {
    for (BaseBody* u : PlayerUnits()) {
        if (u->ignoreMoveCommand) continue;
        const bool ofClass = u->gameObject()->GetComponent(typeName) != nullptr;
        if (!ofClass || !IsInControlArea(u->transform()->position())) {
            if (u->isInControl) u->SetControl(false);
        } else if (!u->isInControl) {
            u->SetControl(true);
            if (stop) u->ForceStop(true);
        }
    }
}

void TouchScript::SelectAllWithType(const std::string& typeName) {
    SKIRMISH_PATCHABLE(TouchScript, SelectAllWithType, typeName);
    enemyName = typeName;
    TakeUnitsOfClass(typeName, true);
}

void TouchScript::SetEnemyName(const std::string& name) {
    SKIRMISH_PATCHABLE(TouchScript, SetEnemyName, name);
    const auto& dic = nameToCodeDic();
    const auto found = dic.find(name);
    // A name without an entry is used as the component name itself, while T1, for example, becomes
    // BaseT1.
    enemyName = found != dic.end() ? found->second : name;
    TakeUnitsOfClass(enemyName, false);
}

void TouchScript::ResetControlEnemy(const std::string& name) {
    if (TouchScript* s = instance.get()) s->SetEnemyName(name);
}

void TouchScript::ResetMoveDirection(const std::string& name, int dir) {
    SKIRMISH_PATCHABLE(TouchScript, ResetMoveDirection, name, dir);
    // Must run before the loop, so that the direction also reaches units taken by this call. Names
    // other than None do not affect the selection here.
    if (name == "None") SetEnemyName("All");
    for (BaseBody* u : PlayerUnits()) {
        if (!u->isInControl) continue;
        // A direction of 0 is the order to stop; another value turns the unit and then lifts the
        // stop.
        if (dir != 0) {
            u->ResetDirection(dir);
            u->ForceStop(false);
        } else {
            u->ForceStop(true);
        }
    }
}

// The area is what the main camera shows, from TeamA's own x rightwards. Without that team no
// position is inside.
bool TouchScript::IsInControlArea(engine::Vector3 pos) {
    const TeamA* team = TeamA::Inst();
    return Util::IsVisiableInMainCamera(pos) && team && pos.x >= team->transform()->position().x;
}

}  // namespace Hud
