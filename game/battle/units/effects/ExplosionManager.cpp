/*
 * Turns requests for battle effects into particle bursts, smokes, shell sprays and camera shakes.
 * Most requests first pass IsPosVisable, which also keeps the remembered camera and its half width
 * current. A visible one then goes to PooledBurst, where each request takes an object of its own
 * from the pool, or to SharedEffect or SharedBulletEmitter, which keep one instance per World and
 * move it. Those instances are held by Ref, so one that has died is simply made again. Muzzle
 * flashes leave through the gunFire hook.
 */
#include "game/battle/units/effects/ExplosionManager.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/units/effects/ExplosionEffectAnimCtrl.h"
#include "game/core/pools/BattleEffectObjPool.h"
#include "game/core/script/ScriptValues.h"
#include "game/core/time/TimerEvent.h"
#include "game/data/local/LocalSettingManager.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr const char* kBurstHit = "Prefab/Effect/Burst_Hit";
constexpr const char* kBulletFall = "Prefab/Fire/BulletFall";

// Swaps the depth only: (120, 30, 4) becomes (120, 30, -6).
Vector3 AtEffectDepth(Vector3 p) {
    return {p.x, p.y, ExplosionManager::ExploEffectZ};
}

// The rotation a template's root is saved with.
Quaternion TemplateRotation(const std::shared_ptr<const engine::Template>& t) {
    // A template that failed to load, or one saved without a rotation, counts as unturned.
    if (!t) return Quaternion::Identity();
    auto it = t->json().find("rotation");
    return it == t->json().end() ? Quaternion::Identity() : Quaternion::Euler(engine::fields::ToVector3(*it));
}

engine::ParticleSystem* SystemOf(SceneObject* o) {
    if (auto* p = o->GetComponent<engine::ParticleSystem>()) return p;
    return o->GetComponentInChildren<engine::ParticleSystem>(true);
}

// Takes a burst from the pools, plays it with its children and hands it back after `lifetime`.
void PooledBurst(const char* path, Vector3 at, Quaternion rotation, float lifetime, bool placeAgain = false) {
    BattleEffectObjPool& pool = BattleEffectObjPool::inst();
    SceneObject* o = pool.GetGOFromPool(path, AtEffectDepth(at), rotation);
    if (!o) return;
    // Sets the same point a second time after the pool has already been given it; only the M456
    // burst asks for this.
    if (placeAgain) o->transform()->position(AtEffectDepth(at));
    if (engine::ParticleSystem* p = SystemOf(o)) p->Play(true);
    // Handing back is scheduled at once, even when no particle system was found, so the object is
    // not kept out of the pool.
    pool.DestroyGOFromPool(o, lifetime);
}

// One remembered instance moved to every request and hidden `keep` seconds after the latest.
void SharedEffect(engine::PerWorld<engine::Ref<engine::ParticleSystem>>& slot, const char* path, Vector3 at,
                  Quaternion rotation, bool madeAtOrigin, float keep) {
    // A reference into the World's slot, not a copy: the assignment below is what later requests
    // find.
    engine::Ref<engine::ParticleSystem>& remembered = *slot;
    if (!remembered) {
        // Where the instance is first made does not show, since every request places it again
        // before playing.
        SceneObject* o = madeAtOrigin ? BattleEffectObjPool::inst().GetGOFromPool(path)
                                      : BattleEffectObjPool::inst().GetGOFromPool(path, at, rotation);
        if (o) remembered = SystemOf(o);
    }
    engine::ParticleSystem* p = remembered.get();
    // Empty when the pool gave no object or the object has no particle system; the slot then stays
    // empty and the next request tries again.
    if (!p) return;
    SceneObject* o = p->gameObject();
    // The timer of an earlier request may have hidden the object, so it is shown before it is
    // moved and played.
    o->SetActive(true);
    o->transform()->SetPositionAndRotation(AtEffectDepth(at), rotation);
    p->Play(true);
    // The callback runs seconds later, when the scene may be gone; the Ref then yields null and
    // nothing is hidden. A request at 10 s with keep 3 is due at 13 s.
    engine::Ref<SceneObject> target(o);
    if (TimerEvent* timers = TimerEvent::inst())
        timers->Add(
            engine::Time::time() + keep,
            [target](TimerEvent::Flag) {
                if (SceneObject* s = target.get()) s->SetActive(false);
            },
            o);
}

