#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/script/Patch.h"
#include "game/core/script/ScriptValues.h"
#include "game/core/singletons/ComponentSingleton.h"

namespace engine {
class Resource;
}

// Loaded resources of any kind by path, for as long as the component lives. Only hits are kept:
// a path that holds nothing is loaded (and logged) again on every request.
class ResourcePool : public ComponentSingleton<ResourcePool> {
    SK_COMPONENT(ResourcePool, ComponentSingleton<ResourcePool>)
    SKIRMISH_PATCHABLE_CLASS(ResourcePool);

public:
    std::shared_ptr<engine::Resource> LoadResource(const std::string& path);
    std::shared_ptr<engine::Resource> CreateResource(const std::string& path);
    void RemoveResource(const std::string& path);
    // Logs the cached paths as one JSON array.
    void DebugResourcePool();
    // Drops the cache (the component is going).
    void Release() override;

    const std::map<std::string, std::shared_ptr<engine::Resource>>& resourceDic() const {
        return resourceDic_;
    }

    void Start() override;

private:
    std::map<std::string, std::shared_ptr<engine::Resource>> resourceDic_;
};
