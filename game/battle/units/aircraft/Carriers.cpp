/*
 * Moves two cargo aircraft through arrival, descent, unloading and departure, mostly by tweens.
 * The helpers in carrier_detail hold the steps both share, and F4 and F5 add their own descent and
 * unloading. F4 sinks until it touches terrain, then a task sets its units down one after another
 * before it leaves. F5 sinks with a tank hanging under it until DropTank is called. Init must come
 * before the flight, since the path, the tilt and the cargo all depend on direction_.
 */
#include "game/battle/units/aircraft/Carriers.h"

#include <algorithm>
#include <functional>

#include "engine/base/Mathf.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/script/ScriptMath.h"
#include "engine/tween/Tweens.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/vehicles/CarryObj.h"
#include "game/core/layers/LayerMgr.h"

SK_REGISTER(F4) {
    DescribeMessages(t);
    t.Message("MoveUp", &F4::MoveUp);
}
SK_REGISTER(F5) {
    DescribeMessages(t);
    t.Message("DropTank", &F5::DropTank);
}

// Explicit instantiation puts Carrier's defined members for both kinds into this translation unit.
template class Carrier<F4>;
template class Carrier<F5>;

namespace {

// The scene tag of the ground the troop carrier lands on.
const std::string TerrainTag = "Terrain";

// Without a status manager the battle counts as still running.
bool BattleFinished() {
    const FightStatusDataMgr* status = FightStatusDataMgr::inst();
    return status && status->IsFinished();
}

}  // namespace

namespace carrier_detail {

void FlyIn(BaseAircraft& c, engine::Vector3 dest, float height, const CarrierProfile& p,
           std::function<void()> then) {
    engine::Transform* t = c.transform();
    const float dir = static_cast<float>(c.direction_);
    const float z = t->position().z;
    // The start is set directly, because the path lists only the points after it. For dest.x =
    // 1000 and direction 1 the aircraft starts at -400, passes 300 and ends at 1000; direction -1
    // mirrors this to 2400, 1700 and 1000.
    t->position({dest.x - 1400 * dir, height, z});
    // InitCommon left the component disabled; the flight in is where it comes alive.
    c.enabled(true);
    engine::Tweens::Path(t, {{dest.x - 700 * dir, height - p.secondDrop, z}, {dest.x, p.endY, z}}, 2.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete(std::move(then));
}

void FlyOut(BaseAircraft& c, const CarrierProfile& p, std::function<void()> then) {
    engine::Transform* t = c.transform();
    const float dir = static_cast<float>(c.direction_);
    // The goal is worked out from the position at the call, so the aircraft must already be where
    // it leaves from. The climb and the tilt share one delay and length, and just the climb
    // carries the callback, so it runs once.
    engine::Tweens::Move(t, t->position() + engine::Vector3{350 * dir, p.climb, 0}, 3)
        .SetEase(engine::Ease::InCubic)
        .SetDelay(p.leaveDelay)
        .OnComplete(std::move(then));
    engine::Tweens::Rotate(t, {0, 0, -20 * dir}, 3).SetEase(engine::Ease::OutQuart).SetDelay(p.leaveDelay);
}

// Takes the aircraft off the field without going through SelfDestroy, so it does not call for the
// burst or the explosion sound itself. The side and the instance ID are read before the object is
// destroyed.
void Remove(BaseAircraft& c) {
    c.health_ = 0;
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst()) {
        mgr->RemoveBaseBody(&c);
        mgr->RemoveTrans2(c.ifA_(), c.gameObject()->GetInstanceID(), false);
    }
    engine::World::Destroy(c.gameObject());
}

int CargoLevel(const BaseBody& c, UnitAttrType attr) {
    const auto& a = c.combineAttr;
    if (!a || (!a->basicAttr && !a->levelRelativeAttr)) return 1;
    // Rounded up and at least 1: 2.1 gives level 3, and 0 gives level 1. A carrier without
    // attributes also delivers level 1.
    return std::max(1, engine::Mathf::CeilToInt(a->GetAttrValue(attr)));
}

void InitCarrier(BaseAircraft& c, const std::string& code, int level, int direction,
                 const std::string& initTag) {
    c.InitCommon(code, initTag, level, direction);
    // Must follow InitCommon, which sets the side's layer and lets side A take move commands; both
    // are overridden here.
    c.gameObject()->layer(LayerMgr::Inst().Layer_Carrier());
    c.ignoreMoveCommand = true;
}

void Face(BaseAircraft& c, int dir) {
    c.direction_ = dir;
    c.transform()->localScale(dir == -1 ? BaseBody::ScaleRight : BaseBody::ScaleLeft);
}

void Lift(BaseAircraft& c, int height) {
    engine::Vector3 p = c.transform()->position();
    p.y = static_cast<float>(height);
    c.transform()->position(p);
}

}  // namespace carrier_detail

using namespace carrier_detail;

// ---- F4 ----

void F4::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(F4, Init, level, direction, initTag);
    InitCarrier(*this, UNIT_CODE, level, direction, initTag);
    // Reset so that the next touch of terrain can start a drop.
    _dropStatus = DROP_IN_ACTION::NOT;
    // Tweens carry the aircraft until it lands, and gravity would pull against them.
    if (engine::RigidBody2D* body = mRigidbody()) body->gravityScale(0);
}

void F4::BuildBody() {
    SKIRMISH_PATCHABLE(F4, BuildBody);
    ResetDirection(direction_);
}

void F4::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(F4, ResetDirection, dir);
    Face(*this, dir);
}

void F4::StartWalk() {
    SKIRMISH_PATCHABLE(F4, StartWalk);
    ifWalking_ = true;
}