void Shake(engine::Transform* node, float sx, float sy, float time) {
    // The strength on z is 0, so a shake does not change the node's depth.
    engine::Tweens::ShakePosition(node, time, {sx, sy, 0}, 10, 90, false, true);
}

// The shell spray, instanced once (not pooled) at the origin.
engine::ParticleEmitter* SharedBulletEmitter() {
    engine::Ref<engine::ParticleEmitter>& remembered = *ExplosionManager::bulletEmitter;
    // The Ref is empty on the first request and again once the emitter's scene has gone; both
    // cases build a new instance.
    if (!remembered) {
        std::shared_ptr<const engine::Template> t = ExplosionManager::GetEffectTemplate(kBulletFall);
        SceneObject* o = t ? engine::Instantiate(*t, Vector3::Zero(), Quaternion::Identity()) : nullptr;
        if (!o) return nullptr;
        remembered = o->GetComponent<engine::ParticleEmitter>();
        if (!remembered) remembered = o->GetComponentInChildren<engine::ParticleEmitter>(true);
    }
    return remembered.get();
}

// Moved to the point at its own depth, sized and emitted once.
void SprayShells(engine::ParticleEmitter* e, Vector3 at, int minSize, int maxSize, int minEmission,
                 int maxEmission) {
    engine::Transform* node = e->transform();
    // Unlike bursts and smokes, the spray is not moved to ExploEffectZ; it stays at the depth it
    // already has.
    node->position({at.x, at.y, node->position().z});
    e->minSize(static_cast<float>(minSize));
    e->maxSize(static_cast<float>(maxSize));
    e->minEmission(static_cast<float>(minEmission));
    e->maxEmission(static_cast<float>(maxEmission));
    // Emits last, since the sizes and counts set above belong to this request and the emitter
    // still holds those of the one before.
    e->Emit();
}

}  // namespace

bool ExplosionManager::IsPosVisable(Vector3 pos) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, IsPosVisable, pos);
    engine::Camera* main = engine::Camera::main();
    // The half width is measured only when the main camera changes. Code that alters the view of
    // the same camera has to call ReCalcVisibleArea itself, or the old width stays in use.
    if (cam->get() != main) {
        *cam = engine::Ref<engine::Camera>(main);
        ReCalcVisibleArea();
    }
    engine::Camera* c = cam->get();
    // When the main camera has gone, the block above stored null and left the old half width;
    // returning here keeps that width from being used.
    if (!c) return false;
    *camCenterPos = c->transform()->position();
    // The centre is read anew at each call, so a scrolling camera needs no new measurement. With
    // the centre at 100 and a half width of 400, x from -300 to 500 passes, both ends included.
    return camCenterPos->x - *xOffset <= pos.x && pos.x <= camCenterPos->x + *xOffset;
}

void ExplosionManager::ReCalcVisibleArea() {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, ReCalcVisibleArea);
    engine::Camera* c = cam->get();
    if (!c) return;
    // Opposite screen corners give the full width: world x of -300 and 500 makes a half width of
    // 400. Only x is used.
    const Vector3 low = c->ScreenToWorldPoint({0, 0, 0});
    const Vector3 high = c->ScreenToWorldPoint(
        {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 0});
    *xOffset = (high.x - low.x) * 0.5f;
}

void ExplosionManager::ShakeCameraIfNeed(Vector3 explosionPos, float amount, float time) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, ShakeCameraIfNeed, explosionPos, amount, time);
    engine::Transform* node = TouchScript::ShakeTrans();
    // A shake under way wins over the new one, so many explosions at once do not restart it.
    // DoShakeCamera takes the opposite choice.
    if (!node || !IsPosVisable(explosionPos) || engine::Tweens::IsTweening(node)) return;
    // Each axis draws its own strength and sign: amount 8 may give 5 on x and -3 on y.
    const float sx = engine::Random::Range(-amount, amount);
    const float sy = engine::Random::Range(-amount, amount);
    Shake(node, sx, sy, time);
}

