#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
class Template;
class Transform;
}  // namespace engine

// Pools that persist across scene loads: widget instances by resource path, waiting under the
// holder `pool`, and plain objects by type. Must be registered (placed in a scene) before the first
// GetWidget.
class ZPoolManager : public engine::Behaviour {
    SK_COMPONENT(ZPoolManager, engine::Behaviour)
public:
    // A widget of the path, handed out as it waited: active, under the holder. Null (with an error)
    // when the path holds no template or no manager is registered.
    static engine::SceneObject* GetWidget(const std::string& path);
    // Back under the holder, at local position 0 and scale 1 (still active). A widget that is
    // already waiting is not added twice.
    static void GiveBack(const std::string& path, engine::SceneObject* widget);

    // A plain object of type T; the first request for a type fills its list with InitCount objects.
    template <typename T>
    static std::shared_ptr<T> GetNormal();
    // Back to the list of its type; a null object or a type never asked for is refused with a warning.
    template <typename T>
    static void GiveBack(std::shared_ptr<T> obj);

    // Tops the list of the path up to InitCount.
    static void InitTransformPool(const std::string& path);

    static ZPoolManager* instance() { return _instance.get(); }
    static size_t WidgetCount(const std::string& path);
    template <typename T>
    static size_t NormalCount();

    engine::Ref<engine::Transform> pool;  // the holder; its own object when not set
    int InitCount = 3;
    float RecycleDuration = 5;  // minutes of game time between two trims
    float lastTime = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct ObjList {
        std::string typeName;
        std::vector<std::shared_ptr<void>> items;
    };
    engine::Transform* Holder() const;
    engine::Task Trim();
    static void WarnPlatform(const std::string& text);
    static std::string ShortTypeName(const std::type_info& t);

    static inline engine::Ref<ZPoolManager> _instance;
    // The lists outlive scene loads; they live as long as the World.
    struct State {
        std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> transformPools;
        std::map<std::string, std::shared_ptr<const engine::Template>> templateDic;
        std::unordered_map<std::type_index, ObjList> objPools;
    };
    static inline engine::PerWorld<State> state_;
};

template <typename T>
std::shared_ptr<T> ZPoolManager::GetNormal() {
    auto it = state_->objPools.find(typeid(T));
    if (it == state_->objPools.end()) {
        ObjList list;
        list.typeName = ShortTypeName(typeid(T));
        int count = _instance ? _instance->InitCount : 3;
        for (int i = 0; i < count; ++i) list.items.push_back(std::make_shared<T>());
        it = state_->objPools.emplace(typeid(T), std::move(list)).first;
    }
    auto& items = it->second.items;
    if (!items.empty()) {
        std::shared_ptr<void> last = std::move(items.back());
        items.pop_back();
        if (last) return std::static_pointer_cast<T>(last);
    }
    return std::make_shared<T>();
}

template <typename T>
void ZPoolManager::GiveBack(std::shared_ptr<T> obj) {
    if (!obj) {
        WarnPlatform("不能归还一个null对象");
        return;
    }
    auto it = state_->objPools.find(typeid(T));
    if (it == state_->objPools.end()) {
        WarnPlatform(ShortTypeName(typeid(T)) + "类型没有注册对象池");
        return;
    }
    it->second.items.push_back(std::static_pointer_cast<void>(std::move(obj)));
}

template <typename T>
size_t ZPoolManager::NormalCount() {
    auto it = state_->objPools.find(typeid(T));
    return it == state_->objPools.end() ? 0 : it->second.items.size();
}
