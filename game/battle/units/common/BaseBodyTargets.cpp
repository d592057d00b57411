// Target search, target upkeep and the simulated hits of bullets and splashes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/Patch.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/layers/LayerMgr.h"
#include "game/data/settings/BaseData.h"

namespace {

// A splash buffer of more entries than this would only be a broken table value; it is cut here
// rather than allocated.
constexpr int kMaxSplashBuffer = 1024;

bool TagSuits(const engine::SceneObject& o, int attackType) {
    if (o.CompareTag(BaseData::GROUND_TAG)) return attackType == 1 || attackType == 3;
    if (o.CompareTag(BaseData::SKY_TAG)) return attackType == 2 || attackType == 3;
    return false;
}

engine::Vector2 Xy(engine::Vector3 v) {
    return {v.x, v.y};
}

// The candidate's object when it is a living, active enemy open to attack.
engine::SceneObject* Enemy(const BaseBody& me, const BaseBody* body) {
    if (!body || body->IgnoreAttack || body->ifA_() == me.ifA_() || body->health_ <= 0) return nullptr;
    engine::SceneObject* o = body->gameObject();
    return o->activeSelf() ? o : nullptr;
}

// Every unit in the registry's order; cheap tests first, so the line cast runs only for candidates
// that could win.
engine::Transform* SearchAllUnits(const BaseBody& me, const BattlefieldUnitsMgr& mgr, engine::Vector3 own) {
    const int terrain = LayerMgr::Inst().LayerMaks_Terrain();
    engine::Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const engine::Ref<BaseBody>& ref : mgr.AllUnits()) {
        engine::SceneObject* o = Enemy(me, ref.get());
        if (!o) continue;
        engine::Transform* t = o->transform();
        const engine::Vector3 pos = t->position();
        const float d = std::abs(pos.x - own.x);
        if (d > bestDistance) continue;
        if (!me.IsInAttackRange(own, pos)) continue;
        if (!TagSuits(*o, me.attackType)) continue;
        if (engine::Physics2D::Linecast(Xy(own), Xy(pos), terrain)) continue;
        best = t;
        bestDistance = d;
    }
    return best;
}

// The same answer from the units near enough along x. Of the candidates that pass every test but
// the line of sight, the walk above keeps the nearest in the clear, the later one among equals; so
// they are cast to in that order, and the first in the clear wins. The walk casts whenever any
// candidate passes the cheap tests, and so does this (a cast brings the physics world up to date).
engine::Transform* SearchNearUnits(const BaseBody& me, BattlefieldUnitsMgr& mgr, engine::Vector3 own) {
    const float reach = me.attackRangeMax;
    if (!std::isfinite(own.x) || !(reach >= 0)) return nullptr;  // no distance can pass the range test
    // The range test's own rounding of the distance.
    const float slack = (std::abs(own.x) + reach) * 1e-5f;
    float lo = own.x - reach - slack, hi = own.x + reach + slack;
    if (me.direction_ > 0) lo = own.x;
    if (me.direction_ < 0) hi = own.x;
    static std::vector<TargetIndex::Unit> near;
    near.clear();
    mgr.UnitsNearX(!me.ifA_(), lo, hi, near);

    struct Candidate {
        float d;
        uint64_t order;
        engine::Transform* t;
        engine::Vector2 at;
    };
    static std::vector<Candidate> found;
    found.clear();
    for (const TargetIndex::Unit& u : near) {
        engine::SceneObject* o = Enemy(me, u.body);
        if (!o) continue;
        engine::Transform* t = o->transform();
        const engine::Vector3 pos = t->position();
        const float d = std::abs(pos.x - own.x);
        if (!(d <= std::numeric_limits<float>::max())) continue;  // the walk's first best distance
        if (!me.IsInAttackRange(own, pos)) continue;
        if (!TagSuits(*o, me.attackType)) continue;
        found.push_back({d, u.order, t, Xy(pos)});
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.d < b.d || (a.d == b.d && a.order > b.order);
    });
    const int terrain = LayerMgr::Inst().LayerMaks_Terrain();
    for (const Candidate& c : found)
        if (!engine::Physics2D::Linecast(Xy(own), c.at, terrain)) return c.t;
    return nullptr;
}

}  // namespace

void BaseBody::attackTarget_(engine::Transform* target) {
    targetTrans_ = target;
    targetBody_ = target ? target->gameObject()->GetComponent<BaseBody>() : nullptr;
}

bool BaseBody::IsTargetNullOrDestroyed() const {
    if (!targetTrans_.get()) return true;
    const BaseBody* body = targetBody_.get();
    return body && body->health_ <= 0;
}

bool BaseBody::CanSearchTargetThisFrame() {
    SKIRMISH_PATCHABLE(BaseBody, CanSearchTargetThisFrame);
    if (targetTrans_.get()) return false;
    const std::int64_t frame = engine::Time::frameCount();
    if (frame < nextSearchFrame) return false;
    const std::int64_t next = frame + engine::Random::Range(1, 6);
    nextSearchFrame = static_cast<int>(std::min<std::int64_t>(next, std::numeric_limits<int>::max()));
    attackTarget_(SearchTarget());
    return true;
}

engine::Transform* BaseBody::SearchTarget() {
    SKIRMISH_PATCHABLE(BaseBody, SearchTarget);
    BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst();
    if (!mgr) return nullptr;
    const engine::Vector3 own = transform()->position();
    // A script's range test may take units anywhere along the field: it is asked about every unit.
    const bool rangePatched = engine::detail::PatchSlotOf<BaseBody, "IsInAttackRange">::slot.Filled();
    engine::Transform* best =
        rangePatched ? SearchAllUnits(*this, *mgr, own) : SearchNearUnits(*this, *mgr, own);
    lastVarifyTargetTime = engine::Time::time();
    return best;
}

