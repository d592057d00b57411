/*
 * Draws the battlefield as a strip: a frame for the camera's view, pooled indicators for camps and
 * units, and a health bar for each main tower. World x is turned into a fraction of the field by
 * MinimapCameraView and then into a local x by CalcLocalX(), which needs the edge positions that
 * StartUp() reads. StartUp() waits for a camera view, measures the strip, schedules
 * RefreshMiniMap() and sets isStarted last; Update() and the tower bar tasks hold back until then.
 * Tower events that arrive while the map is inactive are queued for OnEnable().
 */
#include "game/battle/hud/minimap/UIMinimap.h"

#include <cmath>
#include <exception>

#include "engine/gui/UIControls.h"
#include "engine/gui/UISprite.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Instantiate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/battle/field/camps/Basecamp.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/field/view/BattleView.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/ui/data/UIDataUtils.h"

SK_REGISTER(UIMinimap) {
    t.Field("frameTrans", &UIMinimap::frameTrans)
        .Field("leftEdgeTrans", &UIMinimap::leftEdgeTrans)
        .Field("rigtEdgeTrans", &UIMinimap::rigtEdgeTrans)
        .Field("towerBarA", &UIMinimap::towerBarA)
        .Field("towerBarB", &UIMinimap::towerBarB)
        .Field("indicate_C1", &UIMinimap::indicate_C1)
        .Field("indicate_C2C3", &UIMinimap::indicate_C2C3)
        .Field("indicate_Soldier", &UIMinimap::indicate_Soldier)
        .Field("indicate_Other", &UIMinimap::indicate_Other)
        .Message("RefreshMiniMap", &UIMinimap::RefreshMiniMap);
}

namespace {
using Type = UIMinimap::IndicateType;

// Indexed by the enum's numeric value, so the names must stay in the order of IndicateType.
const char* TypeName(Type type) {
    static const char* const names[] = {"C1", "C2C3", "C4", "Soldier", "Other"};
    return names[static_cast<int>(type)];
}

// Registration and removal both build their callbacks through these helpers, so the two name the
// same object and method.
Callback<BaseBody*> TowerInitedHandler(UIMinimap* m) {
    return Callback<BaseBody*>(m, &UIMinimap::OnMainTowerInited);
}
Callback<bool, float> TowerHpHandler(UIMinimap* m) {
    return Callback<bool, float>(m, &UIMinimap::OnMainTowerHpUpdate);
}

// The battle camera's framing over the main camera: the field runs from 100 left of the player's
// team to 100 right of the enemy's, and the camera's limits lie half a view inside those edges.
std::optional<MinimapCameraView> MainCameraView() {
    engine::Camera* cam = engine::Camera::main();
    const TeamA* a = BattleView::PlayerTeam();
    const TeamB* b = BattleView::EnemyTeam();
    if (!cam || !a || !b) return std::nullopt;
    MinimapCameraView v;
    v.fieldLeft = a->transform()->position().x + TeamA::CameraEdgeMargin;
    v.fieldRight = b->transform()->position().x - TeamA::CameraEdgeMargin;
    v.viewWidth = cam->viewWidth();
    // For a field from 0 to 2000 and a view 400 wide, the camera's centre runs from 200 to 1800;
    // at 600 the progress is 400 / 1600 = 0.25.
    const float limitLeft = v.fieldLeft + v.viewWidth * 0.5f;
    const float limitRight = v.fieldRight - v.viewWidth * 0.5f;
    const float span = limitRight - limitLeft;
    // A view as wide as the field leaves no span, and the progress is then 0. The value isn't
    // clamped, so a camera outside its limits gives less than 0 or more than 1.
    v.progress = span != 0 ? (cam->transform()->position().x - limitLeft) / span : 0;
    return v;
}
}  // namespace

// Left unclamped on purpose of its callers: the collectors drop results outside 0..1 as off the
// field. A zero width gives 0 instead of dividing by it.
float MinimapCameraView::CaclPosOffsetProgress(float x) const {
    const float w = TotalViewWorldWidth();
    return w != 0 ? (x - fieldLeft) / w : 0;
}

void MinimapIndicateItem::SetColor(engine::Color color) {
    if (sprite) sprite->color(color);
}

void MinimapIndicateItem::Display(bool show) {
    if (obj) obj->SetActive(show);
}

// MinimapScript tells an indicator's side by comparing its colour with the blue and the red, so
// these must stay distinct.
const engine::Color UIMinimap::Color_Blue = UIDataUtils::ConvertColor(55, 175, 210, 255);
const engine::Color UIMinimap::Color_Gray = UIDataUtils::ConvertColor(153, 153, 153, 255);
const engine::Color UIMinimap::Color_Red = UIDataUtils::ConvertColor(255, 30, 30, 255);

engine::PerWorld<std::function<std::optional<MinimapCameraView>()>> UIMinimap::cameraView;

// An installed source replaces the main camera entirely: if it returns nothing, there is no
// fallback to MainCameraView().
std::optional<MinimapCameraView> UIMinimap::CameraView() {
    return *cameraView ? (*cameraView)() : MainCameraView();
}

// The codes are those the collectors assign: 0 soldier, 1 vehicle, 2 aircraft, 3 basecamp, 4 fort,
// 5 soldier with unit code "J4", 6 second tower. Vehicles and aircraft fall through to Other. A
// new code needs a look here and in HeightOf().
UIMinimap::IndicateType UIMinimap::IndicatorOf(int unitType) {
    switch (unitType) {
        case 0:
        case 5:
            return Type::Soldier;
        case 3:
            return Type::C1;
        case 4:
            return Type::C2C3;
        case 6:
            return Type::C4;
        default:
            return Type::Other;
    }
}

// Aircraft and "J4" soldiers get a y that is 24 units greater than the row of the others.
float UIMinimap::HeightOf(int unitType) {
    return unitType == 2 || unitType == 5 ? -296.0f : -320.0f;
}

engine::Color UIMinimap::ColorOf(int direction) {
    if (direction == 1) return Color_Blue;
    // Anything other than 1 and 0 counts as the red side, not just -1.
    return direction == 0 ? Color_Gray : Color_Red;
}

void UIMinimap::Awake() {
    Messenger<BaseBody*>::AddListener(BattleEvents::MainTowerInited, TowerInitedHandler(this));
    Messenger<bool, float>::AddListener(BattleEvents::MainTowerHpUpdate, TowerHpHandler(this));
}

void UIMinimap::OnDestroy() {
    Messenger<BaseBody*>::RemoveListener(BattleEvents::MainTowerInited, TowerInitedHandler(this));
    Messenger<bool, float>::RemoveListener(BattleEvents::MainTowerHpUpdate, TowerHpHandler(this));
}

// Starts the placement of towers that OnMainTowerInited() queued while the map was inactive. Each
// entry leaves the queue before its task starts, so enabling the map again doesn't repeat it.
void UIMinimap::OnEnable() {
    while (!cacheMainTower.empty()) {
        engine::Ref<BaseBody> body = cacheMainTower.front();
        cacheMainTower.pop_front();
        StartTask(SetMainTowerBarPosition(body), "SetMainTowerBarPosition");
    }
}

void UIMinimap::Start() {
    StartTask(StartUp(), "StartUp");
}

engine::Task UIMinimap::StartUp() {
    HideTowerBar();
    while (!CameraView()) co_await engine::NextFrame();
    // Without both edges there is no scale to work with; isStarted stays false, so the frame does
    // not move and no refresh is scheduled.
    if (!leftEdgeTrans || !rigtEdgeTrans) co_return;
    leftEdgeLocalPosX = leftEdgeTrans->localPosition().x;
    rightEdgeLocalPosX = rigtEdgeTrans->localPosition().x;
    const float w = rightEdgeLocalPosX - leftEdgeLocalPosX;
    const MinimapCameraView view = *CameraView();
    const float total = view.TotalViewWorldWidth();
    // The frame takes the same share of the strip as the view does of the field. With edges at
    // -300 and 300 and a view of 400 in a field of 2000, f is 600 * 0.2 = 120, and the frame's
    // centre may run from -240 to 240.
    const float f = total != 0 ? w * (view.viewWidth / total) : w;
    if (frameTrans)
        if (auto* sprite = frameTrans->gameObject()->GetComponent<engine::UIWidget>())
            sprite->width(static_cast<int>(std::ceil(f)));
    frameLimitLeft = leftEdgeLocalPosX + f / 2;
    framgeLimitRight = rightEdgeLocalPosX - f / 2;
    InvokeRepeating("RefreshMiniMap", RefreshPeriod, RefreshPeriod, [this] { RefreshMiniMap(); });
    // Set only after the edges and limits are known, because Update() and the waiting tower bar
    // tasks compute positions from them.
    isStarted = true;
}