void ExplosionManager::DoShakeCamera(float amountX, float amountY, float time) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, DoShakeCamera, amountX, amountY, time);
    engine::Transform* node = TouchScript::ShakeTrans();
    if (!node) return;
    // Ends the running shake before the new one starts, so that two tweens do not move the node
    // together.
    engine::Tweens::Kill(node, false);
    const float sx = engine::Random::Range(-amountX, amountX);
    const float sy = engine::Random::Range(-amountY, amountY);
    Shake(node, sx, sy, time);
}

void ExplosionManager::MakeExplosionAtPoint(Vector3 exploPosition) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeExplosionAtPoint, exploPosition);
    MakeBurstAtPoint_Hit(exploPosition);
}

void ExplosionManager::MakeBurstAtPoint_Hit(Vector3 emitPos) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeBurstAtPoint_Hit, emitPos);
    if (!IsPosVisable(emitPos)) return;
    // Each hit gets its own pooled object, so several can be seen at once, while
    // MakeBurstAtPoint_Hit2 moves a single one.
    PooledBurst(kBurstHit, emitPos, Quaternion::Identity(), 5);
}

void ExplosionManager::MakeBurstAtPoint_Hit2(Vector3 emitPos) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeBurstAtPoint_Hit2, emitPos);
    if (!IsPosVisable(emitPos)) return;
    SharedEffect(burst_Hit, kBurstHit, emitPos, Quaternion::Identity(), true, 5);
}

void ExplosionManager::MakeE_DieEmitterAtPoint(Vector3 emitPos, Quaternion quat) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeE_DieEmitterAtPoint, emitPos, quat);
    MakeBurstAtPoint_E(emitPos, quat);
}

void ExplosionManager::MakeBurstAtPoint_E(Vector3 emitPos, Quaternion quat) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeBurstAtPoint_E, emitPos, quat);
    if (!IsPosVisable(emitPos)) return;
    PooledBurst("Prefab/Effect/Burst_E", emitPos, quat, 3);
}

void ExplosionManager::MakeT_DieEmitterAtPoint(Vector3 emitPos, Quaternion quat) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeT_DieEmitterAtPoint, emitPos, quat);
    MakeBurstAtPoint_T(emitPos, quat);
}

void ExplosionManager::MakeBurstAtPoint_T(Vector3 emitPos, Quaternion quat) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeBurstAtPoint_T, emitPos, quat);
    if (!IsPosVisable(emitPos)) return;
    PooledBurst("Prefab/Effect/Burst_T", emitPos, quat, 5);
}

void ExplosionManager::MakeBurstAtPoint_F(Vector3 emitPos, Quaternion quat) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeBurstAtPoint_F, emitPos, quat);
    if (!IsPosVisable(emitPos)) return;
    constexpr const char* path = "Prefab/Effect/Burst_F";
    // The pool is asked for the template first because its saved rotation has to be known before
    // an object is placed.
    PooledBurst(path, emitPos, TemplateRotation(BattleEffectObjPool::inst().GetTemplate(path)), 3);
}

void ExplosionManager::MakeBurstAtPoint_M123(Vector3 emitPos) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeBurstAtPoint_M123, emitPos);
    if (!IsPosVisable(emitPos)) return;
    PooledBurst("Prefab/Effect/Burst_M123", emitPos, Quaternion::Identity(), 5);
}

void ExplosionManager::MakeBurstAtPoint_M456(Vector3 emitPos) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeBurstAtPoint_M456, emitPos);
    if (!IsPosVisable(emitPos)) return;
    PooledBurst("Prefab/Effect/Burst_M456", emitPos, Quaternion::Identity(), 5, true);
}

void ExplosionManager::MakeBurstAtPoint_C0(Vector3 emitPos) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeBurstAtPoint_C0, emitPos);
    constexpr const char* path = "Prefab/Effect/Burst_White_C0";
    PooledBurst(path, emitPos, TemplateRotation(BattleEffectObjPool::inst().GetTemplate(path)), 8);
}