bool BaseBody::IsInAttackRange(engine::Vector3 myPos, engine::Vector3 targetPos) const {
    SKIRMISH_PATCHABLE(BaseBody, IsInAttackRange, myPos, targetPos);
    const float dx = targetPos.x - myPos.x;
    if (dx * static_cast<float>(direction_) < 0) return false;
    const float d = std::abs(dx);
    if (d < attackRangeMin) return false;
    return d <= attackRangeMax;
}

void BaseBody::TryVarifyTarget() {
    SKIRMISH_PATCHABLE(BaseBody, TryVarifyTarget);
    engine::Transform* target = targetTrans_.get();
    if (!target) return;
    if (const BaseBody* body = targetBody_.get(); body && body->health_ <= 0) {
        attackTarget_(nullptr);
        return;
    }
    const float now = engine::Time::time();
    if (!(now - lastVarifyTargetTime > VarifyTargetInterval)) return;
    if (!IsInAttackRange(transform()->position(), target->position())) attackTarget_(nullptr);
    lastVarifyTargetTime = now;
}

engine::Quaternion BaseBody::CalcFireEffectRot(engine::Vector3 posFrom, engine::Vector3 posTo) {
    SKIRMISH_PATCHABLE_STATIC(BaseBody, CalcFireEffectRot, posFrom, posTo);
    const engine::Vector3 d = posTo - posFrom;
    const float a = engine::Vector3::Angle(engine::Vector3::Right(), {d.x, d.y, 0});
    return engine::Quaternion::Euler(0, 0, d.y < 0 ? -a : a);
}

float BaseBody::CalcBulletDmgDelay(engine::Vector3 bulletStartPos) const {
    SKIRMISH_PATCHABLE(BaseBody, CalcBulletDmgDelay, bulletStartPos);
    return CalcBulletDmgDelayWithBulletSpd(bulletStartPos, BulletMoveSpeed);
}

float BaseBody::CalcBulletDmgDelayWithBulletSpd(engine::Vector3 bulletStartPos, float bulletSpeed) const {
    SKIRMISH_PATCHABLE(BaseBody, CalcBulletDmgDelayWithBulletSpd, bulletStartPos, bulletSpeed);
    const engine::Transform* target = targetTrans_.get();
    if (!target) return 0;
    engine::Vector3 d = target->position() - bulletStartPos;
    d.z = 0;
    return d.Magnitude() / bulletSpeed;
}

void BaseBody::SimulateBulletHit(engine::Transform* other, int cnt, float _power, float delay) {
    SKIRMISH_PATCHABLE(BaseBody, SimulateBulletHit, other, cnt, _power, delay);
    StartTask(BulletHitTask(other, cnt, _power, delay));
}

void BaseBody::SimulateBaseMissletHit(engine::Vector3 tarPos, float expRange, int cnt, float _power,
                                      float delay) {
    SKIRMISH_PATCHABLE(BaseBody, SimulateBaseMissletHit, tarPos, expRange, cnt, _power, delay);
    StartTask(SplashTask(tarPos, expRange, cnt, _power, delay));
}

// Task of this unit: it stops with it. A wait of its own (not one shared per float value) since
// bullet delays take as many values as there are distances.
engine::Task BaseBody::BulletHitTask(engine::Ref<engine::Transform> other, int cnt, float power,
                                     float delay) {
    engine::WaitSeconds wait(delay > 0 ? delay : 0.0f);
    co_await wait;
    engine::Transform* t = other.get();
    if (!t) co_return;
    BaseBody* body = t->gameObject()->GetComponent<BaseBody>();
    if (!body) co_return;
    const float total = GetAttackScale(body->DefenceType) * power * static_cast<float>(cnt);
    if (beHitInfo) beHitInfo->ResetInfo();
    body->BeHit(total, beHitInfo.get());
}

engine::Task BaseBody::SplashTask(engine::Vector3 tarPos, float expRange, int cnt, float power, float delay) {
    if (delay > 0) {
        engine::WaitSeconds wait(delay);
        co_await wait;
    }
    int bodiesHit = 0;
    for (const engine::Ref<engine::Collider2D>& ref : EnemyCollidersAround(tarPos, expRange, DmgEffCnt)) {
        engine::Collider2D* c = ref.get();
        if (!c) continue;
        BaseBody* body = c->gameObject()->GetComponent<BaseBody>();
        if (!body) continue;
        HitWithOwnRecord(body, GetAttackScale(body->DefenceType) * power * static_cast<float>(cnt));
        if (++bodiesHit >= DmgEffCnt) break;
    }
    engine::NextFrame next;
    co_await next;
}

std::vector<engine::Ref<engine::Collider2D>> BaseBody::EnemyCollidersAround(engine::Vector3 centre,
                                                                            float range, int capacity) const {
    capacity = std::clamp(capacity, 0, kMaxSplashBuffer);
    if (capacity == 0) return {};
    std::vector<engine::Collider2D*> found(static_cast<size_t>(capacity));
    const int n = engine::Physics2D::OverlapCircle(Xy(centre), range, found, enermyLayerMask_, false);
    return {found.begin(), found.begin() + n};
}

void BaseBody::HitWithOwnRecord(BaseBody* body, float power) {
    body->BeHit(power, beHitInfo.get());
    if (beHitInfo) beHitInfo->ResetInfo();
}
