#pragma once
#include <memory>
#include <string>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/resources/Template.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/units/towers/GunTower.h"

// A side's main tower: turns its gun to the nearest enemy in range and fires missiles at it, sways
// the gun when idle, reports its hits and health, and when it falls takes its side's secondary
// towers with it, shows its ruin and ends the battle.
class C0 : public BaseGunTower {
    SK_COMPONENT(C0, BaseFort)
    SKIRMISH_PATCHABLE_CLASS(C0);

public:
    static inline const std::string UNIT_CODE = "C0";
    static inline const std::string kMissleTemplate = "Prefab/Missle/C0_Missle";

    engine::Ref<engine::Transform> bodyDestroy;
    engine::Ref<engine::Transform> body;
    std::shared_ptr<const engine::Template> missleTemplate;

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void BeHit(float _power, BeHitInfo* _beHitInfo) override;
    void MakeDieEffect() override;
    void SelfDestroy() override;

    void BuildBody() override;
    void SetBodyStatus(bool isDestroyed);
    void Aim() override;
    void Fire() override;
    // A pooled missile at the muzzle; null when its template is missing.
    engine::SceneObject* CreateMissle(engine::Vector3 pos, engine::Quaternion rot);
    void RecoverGun() override;
    void OnRecoverGunComplete() override;
    void DoGunIdleAnim() override;
    void DestroyRelativeSecTower();

protected:
    void Update() override;

private:
    // Sounds of the fall, then the ruin goes (2.6 s after the fall).
    engine::Task PlayDestroyEffect();
};
