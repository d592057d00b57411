/*
 * Draws the tracer lines and muzzle flashes of firing units from pools filled in Awake, and flames
 * from the shared object pools. A burst runs as a task on the manager and calls SparkOne for each
 * line, which takes the first inactive Bullet; the line frees itself by going inactive.
 * MakeGunFire searches its own pool by the same rule. The static handle gives callers one manager,
 * found or created on demand.
 */
#include "game/battle/units/weapons/BulletManager.h"

#include "engine/base/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/weapons/Bullet.h"
#include "game/battle/units/weapons/GunFireAnimCtrl.h"
#include "game/core/base/MyDebug.h"
#include "game/core/pools/ObjectPoolManager.h"

SK_REGISTER(BulletManager) {}

// Without a current World there is nothing to search or to create in, so the result is null and
// callers have to check it.
BulletManager* BulletManager::_instance() {
    if (BulletManager* m = instance.get()) return m;
    engine::World* world = engine::World::TryCurrent();
    if (!world) return nullptr;
    instance = world->FindObjectOfType<BulletManager>();
    if (!instance) instance = world->CreateObject("BulletManager")->AddComponent<BulletManager>();
    return instance.get();
}

void BulletManager::Awake() {
    // A second manager does not displace the one already held by the handle, but it still fills
    // pools of its own.
    if (!instance) instance = this;
    const auto load = [](const std::string& path) {
        auto t = engine::Resources::Load<engine::Template>(path);
        if (!t)
            MyDebug::Debug::LogError("BulletManager: template " + path +
                                     " could not be loaded; no bullet pools");
        return t;
    };
    // The loads stop at the first failure and no pool is made, even if the missing template is the
    // flame, which has no pool here. The manager stays usable: SparkOne and MakeGunFire then
    // search empty lists and draw nothing.
    if (!(longBulletRef = load(kLongPath)) || !(shortBulletRef = load(kShortPath)) ||
        !(flameRef = load(kFlamePath)) || !(gunFireRef = load(kGunFirePath)))
        return;
    MakePool(longBulletRef, longBulletArr);
    MakePool(shortBulletRef, shortBulletArr);
    MakePool(gunFireRef, gunFireArr);
}

template <typename T>
void BulletManager::MakePool(const std::shared_ptr<const engine::Template>& t,
                             std::vector<engine::Ref<T>>& into) {
    into.reserve(pollSize);
    for (int i = 0; i < pollSize; ++i) {
        engine::SceneObject* o = engine::Instantiate(*t, transform());
        o->transform()->localPosition({0, 0, 0});
        // Inactive means free to SparkOne and MakeGunFire; an object left active would never be
        // picked.
        o->SetActive(false);
        T* c = o->GetComponent<T>();
        if (!c) {
            MyDebug::Debug::LogError("BulletManager: template " + o->name() + " lacks its " +
                                     std::string(T::StaticType().name));
            // Every copy comes from the same template, so the first one without the component ends
            // the filling instead of repeating the error pollSize times.
            engine::World::Destroy(o);
            return;
        }
        into.emplace_back(c);
    }
}

void BulletManager::OnDestroy() {
    shortBulletRef.reset();
    longBulletRef.reset();
    gunFireRef.reset();
    flameRef.reset();
    longBulletArr.clear();
    shortBulletArr.clear();
    gunFireArr.clear();
    // The handle to this manager already reads empty here.
    if (!instance) instance.reset();
}

void BulletManager::SparkMany(bool _ifShortBullet, engine::SceneObject* _owner, engine::Vector3 _startPos,
                              engine::Vector3 _endPos, engine::Quaternion _quat, int n, float _power,
                              BaseBody* baseBody) {
    StartTask(SparkManyBullet(_ifShortBullet, _owner, _startPos, _endPos, _quat, n, _power, baseBody));
}

engine::Task BulletManager::SparkManyBullet(bool _ifShortBullet, engine::SceneObject* _owner,
                                            engine::Vector3 _startPos, engine::Vector3 _endPos,
                                            engine::Quaternion _quat, int n, float _power,
                                            BaseBody* baseBody) {
    // The raw pointers become Ref handles before the coroutine starts. Burst sleeps between lines,
    // and the unit or owner may be destroyed meanwhile; a handle then reads empty where a stored
    // pointer would dangle.
    return Burst(_ifShortBullet, engine::Ref<engine::SceneObject>(_owner), _startPos, _endPos, _quat, n,
                 _power, engine::Ref<BaseBody>(baseBody));
}

engine::Task BulletManager::Burst(bool _ifShortBullet, engine::Ref<engine::SceneObject> owner,
                                  engine::Vector3 start, engine::Vector3 end, engine::Quaternion quat, int n,
                                  float power, engine::Ref<BaseBody> unit) {
    if (!unit) co_return;
    // The round number identifies this burst. If it reads 4 here and the unit's next burst makes
    // it 5, the check in the loop ends this one before its next line, so two bursts of one unit do
    // not overlap.
    const int round = unit->FireBulletRoundIdx;
    for (int i = 0; i < n; ++i) {
        if (!unit || unit->FireBulletRoundIdx != round) co_return;
        SparkOne(_ifShortBullet, owner.get(), start, end, quat, power);
        // The wait follows each line, the last included: with n = 3 the lines appear at about 0,
        // 0.10 to 0.15 and 0.20 to 0.30 s, and the task ends one wait later.
        co_await engine::WaitSeconds(engine::Random::Range(0.10f, 0.15f));
    }
}

// With all pollSize lines in flight the loop finds none and the request is dropped. A line whose
// Init returns early, because start and end share the same x, stays inactive and therefore free.
void BulletManager::SparkOne(bool _ifShortBullet, engine::SceneObject* _owner, engine::Vector3 _startPos,
                             engine::Vector3 _endPos, engine::Quaternion _quat, float _power) {
    for (const engine::Ref<Bullet>& b : _ifShortBullet ? shortBulletArr : longBulletArr) {
        if (b && !b->gameObject()->activeSelf()) {
            b->Init(_owner, _startPos, _endPos, _quat, _power);
            return;
        }
    }
}

void BulletManager::MakeGunFire(const std::string& stateName, engine::Vector3 exploPosition,
                                engine::Quaternion quat, float _size, int dir) {
    for (const engine::Ref<GunFireAnimCtrl>& g : gunFireArr) {
        if (g && !g->gameObject()->activeSelf()) {
            // Placed before Play, so the flash starts at the new muzzle and not where it was last
            // used.
            g->transform()->SetPositionAndRotation(exploPosition, quat);
            g->Play(stateName, dir, _size);
            return;
        }
    }
}

engine::ParticleSystem* BulletManager::MakeFlame(engine::Vector3 pos, engine::Quaternion rot) {
    engine::SceneObject* o = ObjectPoolManager::createPooled(flameRef, pos, rot);
    // Null also when the pooled object carries no ParticleSystem.
    return o ? o->GetComponent<engine::ParticleSystem>() : nullptr;
}
