#pragma once
#include <memory>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/resources/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"

// The one way a super weapon enters a battle: announces every order and makes the weapon of the code.
// It keeps no list of what it made; each weapon ends itself.
class SuperWeaponMaker : public engine::Behaviour {
    SK_COMPONENT(SuperWeaponMaker, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(SuperWeaponMaker);

public:
    static constexpr const char* kM1Path = "Prefab/Super/M1";
    static constexpr const char* kM2Path = "Prefab/Super/M2";
    static constexpr const char* kM3Path = "Prefab/Super/M3";
    static constexpr const char* kM4Path = "Prefab/Super/M4";
    static constexpr const char* kM5Path = "Prefab/Super/M5";
    static constexpr const char* kM6Path = "Prefab/Super/M6";
    static constexpr const char* kAircraftPath = "Prefab/Super/Aircraft";

    // The registered factory: found in the scene or made on a new object; never null.
    static SuperWeaponMaker* instance();
    static void MakeSuperWeaponByName(const std::string& _name, int _level, int _direction,
                                      engine::Vector3 _tarPos);

    void MakeM1(int _level, int _direction, engine::Vector3 tarPos);
    void MakeM2(int _level, int _direction, engine::Vector3 tarPos);
    void MakeM3(int _level, int _direction, engine::Vector3 tarPos);
    void MakeM4(int _level, int _direction, engine::Vector3 tarPos);
    void MakeM5(int _level, int _direction, engine::Vector3 tarPos);
    void MakeM6(int _level, int _direction, engine::Vector3 tarPos);

    // The weapon templates, each loaded by the first firing of its code and kept while the factory lives.
    std::shared_ptr<const engine::Template> M1_ref, M2_ref, M3_ref, M4_ref, M5_ref, M6_ref;

    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    engine::Task InnerMakeM1(int _level, int _direction, engine::Vector3 tarPos);
    engine::Task InnerMakeM2(int _level, int _direction, engine::Vector3 tarPos);
    // A weapon of a template, from the pools or instanced directly, taken at the origin and given its Init.
    template <typename W>
    W* Take(std::shared_ptr<const engine::Template>& ref, const char* path, bool pooled, int level, int dir,
            engine::Vector3 tarPos);

    static inline engine::PerWorld<engine::Ref<SuperWeaponMaker>> _instance;
};