void UIMinimap::Update() {
    if (isStarted) UpdateFramePosition();
}

void UIMinimap::UpdateFramePosition() {
    const std::optional<MinimapCameraView> view = CameraView();
    if (!frameTrans || !view) return;
    engine::Vector3 p = frameTrans->localPosition();
    // Progress 0 and 1 put the frame flush with the left and right edge. With limits of -240 and
    // 240, a progress of 0.25 gives -120.
    p.x = frameLimitLeft + (framgeLimitRight - frameLimitLeft) * view->progress;
    frameTrans->localPosition(p);
}

// Maps a field fraction onto the strip: with edges at -300 and 300, an offset of 0.25 lands at
// -150.
float UIMinimap::CalcLocalX(float offset) const {
    return leftEdgeLocalPosX + offset * (rightEdgeLocalPosX - leftEdgeLocalPosX);
}

void UIMinimap::CollectBasecamp(std::vector<PosInfo>& list) {
    const std::optional<MinimapCameraView> view = CameraView();
    const BattlefieldUnitsMgr* registry = BattleView::Registry();
    if (!view || !registry) return;
    for (const auto& [id, trans] : registry->GetBasecampTrans()) {
        if (!trans || !trans->gameObject()->activeInHierarchy()) continue;
        const float p = view->CaclPosOffsetProgress(trans->position().x);
        if (p < 0 || p > 1) continue;
        const Basecamp* camp = trans->gameObject()->GetComponent<Basecamp>();
        // Type 3 marks a basecamp; a transform without a Basecamp component is listed as neutral,
        // direction 0.
        list.push_back({p, 3, camp ? camp->_direction : 0});
    }
}

void UIMinimap::CollectAliveUnits(std::vector<PosInfo>& list) {
    const std::optional<MinimapCameraView> view = CameraView();
    const BattlefieldUnitsMgr* registry = BattleView::Registry();
    if (!view || !registry) return;
    for (const engine::Ref<BaseBody>& ref : registry->AllUnits()) {
        const BaseBody* body = ref.get();
        // Main towers are left out because they have their own bars on the strip.
        if (!body || body->health_ <= 0 || body->IsMainTower) continue;
        const float p = view->CaclPosOffsetProgress(body->transform()->position().x);
        if (p < 0 || p > 1) continue;
        // A category that the switch doesn't list keeps 0 and is drawn as a soldier.
        int unitType = 0;
        // The second tower flag goes before the category, so such a body gets 6 whatever its
        // category is.
        if (body->IsSecTower) {
            unitType = 6;
        } else {
            switch (body->unitCategory) {
                case UnitCategory::Soldier:
                    unitType = body->UnitCode() == "J4" ? 5 : 0;
                    break;
                case UnitCategory::Vehicle:
                    unitType = 1;
                    break;
                case UnitCategory::Aircraft:
                    unitType = 2;
                    break;
                case UnitCategory::Fort:
                    unitType = 4;
                    break;
            }
        }
        list.push_back({p, unitType, body->direction_});
    }
}

