/*
 * Loads resources by path and shares them from a map. LoadResource answers from the map or falls
 * through to CreateResource, which loads, stores a success and logs a failure. The map holds
 * shared pointers, so removing entries does not invalidate resources that callers still hold.
 */
#include "game/core/pools/ResourcePool.h"

#include "engine/audio/AudioClipLoader.h"
#include "engine/resources/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self with fields
#include "game/core/base/MyDebug.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/pools/ObbManager.h"

SK_REGISTER(ResourcePool) {}

std::shared_ptr<engine::Resource> ResourcePool::LoadResource(const std::string& path) {
    SKIRMISH_PATCHABLE(ResourcePool, LoadResource, path);
    auto it = resourceDic_.find(path);
    if (it != resourceDic_.end()) return it->second;
    return CreateResource(path);
}

std::shared_ptr<engine::Resource> ResourcePool::CreateResource(const std::string& path) {
    SKIRMISH_PATCHABLE(ResourcePool, CreateResource, path);
    // Looked up again because this method is public and can be called directly; a cached path then
    // gives the same object instead of a second load.
    auto it = resourceDic_.find(path);
    if (it != resourceDic_.end()) return it->second;
    std::shared_ptr<engine::Resource> loaded = engine::Resources::Load(path);
    // A sound is loaded through the audio loader too, so the device can play it.
    if (auto clip = std::dynamic_pointer_cast<engine::AudioClip>(loaded))
        loaded = engine::AudioClipLoader::LoadFile(clip->file(), path);
    // Tested after the audio step, so a sound whose second load yields nothing is logged and left
    // uncached too.
    if (loaded)
        resourceDic_.emplace(path, loaded);
    else
        MyDebug::Debug::LogError("Error path:" + path);
    return loaded;
}

void ResourcePool::RemoveResource(const std::string& path) {
    SKIRMISH_PATCHABLE(ResourcePool, RemoveResource, path);
    // An unknown path is ignored. After a removal the next request loads the resource anew, even
    // if the old one is still in use elsewhere.
    resourceDic_.erase(path);
}

void ResourcePool::DebugResourcePool() {
    SKIRMISH_PATCHABLE(ResourcePool, DebugResourcePool);
    // Starting from an explicit array makes an empty cache print as [] and not null. The map
    // iterates in key order, so the paths come out sorted.
    Json paths = Json::array();
    for (const auto& [path, resource] : resourceDic_) paths.push_back(path);
    MyDebug::Debug::Log(KVJsonHelper::Serialize(paths));
}

void ResourcePool::Release() {
    SKIRMISH_PATCHABLE(ResourcePool, Release);
    resourceDic_.clear();
}

void ResourcePool::Start() {
    // Waits for the expansion file; nothing else depends on it here.
    auto wait = []() -> engine::Task {
        while (!ObbManager::ObbLoaded()) co_await engine::NextFrame();
    };
    // The lambda has no captures, so the task can safely outlive this call.
    StartTask(wait(), "WaitObb");
}
