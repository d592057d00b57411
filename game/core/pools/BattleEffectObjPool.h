#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "game/core/singletons/Singleton.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

// Battle effects by resource path. Templates are resources, not scene objects, so the cache stays
// valid across scene loads while the per-scene pools built from them are remade in each scene.
class BattleEffectObjPool : public Singleton<BattleEffectObjPool> {
public:
    // Loaded once per path and kept for the run; a path that held nothing keeps answering null
    // without loading again.
    std::shared_ptr<const engine::Template> GetTemplate(const std::string& path);
    engine::SceneObject* GetGOFromPool(const std::string& path,
                                       engine::Vector3 position = engine::Vector3::Zero(),
                                       engine::Quaternion rotation = engine::Quaternion::Identity());
    void DestroyGOFromPool(engine::SceneObject* instance, float delay);
    // Kept for its callers; the cache is never cleared.
    void ClearWhenLeftBattlefield() {}

    const std::map<std::string, std::shared_ptr<const engine::Template>>& templateDic() const {
        return templateDic_;
    }

private:
    friend class Singleton<BattleEffectObjPool>;
    BattleEffectObjPool() = default;
    std::map<std::string, std::shared_ptr<const engine::Template>> templateDic_;
};