// Reuses indicators between refreshes: all are marked free, each entry claims one of its type, and
// those still free at the end are hidden. The pool therefore grows to the largest number needed at
// once per type.
void UIMinimap::RefreshMiniMap() {
    SKIRMISH_PATCHABLE(UIMinimap, RefreshMiniMap);
    std::vector<PosInfo> entries;
    CollectBasecamp(entries);
    CollectAliveUnits(entries);
    for (MinimapIndicateItem& item : indicateItems) item.isAvailable = true;
    for (const PosInfo& e : entries) {
        MinimapIndicateItem& item = FindOrCreateAvailable(IndicatorOf(e.unitType));
        item.SetColor(ColorOf(e.direction));
        if (item.obj) item.obj->transform()->localPosition({CalcLocalX(e.offset), HeightOf(e.unitType), 0});
        item.Display(true);
        // Claims the item; otherwise the next entry of the same type would get the same object and
        // move it.
        item.isAvailable = false;
    }
    for (MinimapIndicateItem& item : indicateItems)
        if (item.isAvailable) item.Display(false);
}

MinimapIndicateItem& UIMinimap::FindOrCreateAvailable(IndicateType type) {
    for (MinimapIndicateItem& item : indicateItems)
        if (item.isAvailable && item.indicateType == static_cast<int>(type)) return item;
    return AddItem(NewIndicateObj(type), type);
}

// C4 borrows the C1 template but keeps its own name and type, so the two are pooled apart. With no
// template the result is null, and the pool still holds an item for it, whose users check obj and
// sprite before touching them.
engine::SceneObject* UIMinimap::NewIndicateObj(IndicateType type) {
    const engine::Ref<engine::SceneObject>* source = &indicate_Other;
    switch (type) {
        case Type::C1:
        case Type::C4:
            source = &indicate_C1;
            break;
        case Type::C2C3:
            source = &indicate_C2C3;
            break;
        case Type::Soldier:
            source = &indicate_Soldier;
            break;
        case Type::Other:
            break;
    }
    if (!*source) return nullptr;
    engine::SceneObject* o = engine::Instantiate(**source, transform());
    o->name(TypeName(type));
    o->transform()->localScale({1, 1, 1});
    // Keeps the new object at HiddenY until RefreshMiniMap() gives it a real position.
    o->transform()->localPosition({0, HiddenY, 0});
    return o;
}

MinimapIndicateItem& UIMinimap::AddItem(engine::SceneObject* obj, IndicateType type) {
    MinimapIndicateItem item;
    item.obj = obj;
    item.sprite = obj ? obj->GetComponent<engine::UISprite>() : nullptr;
    item.indicateType = static_cast<int>(type);
    indicateItems.push_back(item);
    return indicateItems.back();
}

void UIMinimap::HideTowerBar() {
    for (auto* bar : {towerBarA.get(), towerBarB.get()})
        if (bar) bar->gameObject()->SetActive(false);
}

// A tower reported while the map is inactive waits in cacheMainTower until OnEnable() starts its
// task.
void UIMinimap::OnMainTowerInited(BaseBody* body) {
    if (gameObject()->activeInHierarchy())
        StartTask(SetMainTowerBarPosition(body), "SetMainTowerBarPosition");
    else
        cacheMainTower.push_back(body);
}

// Waits for StartUp(), since CalcLocalX() needs the edges. The body is tested only after the wait,
// as it may be gone by then. The bar is placed once and does not follow the tower afterwards.
engine::Task UIMinimap::SetMainTowerBarPosition(engine::Ref<BaseBody> body) {
    while (!isStarted) co_await engine::NextFrame();
    try {
        if (!body || !body->IsMainTower) co_return;
        const std::optional<MinimapCameraView> view = CameraView();
        engine::UIProgressBar* bar = body->ifA_() ? towerBarA.get() : towerBarB.get();
        if (!bar || !view) co_return;
        bar->gameObject()->SetActive(true);
        engine::Transform* t = bar->transform();
        engine::Vector3 p = t->localPosition();
        p.x = CalcLocalX(view->CaclPosOffsetProgress(body->transform()->position().x));
        t->localPosition(p);
    } catch (const std::exception& e) {
        MyDebug::Debug::LogError(e.what());
    }
}

// Sets the value whether or not the bar is shown yet, so health reported before placement is
// already on the bar when it appears.
void UIMinimap::OnMainTowerHpUpdate(bool ifA, float fraction) {
    engine::UIProgressBar* bar = ifA ? towerBarA.get() : towerBarB.get();
    if (bar) bar->value(fraction);
}
