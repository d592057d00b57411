/*
 * Hands out UI instances by text key and holds at most one idle instance for each key. Get takes
 * the idle instance out of the map, building it from the key's template first when there is none,
 * and GiveBack puts it in again. The map belongs to the class, while the registered manager
 * supplies the transform that idle instances wait under.
 */
#include "game/core/pools/UIPoolManager.h"

#include "engine/base/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/singletons/FirstInstance.h"

SK_REGISTER(UIPoolManager) {
    t.Field("poolContainer", &UIPoolManager::poolContainer);
}

engine::Transform* UIPoolManager::Container() const {
    return poolContainer ? poolContainer.get() : transform();
}

void UIPoolManager::Awake() {
    ClaimFirstInstance(_instance, this, DuplicateGoes::Component);
}

void UIPoolManager::InitializUITemplate(const std::string& key) {
    const std::string path = TemplatePath(key);
    engine::Log::Info(path);
    auto t = engine::Resources::Load<engine::Template>(path);
    if (!t) {
        engine::Log::Error("加载" + key + "对应的UI失败");
        return;
    }
    engine::SceneObject* o = engine::Instantiate(*t);
    if (!o) return;
    o->transform()->SetParent(Container(), true);
    o->transform()->localScale(engine::Vector3::One());
    state_->poolDic[key] = o;
}

engine::SceneObject* UIPoolManager::Get(const std::string& key) {
    auto it = state_->poolDic.find(key);
    // An entry whose object has been destroyed reads as null and counts as absent, so a new
    // instance replaces it.
    if (it == state_->poolDic.end() || !it->second) {
        if (!_instance) {
            engine::Log::Error("UIPoolManager.Get(" + key + "): no UIPoolManager is registered");
            return nullptr;
        }
        _instance->InitializUITemplate(key);
        it = state_->poolDic.find(key);
        if (it == state_->poolDic.end() || !it->second) return nullptr;
    }
    engine::SceneObject* o = it->second.get();
    // Once the entry is gone, a second Get of the same key before GiveBack builds another
    // instance.
    state_->poolDic.erase(it);
    o->transform()->localScale(engine::Vector3::One());
    return o;
}

void UIPoolManager::GiveBack(const std::string& key, engine::SceneObject* instance) {
    if (!instance || !instance->alive()) return;
    engine::Transform* parent = instance->transform()->parent();
    // Get does not switch the instance on again; that is left to the caller.
    if (parent && parent->gameObject()->activeSelf()) instance->SetActive(false);
    auto& slot = state_->poolDic[key];
    // The comparison keeps an instance that is returned twice from being destroyed by its own
    // second return.
    if (slot && slot.get() != instance) engine::World::Destroy(slot.get());
    slot = instance;
    if (UIPoolManager* m = _instance.get()) instance->transform()->SetParent(m->Container(), true);
}
