#pragma once
#include <map>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// One idle UI instance per text key, waiting under `poolContainer`. The template of a key is the
// resource "UIs/" + key.
class UIPoolManager : public engine::Behaviour {
    SK_COMPONENT(UIPoolManager, engine::Behaviour)
public:
    static UIPoolManager* Instance() { return _instance.get(); }
    // The key's idle instance at local scale 1 (made when absent); null when its template cannot be
    // loaded or no manager is registered.
    static engine::SceneObject* Get(const std::string& key);
    // Keeps the instance as the key's idle one under the container; an instance the key already
    // held is destroyed (a key holds at most one).
    static void GiveBack(const std::string& key, engine::SceneObject* instance);
    static void Init() { state_->isFinishedInit = true; }
    static bool isFinishedInit() { return state_->isFinishedInit; }
    static std::string TemplatePath(const std::string& key) { return "UIs/" + key; }

    engine::Ref<engine::Transform> poolContainer;  // its own object when not set

    void Awake() override;
    void InitializUITemplate(const std::string& key);

private:
    engine::Transform* Container() const;

    // What the class keeps between scenes; it lives as long as the World.
    struct State {
        bool isFinishedInit = false;
        std::map<std::string, engine::Ref<engine::SceneObject>> poolDic;
        float targetRecycleTime = 0;
    };
    static inline engine::Ref<UIPoolManager> _instance;
    static inline engine::PerWorld<State> state_;
};
