#pragma once
#include <memory>
#include <unordered_map>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/pools/ObjectPool.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

// The battle pools of the current scene: one ObjectPool per template. Idle instances wait inactive
// under the manager's object; instances in use have no parent unless their user gives them one.
// Not kept across scene loads: the next scene starts with a new manager and empty pools.
class ObjectPoolManager : public engine::Behaviour {
    SK_COMPONENT(ObjectPoolManager, engine::Behaviour)
public:
    // An active instance at the position and rotation; makes the manager when none is alive.
    // A missing template (a failed load) logs an error and gives null.
    static engine::SceneObject* createPooled(const std::shared_ptr<const engine::Template>& prefab,
                                             engine::Vector3 position, engine::Quaternion rotation);
    // Back to its pool at once; an object no pool made is destroyed with a warning. Nothing
    // happens while no manager is alive.
    static void destroyPooled(engine::SceneObject* instance);
    // The same after `delay` seconds of game time, on a task of the manager: a return whose scene
    // is unloaded first never happens.
    static void destroyPooled(engine::SceneObject* instance, float delay);
    // The registered manager, found or made.
    static ObjectPoolManager* instance();
    // The registered manager while it is alive; never searches or makes one.
    static ObjectPoolManager* registered() { return _instance.get(); }

    ObjectPool* createPool(const std::shared_ptr<const engine::Template>& prefab);
    // The pool of a template, or null.
    ObjectPool* poolOf(const engine::Template* prefab) const;
    // The pool that made an instance, or null.
    ObjectPool* poolOfInstance(const engine::SceneObject* instance) const;
    bool IsIdle(const engine::SceneObject* instance) const;

    void Start() override;
    void OnApplicationQuit() override;

private:
    engine::SceneObject* Take(const std::shared_ptr<const engine::Template>& prefab, engine::Vector3 position,
                              engine::Quaternion rotation);
    void internalDestroy(engine::SceneObject* instance);

    struct InstanceEntry {
        ObjectPool* pool = nullptr;
        bool idle = false;
    };
    std::unordered_map<const engine::Template*, std::unique_ptr<ObjectPool>> template2pool;
    // Written at every take, never removed.
    std::unordered_map<int, InstanceEntry> instance2pool;

    static inline engine::Ref<ObjectPoolManager> _instance;
};
