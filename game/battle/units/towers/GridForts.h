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
#include "game/battle/units/towers/GunTower.h"

// The grid forts the player and the enemy's fort waves build: a gun fort and a missile fort. Both
// stand on the building grid for their side and free it when they fall. Their firing cycles are
// not built yet: they set up, face their side and can be destroyed.
class BaseC2 : public BaseGunTower {
    SK_COMPONENT(BaseC2, BaseFort)
    SKIRMISH_PATCHABLE_CLASS(BaseC2);

public:
    static inline const std::string UNIT_CODE = "C2";

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void SelfDestroy() override;
    void BuildBody() override;

protected:
    BaseC2() = default;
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

    // The attack becomes the power of one missile of the rack.
    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void SelfDestroy() override;
    void BuildBody() override;
    // A pooled missile of the fort's own kind; null when its template is missing.
    virtual engine::SceneObject* CreateMissle(engine::Vector3 pos, engine::Quaternion rot) = 0;

protected:
    BaseC3() = default;
    // Loads the template at `path` into `ref` on first use and takes an instance from the pools.
    static engine::SceneObject* TakeMissle(std::shared_ptr<const engine::Template>& ref,
                                           const std::string& path, engine::Vector3 pos,
                                           engine::Quaternion rot);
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
