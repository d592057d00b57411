#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"

namespace engine {
class ParticleSystem;
class SceneObject;
class Template;
}  // namespace engine
class BaseBody;
class Bullet;
class GunFireAnimCtrl;

// The scene's tracer lines and muzzle flashes: fixed pools made once, so firing allocates nothing
// but the burst task. A full pool drops the picture; the damage never depends on it.
class BulletManager : public engine::Behaviour {
    SK_COMPONENT(BulletManager, engine::Behaviour)
public:
    static constexpr int pollSize = 10;
    static inline const std::string kLongPath = "Prefab/Line/GunLong";
    static inline const std::string kShortPath = "Prefab/Line/GunShort";
    static inline const std::string kFlamePath = "Prefab/Effect/Flame";
    static inline const std::string kGunFirePath = "Prefab/Effect/GunFire";

    // The live manager, else the first in the scene, else a new object "BulletManager" with one.
    static BulletManager* _instance();
    // The battle-effect factory's muzzle flashes through the scene's bullet manager, for the World.
    static void InstallGunFire();

    // Starts a burst of `n` lines on the manager.
    void SparkMany(bool _ifShortBullet, engine::SceneObject* _owner, engine::Vector3 _startPos,
                   engine::Vector3 _endPos, engine::Quaternion _quat, int n, float _power,
                   BaseBody* baseBody);
    // The burst, not started: one line, then 0.10..0.15 s, until `n` lines are out or the unit is
    // gone or has begun a newer burst (its FireBulletRoundIdx moved on).
    engine::Task SparkManyBullet(bool _ifShortBullet, engine::SceneObject* _owner, engine::Vector3 _startPos,
                                 engine::Vector3 _endPos, engine::Quaternion _quat, int n, float _power,
                                 BaseBody* baseBody);
    void SparkOne(bool _ifShortBullet, engine::SceneObject* _owner, engine::Vector3 _startPos,
                  engine::Vector3 _endPos, engine::Quaternion _quat, float _power);
    void MakeGunFire(const std::string& stateName, engine::Vector3 exploPosition, engine::Quaternion quat,
                     float _size, int dir);
    // A pooled flame; null when its template is missing.
    engine::ParticleSystem* MakeFlame(engine::Vector3 pos, engine::Quaternion rot);

    const std::vector<engine::Ref<Bullet>>& longBullets() const { return longBulletArr; }
    const std::vector<engine::Ref<Bullet>>& shortBullets() const { return shortBulletArr; }
    const std::vector<engine::Ref<GunFireAnimCtrl>>& gunFires() const { return gunFireArr; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task Burst(bool _ifShortBullet, engine::Ref<engine::SceneObject> owner, engine::Vector3 start,
                       engine::Vector3 end, engine::Quaternion quat, int n, float power,
                       engine::Ref<BaseBody> unit);
    template <typename T>
    void MakePool(const std::shared_ptr<const engine::Template>& t, std::vector<engine::Ref<T>>& into);

    std::shared_ptr<const engine::Template> shortBulletRef, longBulletRef, gunFireRef, flameRef;
    std::vector<engine::Ref<Bullet>> longBulletArr, shortBulletArr;
    std::vector<engine::Ref<GunFireAnimCtrl>> gunFireArr;

    static inline engine::Ref<BulletManager> instance;
};
