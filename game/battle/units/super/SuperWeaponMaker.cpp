/*
 * Turns an order for a super weapon, given by name, into a weapon in the current world. The static
 * entry broadcasts the order and hands it to the registered factory object, whose Make methods
 * obtain the weapon through Take and play its fire sound at the target. M1 and M2 go through tasks
 * because their sound comes later than the weapon; the others finish within the call. The
 * factory's template fields are filled on first use and shared by later orders until OnDestroy
 * clears them.
 */
#include "game/battle/units/super/SuperWeaponMaker.h"

#include "engine/base/Quaternion.h"
#include "engine/base/Random.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "game/battle/units/super/Aircraft.h"
#include "game/battle/units/super/M1.h"
#include "game/battle/units/super/M2.h"
#include "game/battle/units/super/M3.h"
#include "game/battle/units/super/M4.h"
#include "game/battle/units/super/M5.h"
#include "game/battle/units/super/M6.h"
#include "game/battle/units/super/SuperEvents.h"
#include "game/core/events/Messenger.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"

SK_REGISTER(SuperWeaponMaker) {}

namespace {
void PlayAt(const char* id, engine::Vector3 pos) {
    if (So* so = So::und()) so->PlayClipByID(id, pos);
}
}  // namespace

// Looks in three steps: the reference stored for this world, then a maker already placed in the
// scene, then a new object. Searching before creating keeps a scene from getting a second maker.
SuperWeaponMaker* SuperWeaponMaker::instance() {
    engine::Ref<SuperWeaponMaker>& ref = _instance.get();
    if (!ref) ref = engine::World::Current().FindObjectOfType<SuperWeaponMaker>();
    if (!ref)
        ref = engine::World::Current().CreateObject("SuperWeaponMaker")->AddComponent<SuperWeaponMaker>();
    return ref.get();
}

void SuperWeaponMaker::MakeSuperWeaponByName(const std::string& _name, int _level, int _direction,
                                             engine::Vector3 _tarPos) {
    SKIRMISH_PATCHABLE_STATIC(SuperWeaponMaker, MakeSuperWeaponByName, _name, _level, _direction, _tarPos);
    // Sent before the name is matched, so listeners run ahead of the weapon's creation. A name
    // outside M1 to M6 then falls through all branches and makes nothing.
    Messenger<std::string>::Broadcast(SuperEvents::FireSuperWeapon, _name);
    if (_name == "M1")
        instance()->MakeM1(_level, _direction, _tarPos);
    else if (_name == "M2")
        instance()->MakeM2(_level, _direction, _tarPos);
    else if (_name == "M3")
        instance()->MakeM3(_level, _direction, _tarPos);
    else if (_name == "M4")
        instance()->MakeM4(_level, _direction, _tarPos);
    else if (_name == "M5")
        instance()->MakeM5(_level, _direction, _tarPos);
    else if (_name == "M6")
        instance()->MakeM6(_level, _direction, _tarPos);
}

template <typename W>
W* SuperWeaponMaker::Take(std::shared_ptr<const engine::Template>& ref, const char* path, bool pooled,
                          int level, int dir, engine::Vector3 tarPos) {
    // The reference is one of the factory's own fields, so the load result stays there for the
    // next order. If it is still empty after a load, the next call tries again.
    if (!ref) ref = engine::Resources::Load<engine::Template>(path);
    engine::SceneObject* o = nullptr;
    if (pooled)
        o = ObjectPoolManager::createPooled(ref, engine::Vector3::Zero(), engine::Quaternion::Identity());
    else if (ref)
        o = engine::Instantiate(*ref, engine::Vector3::Zero(), engine::Quaternion::Identity());
    W* weapon = o ? o->GetComponent<W>() : nullptr;
    // Init brings in the real target, since the object was taken at the origin. Callers must
    // accept a null result, which means no object or no component of the wanted type.
    if (weapon) weapon->Init(level, dir, tarPos);
    return weapon;
}

void SuperWeaponMaker::MakeM1(int _level, int _direction, engine::Vector3 tarPos) {
    SKIRMISH_PATCHABLE(SuperWeaponMaker, MakeM1, _level, _direction, tarPos);
    StartTask(InnerMakeM1(_level, _direction, tarPos), "InnerMakeM1");
}