// A request to stop has no effect here unless a patch supplies one, so the flight goes on.
void F4::StopWalk(float stopTime) {
    SKIRMISH_PATCHABLE(F4, StopWalk, stopTime);
}

void F4::GoDown() {
    SKIRMISH_PATCHABLE(F4, GoDown);
    engine::Transform* t = transform();
    // Without ground under the descent it falls until it meets some.
    engine::Tweens::Move(t, {_destX.x, -500, _destX.z}, 3.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { AddRigidBody(); });
    engine::Tweens::Rotate(t, {0, 0, -15.0f * static_cast<float>(direction_)}, 3.5f)
        .SetEase(engine::Ease::OutCubic);
}

void F4::AddRigidBody() {
    SKIRMISH_PATCHABLE(F4, AddRigidBody);
    if (engine::RigidBody2D* body = mRigidbody()) body->gravityScale(1);
}

void F4::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // Once landed, further contacts are ignored; otherwise a second touch of terrain would start a
    // second drop.
    if (_dropStatus == DROP_IN_ACTION::OK || !collision.collider) return;
    if (!collision.collider->gameObject()->CompareTag(TerrainTag)) return;
    // Gravity takes over the aircraft before the descent is ended, and the status is set before
    // the task starts.
    AddRigidBody();
    engine::Tweens::Kill(gameObject());
    _dropStatus = DROP_IN_ACTION::OK;
    StartTask(DoDrop(), "DoDrop");
}

engine::Task F4::DoDrop() {
    // Half a second to settle, 0.2 s after each entry and 0.8 s before leaving: four entries take
    // about 2.1 s. An entry that yields no unit still takes its 0.2 s.
    engine::WaitSeconds settle(0.5f);
    co_await settle;
    for (const char* code : Cargo) {
        // A battle over stops the drop; the carrier still leaves.
        if (BattleFinished()) break;
        const std::string unitCode = code;
        // Instanced only: dropped units are not announced as created.
        engine::SceneObject* o = BaseBodyMaker::inst().InstantiateUnit(unitCode, transform()->position());
        if (BaseBody* unit = o ? o->GetComponent<BaseBody>() : nullptr) {
            const UnitAttrType attr = unitCode == "E2" ? UnitAttrType::S1_E2 : UnitAttrType::S1_E1;
            // The carrier's code goes in as the unit's initTag, and the unit takes over the
            // carrier's direction.
            unit->Init(CargoLevel(*this, attr), direction_, UNIT_CODE);
            // The unit becomes a sibling of the carrier, not its child, or it would be carried off
            // when the carrier leaves.
            o->transform()->SetParent(transform()->parent());
        } else if (o) {
            // An object without a BaseBody cannot be initialised, so it is removed instead of
            // being left on the field.
            engine::World::Destroy(o);
        }
        engine::WaitSeconds next(0.2f);
        co_await next;
    }
    engine::WaitSeconds leave(0.8f);
    co_await leave;
    MoveUp();
}

void F4::MoveUp() {
    SKIRMISH_PATCHABLE(F4, MoveUp);
    // As a trigger the box no longer pushes against the ground or the units beside it during the
    // climb. Gravity goes off again for the same climb.
    if (auto* box = GetComponent<engine::BoxCollider2D>()) box->isTrigger(true);
    if (engine::RigidBody2D* body = mRigidbody()) body->gravityScale(0);
    FlyOut();
}

// ---- F5 ----

void F5::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(F5, Init, level, direction, initTag);
    // BuildBody runs inside this call, so the tank is already found and prepared when it returns.
    InitCarrier(*this, UNIT_CODE, level, direction, initTag);
}

void F5::BuildBody() {
    SKIRMISH_PATCHABLE(F5, BuildBody);
    engine::Transform* tank = transform()->Find("Tank");
    tankObj = tank ? tank->gameObject()->GetComponent<BaseBody>() : nullptr;
    // Has to follow the lookup, because turning the aircraft also prepares the tank held in
    // tankObj.
    ResetDirection(direction_);
}

void F5::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(F5, ResetDirection, dir);
    Face(*this, dir);
    PrepareCargo();
}

void F5::PrepareCargo() {
    BaseBody* tank = tankObj.get();
    // Once a flight: not again for a tank that already hangs ready, nor for one let go.
    if (!tank || tank->transform()->parent() != transform() || tank->GetComponent<CarryObj>()) return;
    tank->gameObject()->AddComponent<CarryObj>()->Init(direction_, CargoLevel(*this, UnitAttrType::S2_T3),
                                                       UNIT_CODE);
    const LayerMgr& layers = LayerMgr::Inst();
    // The tank gets its side's layer, while the aircraft itself ends up on the carrier layer.
    tank->gameObject()->layer(ifA_() ? layers.Layer_A() : layers.Layer_B());
}

void F5::StartWalk() {
    SKIRMISH_PATCHABLE(F5, StartWalk);
}

void F5::GoDown() {
    SKIRMISH_PATCHABLE(F5, GoDown);
    // Without ground under the tank it stays at the end; only the tank's landing lets it go.
    engine::Tweens::Move(transform(), {0, -500, 0}, 3.5f).SetRelative().SetEase(engine::Ease::Linear);
}

void F5::DropTank() {
    SKIRMISH_PATCHABLE(F5, DropTank);
    if (engine::Transform* line = transform()->Find("Line")) engine::World::Destroy(line->gameObject());
    // The descent has to end before the climb starts, since both move the same transform. The tank
    // itself is not touched here.
    engine::Tweens::Kill(gameObject());
    FlyOut();
}