void ExplosionManager::MakeFireSmoke_E(Vector3 position, Quaternion quat) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeFireSmoke_E, position, quat);
    if (!IsPosVisable(position)) return;
    SharedEffect(smoke_E, "Prefab/Effect/Smoke_E", position, quat, false, 3);
}

void ExplosionManager::MakeFireSmoke_T(Vector3 position, Quaternion quat) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeFireSmoke_T, position, quat);
    if (!IsPosVisable(position)) return;
    SharedEffect(smoke_T, "Prefab/Effect/Smoke_T", position, quat, false, 3);
}

void ExplosionManager::MakeGunFire(const std::string& stateName, Vector3 exploPosition, Quaternion quat,
                                   float _size, int dir) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeGunFire, stateName, exploPosition, quat, _size, dir);
    if (!IsPosVisable(exploPosition)) return;
    // The point is tested before the hook, so the installed function is called only for visible
    // flashes.
    gunFire(stateName, exploPosition, quat, _size, dir);
}

void ExplosionManager::MakeBulletEmitterAtPoint(Vector3 emitPos, int _minSize, int _maxSize, int _minEmission,
                                                int _maxEmission) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeBulletEmitterAtPoint, emitPos, _minSize, _maxSize,
                              _minEmission, _maxEmission);
    if (!IsPosVisable(emitPos)) return;
    if (engine::ParticleEmitter* e = SharedBulletEmitter())
        SprayShells(e, emitPos, _minSize, _maxSize, _minEmission, _maxEmission);
}

void ExplosionManager::MakeBulletEmitterAtPoint(Vector3 emitPos, int _minSize, int _maxSize, int _minEmission,
                                                int _maxEmission, int velocityX) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, MakeBulletEmitterAtPoint, emitPos, _minSize, _maxSize,
                              _minEmission, _maxEmission, velocityX);
    if (!IsPosVisable(emitPos)) return;
    engine::ParticleEmitter* e = SharedBulletEmitter();
    if (!e) return;
    // Set before SprayShells, which emits. The value stays on the shared emitter: after a call
    // with velocityX 100, a five-argument call still sprays with (100, 30, 0).
    e->localVelocity({static_cast<float>(velocityX), 30, 0});
    SprayShells(e, emitPos, _minSize, _maxSize, _minEmission, _maxEmission);
}

bool ExplosionManager::IsSoundOn() {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, IsSoundOn);
    LocalSettingManager* s = LocalSettingManager::inst();
    // Reads as off while there is no settings manager.
    return s && s->MusicOn();
}

void ExplosionManager::Clear() {
    // Only lets go of the references; the scene objects are not destroyed here. A template lives
    // on while someone else still holds its shared pointer.
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, Clear);
    *missleFire = {};
    *exploPref = {};
    *bulletEmitter = {};
    *burst_Hit = {};
    // This also drops the remembered failures, so a path that loaded nothing is tried again.
    templateDic->clear();
}

std::shared_ptr<const engine::Template> ExplosionManager::GetEffectTemplate(const std::string& prefabPath) {
    SKIRMISH_PATCHABLE_STATIC(ExplosionManager, GetEffectTemplate, prefabPath);
    auto& dic = *templateDic;
    if (auto it = dic.find(prefabPath); it != dic.end()) return it->second;
    std::shared_ptr<const engine::Template> t = engine::Resources::Load<engine::Template>(prefabPath);
    if (!t) engine::Log::Error("ExplosionManager: no effect template at " + prefabPath);
    // Null is stored as well, so a bad path is loaded and logged once and later requests return
    // null quietly until Clear.
    dic.emplace(prefabPath, t);
    return t;
}

Hook<void(const std::string&, Vector3, Quaternion, float, int)> ExplosionManager::gunFire{
    "ExplosionManager.gunFire"};

// A null function pointer is handed on as nullptr and not wrapped as a callable.
void ExplosionManager::InstallGunFire(GunFireFn fn) {
    gunFire.Install(fn ? decltype(gunFire)::Fn(fn) : nullptr);
}