void SuperWeaponMaker::MakeM2(int _level, int _direction, engine::Vector3 tarPos) {
    SKIRMISH_PATCHABLE(SuperWeaponMaker, MakeM2, _level, _direction, tarPos);
    StartTask(InnerMakeM2(_level, _direction, tarPos), "InnerMakeM2");
}

engine::Task SuperWeaponMaker::InnerMakeM1(int _level, int _direction, engine::Vector3 tarPos) {
    Take<M1>(M1_ref, kM1Path, true, _level, _direction, tarPos);
    // The weapon is taken before this wait, so only the sound is late, by a random 0.3 to 0.8 s.
    // The target position is a by-value parameter and so stays valid in the coroutine across the
    // wait.
    co_await engine::WaitSeconds(engine::Random::Range(0.3f, 0.8f));
    PlayAt("M1_Fire", tarPos);
}

engine::Task SuperWeaponMaker::InnerMakeM2(int _level, int _direction, engine::Vector3 tarPos) {
    Take<M2>(M2_ref, kM2Path, true, _level, _direction, tarPos);
    co_await engine::WaitSeconds(engine::Random::Range(0.3f, 0.8f));
    PlayAt("M2_Fire", tarPos);
}

void SuperWeaponMaker::MakeM3(int _level, int _direction, engine::Vector3 tarPos) {
    SKIRMISH_PATCHABLE(SuperWeaponMaker, MakeM3, _level, _direction, tarPos);
    Take<M3>(M3_ref, kM3Path, true, _level, _direction, tarPos);
    PlayAt("M3_Fire", tarPos);
}

void SuperWeaponMaker::MakeM4(int _level, int _direction, engine::Vector3 tarPos) {
    SKIRMISH_PATCHABLE(SuperWeaponMaker, MakeM4, _level, _direction, tarPos);
    Take<M4>(M4_ref, kM4Path, true, _level, _direction, tarPos);
    PlayAt("M4_Fire", tarPos);
}

void SuperWeaponMaker::MakeM5(int _level, int _direction, engine::Vector3 tarPos) {
    SKIRMISH_PATCHABLE(SuperWeaponMaker, MakeM5, _level, _direction, tarPos);
    // One aircraft is made ahead of the loop, so that the three bombs can share its transform.
    Aircraft* bomber = Aircraft::Make(_direction, tarPos.x);
    for (int i = -1; i <= 1; ++i) {
        // The aims for i = -1, 0 and 1 lie one spread before the target in x, on it, and one
        // spread past it.
        const engine::Vector3 aim{tarPos.x + M5::kSpread * static_cast<float>(i), tarPos.y, tarPos.z};
        // The aircraft is attached after Take has already run Init, so Init cannot rely on it.
        // Without an aircraft the bomb gets null here.
        if (M5* bomb = Take<M5>(M5_ref, kM5Path, false, _level, _direction, aim))
            bomb->aircraftTrans = bomber ? bomber->transform() : nullptr;
    }
    // Played once for the whole drop, at the middle aim, and not once per bomb.
    PlayAt("M5_Fire", tarPos);
}

void SuperWeaponMaker::MakeM6(int _level, int _direction, engine::Vector3 tarPos) {
    SKIRMISH_PATCHABLE(SuperWeaponMaker, MakeM6, _level, _direction, tarPos);
    Take<M6>(M6_ref, kM6Path, false, _level, _direction, tarPos);
    PlayAt("M6_Fire", tarPos);
}

void SuperWeaponMaker::Start() {
    enabled(false);  // no per-frame work; its tasks run on
}

void SuperWeaponMaker::OnDestroy() {
    M1_ref.reset();
    M2_ref.reset();
    M3_ref.reset();
    M4_ref.reset();
    M5_ref.reset();
    M6_ref.reset();
    engine::Ref<SuperWeaponMaker>& ref = _instance.get();
    // The registration is cleared only by the maker it names; another maker being destroyed must
    // not unregister the one in use.
    if (ref.get() == this) ref.reset();
}

void SuperWeaponMaker::OnApplicationQuit() {
    _instance.get().reset();
}
