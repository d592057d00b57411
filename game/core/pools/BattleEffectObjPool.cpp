/*
 * Caches templates by path and passes spawning and returning on to ObjectPoolManager, which owns
 * the pools. The cache also gives a path the same template pointer each time, which matters
 * because the manager keys its pools by that pointer.
 */
#include "game/core/pools/BattleEffectObjPool.h"

#include "engine/resources/Resources.h"
#include "game/core/pools/ObjectPoolManager.h"

std::shared_ptr<const engine::Template> BattleEffectObjPool::GetTemplate(const std::string& path) {
    auto it = templateDic_.find(path);
    if (it != templateDic_.end()) return it->second;
    std::shared_ptr<const engine::Template> t = engine::Resources::Load<engine::Template>(path);
    templateDic_.emplace(path, t);
    return t;
}

engine::SceneObject* BattleEffectObjPool::GetGOFromPool(const std::string& path, engine::Vector3 position,
                                                        engine::Quaternion rotation) {
    // A null template is passed on as it is; createPooled logs it and returns null.
    return ObjectPoolManager::createPooled(GetTemplate(path), position, rotation);
}

void BattleEffectObjPool::DestroyGOFromPool(engine::SceneObject* instance, float delay) {
    ObjectPoolManager::destroyPooled(instance, delay);
}
