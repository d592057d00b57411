#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/resources/Template.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/units/towers/GunTower.h"

// The grid forts the player and the enemy's fort waves build: a gun fort that fires bullet volleys
// at the nearest enemy in range, and a missile fort that leads aircraft and fires its rack at them.
// Both stand on the building grid for their side and free it when they fall.
class BaseC2 : public BaseGunTower {
    SK_COMPONENT(BaseC2, BaseFort)
    SKIRMISH_PATCHABLE_CLASS(BaseC2);

public:
    static inline const std::string UNIT_CODE = "C2";

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void SelfDestroy() override;
    void BuildBody() override;
    void Aim() override;
    // One volley: the whole attack in attackCnt bullets, shown only when the muzzle or the target is
    // on screen.
    void Fire() override;
    void RecoverGun() override;
    void OnRecoverGunComplete() override;
    // 15 degrees up in 70 % of the sways, else 10 down.
    void DoGunIdleAnim() override;

protected:
    BaseC2() = default;
    void Update() override;
};

class BaseC3 : public BaseGunTower {
    SK_COMPONENT(BaseC3, BaseFort)
    SKIRMISH_PATCHABLE_CLASS(BaseC3);

public:
    static inline const std::string UNIT_CODE = "C3";

    int missleCnt = 0;
    engine::Vector3 missleTarPos;
    // "gun/missle_1" .. "gun/missle_<missleCnt>"; a missing one leaves an empty place.
    std::vector<engine::Ref<engine::Transform>> missleTransArr;
    engine::Vector3 lastTargetPosition;
    engine::Vector3 targetMoveSpd;

    static constexpr float kVolleyStep = 0.3f;

    // The attack becomes the power of one missile of the rack.
    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void SelfDestroy() override;
    void BuildBody() override;
    // A pooled missile of the fort's own kind; null when its template is missing.
    virtual engine::SceneObject* CreateMissle(engine::Vector3 pos, engine::Quaternion rot) = 0;

    // Where the target will be when a missile arrives, from its measured speed in x. A lead beyond
    // 200 (a speed measured across a change of target, usually) falls back to 100 short of it.
    engine::Vector3 PredictTargetPostion(engine::Vector3 nowTargetPos);
    // Ahead of the fort and within 1.2 times its range.
    bool IsValidTargetPos(engine::Vector3 tarPos);
    void Aim() override;
    void Fire() override;
    // Shows every rack missile again.
    void ReloadMissle();
    void RecoverGun() override;
    void OnRecoverGunComplete() override;
    // Always 20 degrees up.
    void DoGunIdleAnim() override;

protected:
    BaseC3() = default;
    void Update() override;
    // Loads the template at `path` into `ref` on first use and takes an instance from the pools. A
    // template that fails to load is reported once per World and not looked for again.
    static engine::SceneObject* TakeMissle(std::shared_ptr<const engine::Template>& ref,
                                           const std::string& path, engine::Vector3 pos,
                                           engine::Quaternion rot);

private:
    // The volley: the shown rack missiles one after another, kVolleyStep apart, while engaged; then
    // the reload after a quarter of the attack interval.
    engine::Task FireMissle(engine::Vector3 tarPos);
    void LaunchRackMissle(engine::Transform* rack, engine::Vector3 tarPos);
    // A missile's splash without the missile: aircraft only, as the missile's own.
    engine::Task LandSplash(engine::Vector3 tarPos, float delay);
};

// The gun forts; the template carries one of them.
#define SK_GUN_FORT(Class)          \
    class Class : public BaseC2 {   \
        SK_COMPONENT(Class, BaseC2) \
    };
SK_GUN_FORT(C2_1)
SK_GUN_FORT(C2_2)
SK_GUN_FORT(C2_3)
SK_GUN_FORT(C2_4)
#undef SK_GUN_FORT

// The missile forts, each with its own missile.
#define SK_MISSILE_FORT(Class, Path)                                                              \
    class Class : public BaseC3 {                                                                 \
        SK_COMPONENT(Class, BaseC3)                                                               \
    public:                                                                                       \
        static inline const std::string kMissle = Path;                                           \
        static inline engine::PerWorld<std::shared_ptr<const engine::Template>> _missleRef;       \
        engine::SceneObject* CreateMissle(engine::Vector3 pos, engine::Quaternion rot) override { \
            return TakeMissle(_missleRef.get(), kMissle, pos, rot);                               \
        }                                                                                         \
    };
SK_MISSILE_FORT(C3_1, "Prefab/Missle/C3/C3_1_Missle")
SK_MISSILE_FORT(C3_2, "Prefab/Missle/C3/C3_2_Missle")
SK_MISSILE_FORT(C3_3, "Prefab/Missle/C3_Missle")
SK_MISSILE_FORT(C3_4, "Prefab/Missle/C3/C3_4_Missle")
#undef SK_MISSILE_FORT
