/*
 * Routes spawns and returns to one pool per template and records, by instance ID, which pool an
 * instance belongs to and whether it is idle. createPooled goes through instance() and Take, which
 * marks the instance in use. Both forms of destroyPooled end in internalDestroy, which marks it
 * idle and recycles it. Returns use only the registered manager and do not create one.
 */
#include "game/core/pools/ObjectPoolManager.h"

#include "engine/base/Log.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/time/Task.h"

SK_REGISTER(ObjectPoolManager) {}

ObjectPoolManager* ObjectPoolManager::instance() {
    if (ObjectPoolManager* m = _instance.get()) return m;
    engine::World* world = engine::World::TryCurrent();
    if (!world) return nullptr;
    // A manager already present in the world is adopted before a new one is made, so pools are not
    // split between two.
    _instance = world->FindObjectOfType<ObjectPoolManager>();
    if (!_instance) {
        engine::SceneObject* o = world->CreateObject("ObjectPoolManager");
        _instance = o->AddComponent<ObjectPoolManager>();
    }
    return _instance.get();
}

engine::SceneObject* ObjectPoolManager::createPooled(const std::shared_ptr<const engine::Template>& prefab,
                                                     engine::Vector3 position, engine::Quaternion rotation) {
    if (!prefab) {
        engine::Log::Error("ObjectPoolManager.createPooled: no template (it failed to load)");
        return nullptr;
    }
    ObjectPoolManager* m = instance();
    return m ? m->Take(prefab, position, rotation) : nullptr;
}

ObjectPool* ObjectPoolManager::createPool(const std::shared_ptr<const engine::Template>& prefab) {
    // Indexing inserts an empty entry for a new template, which the next line fills; an existing
    // pool is kept. The key is a raw pointer, but the pool shares ownership of its template, so
    // that address cannot be reused by another template while the pool exists.
    auto& slot = template2pool[prefab.get()];
    if (!slot) slot = std::make_unique<ObjectPool>(prefab);
    return slot.get();
}

ObjectPool* ObjectPoolManager::poolOf(const engine::Template* prefab) const {
    auto it = template2pool.find(prefab);
    return it == template2pool.end() ? nullptr : it->second.get();
}

ObjectPool* ObjectPoolManager::poolOfInstance(const engine::SceneObject* instance) const {
    if (!instance) return nullptr;
    auto it = instance2pool.find(instance->GetInstanceID());
    return it == instance2pool.end() ? nullptr : it->second.pool;
}

bool ObjectPoolManager::IsIdle(const engine::SceneObject* instance) const {
    if (!instance) return false;
    auto it = instance2pool.find(instance->GetInstanceID());
    // An object this manager has no entry for counts as not idle.
    return it != instance2pool.end() && it->second.idle;
}

engine::SceneObject* ObjectPoolManager::Take(const std::shared_ptr<const engine::Template>& prefab,
                                             engine::Vector3 position, engine::Quaternion rotation) {
    ObjectPool* pool = poolOf(prefab.get());
    if (!pool) pool = createPool(prefab);
    engine::SceneObject* o = pool->instantiate(position, rotation);
    // On reuse this overwrites the old entry and clears its idle flag; otherwise the next return
    // would be dropped as a repeated one.
    if (o) instance2pool[o->GetInstanceID()] = {pool, false};
    return o;
}

void ObjectPoolManager::destroyPooled(engine::SceneObject* instance) {
    if (ObjectPoolManager* m = _instance.get()) m->internalDestroy(instance);
}

void ObjectPoolManager::destroyPooled(engine::SceneObject* instance, float delay) {
    ObjectPoolManager* m = _instance.get();
    if (!m) return;
    // Held as a Ref because the object may be destroyed during the delay; get() then gives null,
    // which internalDestroy ignores.
    engine::Ref<engine::SceneObject> target(instance);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine's frame, whereas captures would be gone with the lambda once this function
    // returns, before the wait ends.
    auto task = [](ObjectPoolManager* self, engine::Ref<engine::SceneObject> t, float d) -> engine::Task {
        co_await engine::WaitSeconds(d);
        self->internalDestroy(t.get());
    };
    m->StartTask(task(m, std::move(target), delay));
}

void ObjectPoolManager::internalDestroy(engine::SceneObject* instance) {
    if (!instance || !instance->alive()) return;
    auto it = instance2pool.find(instance->GetInstanceID());
    if (it == instance2pool.end()) {
        engine::Log::Warning("Destroying non-pooled object " + instance->name());
        engine::World::Destroy(instance);
        return;
    }
    // A second return before the next take would queue it twice and hand it to two users.
    if (it->second.idle) return;
    // Set before recycling, because deactivation can run the object's OnDisable code. If that
    // returns the same instance again, the check above stops it from being queued twice.
    it->second.idle = true;
    it->second.pool->recycle(instance, transform());
}

void ObjectPoolManager::Start() {
    transform()->position({0.0f, 0.0f, 5000.0f});
}

void ObjectPoolManager::OnApplicationQuit() {
    // With the registration cleared, returns that arrive during shutdown find no manager and do
    // nothing.
    _instance.reset();
}
