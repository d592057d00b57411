#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/TypeInfo.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Task.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }

    SceneObject* gameObject() const { return object_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void enabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Calls the named method on every component of this object that has one.
    void SendMessage(std::string_view method, const std::any& arg = {}) const;

    // A component whose changes are watched goes on its World's changed list
    // (World::changedComponents) when one of its values changes: a field written through the type
    // table, a change of its object's layer, or a setter that calls MarkChanged.
    void WatchChanges(bool on);
    void MarkChanged();

    // Lifecycle hooks every component may have.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    Component() = default;

private:
    friend class World;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;  // set when attached; names the hook in error reports
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool destroyHooksRun_ = false;
    bool watched_ = false;
    uint32_t changedSlot_ = ~0u;  // index in the World's changed list
};

// The component with per-frame hooks, tasks and named delayed calls.
class Behaviour : public Component {
    SK_COMPONENT(Behaviour, Component)
public:
    ~Behaviour() override;

    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}

    // Tasks: die when the object is deactivated or destroyed, run on while the component is disabled.
    TaskHandle StartTask(Task task, std::string name = {});
    void StopTask(const std::string& name);
    void StopTask(const TaskHandle& task);
    void StopAllTasks();
    size_t RunningTaskCount() const;

    // Named delayed calls on game time; they fire also while disabled or inactive and die with the
    // component. The name resolves to a message of the type (SK_REGISTER ... .Message(...)).
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float period);
    // Same, with the call given directly.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float period, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    // Start is also reachable by name ("Start"): object pools run it again on reuse.
    bool started() const { return started_; }

protected:
    Behaviour() = default;

private:
    friend class World;
    friend class SceneObject;
    std::function<void()> MessageCall(const std::string& method);
    void RunStartByName();
    void Prune();
    // Read every frame: kept next to the component's flags.
    bool started_ = false;
    bool inStartList_ = false;
    BehaviourHooks hooks_;
    // Positions in the world's update, fixed, late and all lists (kNoSlot when absent).
    static constexpr uint32_t kNoSlot = ~0u;
    uint32_t slots_[4] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot};
    std::vector<TaskHandle> tasks_;
    std::vector<std::shared_ptr<DelayedCall>> calls_;
};

namespace detail {
// A class that hides its override (private or protected) cannot be inspected from here: it is
// taken to override.
template <typename T>
constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; })
        return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    else
        return true;
}
template <typename T>
constexpr bool OverridesFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; })
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
    else
        return true;
}
template <typename T>
constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
    else
        return true;
}
}  // namespace detail

// Behaviours that keep the empty Update (FixedUpdate, LateUpdate) are left off that phase's list.
template <typename T>
BehaviourHooks HooksOf() {
    BehaviourHooks h;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        h.update = detail::OverridesUpdate<T>();
        h.fixedUpdate = detail::OverridesFixedUpdate<T>();
        h.lateUpdate = detail::OverridesLateUpdate<T>();
    }
    return h;
}

}  // namespace engine
