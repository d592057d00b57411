#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneObject;

// Position, rotation and scale in a parent/child tree. Full 3D TRS; world rotation is the parent's
// rotation times the local one, world position goes through the parent's scale, rotation and
// position (so a negative parent scale mirrors child positions).
class Transform {
public:
    SceneObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void parent(Transform* p) { SetParent(p, true); }
    Transform* root();

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // "gun/firePos": direct children by name, one level per segment; null when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;

    Vector3 localPosition() const { return localPosition_; }
    void localPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void localScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void localEulerAngles(Vector3 e) { localRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void position(Vector3 p);
    Quaternion rotation() const;
    void rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void eulerAngles(Vector3 e) { rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    void SetPositionAndRotation(Vector3 p, Quaternion q);
    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);

    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 forward() const { return rotation() * Vector3::Forward(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

    // Bumped whenever this transform's world values may have changed (physics and renderers
    // compare it to notice moves made by code).
    uint64_t version() const;
    // Bumped by every change of any transform: lets a caller skip a walk over its transforms
    // when nothing has moved since it last looked.
    static uint64_t ChangeCount() { return changeCount_; }

    // A watched transform is put on its World's moved list (World::movedTransforms) when its world
    // pose may have changed. Watches are counted; each Watch needs its Unwatch.
    void Watch();
    void Unwatch();
    // The list's reader may keep one pointer of its own on a watched transform (what it has there).
    void* watchData() const { return watchData_; }
    void watchData(void* data) { watchData_ = data; }

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    void UpdateWorld() const;
    // Marks this transform and its descendants moved for the current list; puts the watched ones on it.
    void ListMoved(World& w);
    void List(World& w);  // onto the moved list, once
    void Unlist(World& w);

    SceneObject* owner_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_ = Vector3::One();

    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_ = Quaternion::Identity();
    mutable Vector3 worldScale_ = Vector3::One();
    mutable uint64_t version_ = 0;
    static inline uint64_t changeCount_ = 0;
    // Marked moved for the World's list of this epoch; a marked transform has only marked descendants.
    uint64_t movedEpoch_ = 0;
    uint32_t movedSlot_ = ~0u;  // index in the World's moved list while watched and marked
    uint32_t watchers_ = 0;
    void* watchData_ = nullptr;
};

class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void tag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void layer(int l);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Components in order.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    // By registered type name; null (and an error logged) when the type is unknown or abstract.
    Component* AddComponent(std::string_view typeName);
    template <typename T>
    T* GetComponent() const;
    Component* GetComponent(std::string_view typeName) const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    // Depth first, own object first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    void SendMessage(std::string_view method, const std::any& arg = {}) const;
    // This object and every descendant, depth first.
    void BroadcastMessage(std::string_view method, const std::any& arg = {}) const;

    bool persistent() const { return persistent_; }
    // The scene this object was created in (empty for objects made outside any scene load).
    const std::string& scene() const { return scene_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit SceneObject(std::string name);
    Component* Attach(std::unique_ptr<Component> c, const BehaviourHooks* hooks);
    void CollectChildren(const TypeInfo* type, bool includeInactive, std::vector<Component*>& out,
                         bool first) const;

    std::string name_, tag_ = "Untagged", scene_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
    bool destroyHooksRun_ = false;
    bool pendingActivation_ = false;  // waiting for the end of a creation scope
    size_t index_ = 0;                // slot in the world's object list
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----
template <typename T, typename... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto hooks = HooksOf<T>();
    return static_cast<T*>(Attach(std::unique_ptr<Component>(new T(std::forward<Args>(args)...)), &hooks));
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
        if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* ch : transform_.children())
        for (T* t : ch->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_ ? object_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInParent() const {
    return object_ ? object_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine
