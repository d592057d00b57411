#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/core/base/Hook.h"

namespace engine {
class Camera;
class ParticleEmitter;
class ParticleSystem;
class SceneObject;
class Template;
}  // namespace engine
class ExplosionEffectAnimCtrl;

// The one place battle code asks for short visual effects: impact and death bursts, super-weapon
// bursts, firing smoke, muzzle flashes, spent shells and camera shakes. Nothing is made for a point
// outside the strip of the battlefield the main camera shows (only the main tower's burst is always
// shown), and nothing here plays a sound. Bursts come from the battle pools and go back after a
// fixed time; the two firing smokes, the spare hit burst and the shell spray are single instances
// that each request moves. What it remembers lives as long as the World; remembered scene objects
// die with their scene and are made again on the next request.
class ExplosionManager {
    SKIRMISH_PATCHABLE_CLASS(ExplosionManager);

public:
    ExplosionManager() = delete;

    // Depth of bursts and smokes.
    static constexpr float ExploEffectZ = -6;

    // camCenter.x - xOffset <= pos.x <= camCenter.x + xOffset; y and z are not looked at. Follows
    // the scene's main camera: a new one is noticed here. Without a main camera nothing is visible.
    static bool IsPosVisable(engine::Vector3 pos);
    // Half the main camera's width in world units, from its screen corners.
    static void ReCalcVisibleArea();
    // A position shake of the battle camera's shake node, unless the point is off-screen or the
    // node is already shaking.
    static void ShakeCameraIfNeed(engine::Vector3 explosionPos, float amount, float time);
    // Replaces any running shake at once, on- or off-screen.
    static void DoShakeCamera(float amountX, float amountY, float time);

    static void MakeExplosionAtPoint(engine::Vector3 exploPosition);
    static void MakeBurstAtPoint_Hit(engine::Vector3 emitPos);
    static void MakeBurstAtPoint_Hit2(engine::Vector3 emitPos);
    static void MakeE_DieEmitterAtPoint(engine::Vector3 emitPos, engine::Quaternion quat);
    static void MakeBurstAtPoint_E(engine::Vector3 emitPos, engine::Quaternion quat);
    static void MakeT_DieEmitterAtPoint(engine::Vector3 emitPos, engine::Quaternion quat);
    static void MakeBurstAtPoint_T(engine::Vector3 emitPos, engine::Quaternion quat);
    // Turned as its template is; quat is not used.
    static void MakeBurstAtPoint_F(engine::Vector3 emitPos, engine::Quaternion quat);
    static void MakeBurstAtPoint_M123(engine::Vector3 emitPos);
    static void MakeBurstAtPoint_M456(engine::Vector3 emitPos);
    // Shown wherever it is.
    static void MakeBurstAtPoint_C0(engine::Vector3 emitPos);
    // One shared smoke each, moved by every request and hidden 3 s after the latest.
    static void MakeFireSmoke_E(engine::Vector3 position, engine::Quaternion quat);
    static void MakeFireSmoke_T(engine::Vector3 position, engine::Quaternion quat);
    // A muzzle flash of the bullet manager's pool, when the point is visible.
    static void MakeGunFire(const std::string& stateName, engine::Vector3 exploPosition,
                            engine::Quaternion quat, float _size, int dir);
    // The shared shell spray: moved to emitPos (keeping its own depth), sized and emitted once.
    // The five-argument form keeps the velocity the emitter has.
    static void MakeBulletEmitterAtPoint(engine::Vector3 emitPos, int _minSize, int _maxSize,
                                         int _minEmission, int _maxEmission);
    static void MakeBulletEmitterAtPoint(engine::Vector3 emitPos, int _minSize, int _maxSize,
                                         int _minEmission, int _maxEmission, int velocityX);

    static bool IsSoundOn();
    // Forgets the shell spray, the spare hit burst and the template cache; the smokes and the camera
    // stay.
    static void Clear();
    // Loaded on the first request and cached by path; a path that loads nothing stays null.
    static std::shared_ptr<const engine::Template> GetEffectTemplate(const std::string& prefabPath);

    // How muzzle flashes reach the bullet manager, which lives in the weapons library above this
    // one: the composition root installs BulletManager::InstallGunFire for the World; without it
    // flashes are dropped.
    using GunFireFn = void (*)(const std::string& stateName, engine::Vector3 position,
                               engine::Quaternion rotation, float size, int direction);
    static void InstallGunFire(GunFireFn fn);

    static inline engine::PerWorld<engine::Ref<ExplosionEffectAnimCtrl>> exploPref;
    static inline engine::PerWorld<engine::Ref<ExplosionEffectAnimCtrl>> missleFire;
    static inline engine::PerWorld<engine::Ref<engine::ParticleEmitter>> bulletEmitter;
    static inline engine::PerWorld<std::map<std::string, std::shared_ptr<const engine::Template>>>
        templateDic;
    static inline engine::PerWorld<engine::Ref<engine::ParticleSystem>> burst_Hit;
    static inline engine::PerWorld<engine::Ref<engine::ParticleSystem>> smoke_E;
    static inline engine::PerWorld<engine::Ref<engine::ParticleSystem>> smoke_T;
    static inline engine::PerWorld<engine::Ref<engine::Camera>> cam;
    static inline engine::PerWorld<float> xOffset;
    static inline engine::PerWorld<engine::Vector3> camCenterPos;

private:
    static Hook<void(const std::string&, engine::Vector3, engine::Quaternion, float, int)> gunFire;
};
