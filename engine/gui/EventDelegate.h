#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// One handler of a UI callback list. From a template it names an object and a method, sent by name
// to the object's components; from code it is a call with an identity (the owner and a method name)
// so that it can be found again. Two handlers are equal when target and method are the same.
class EventDelegate {
public:
    EventDelegate() = default;
    // A message by name to the target object.
    EventDelegate(SceneObject* target, std::string method) : target_(target), method_(std::move(method)) {}
    // A call from code: `owner` and `method` are its identity.
    EventDelegate(const void* owner, std::string method, std::function<void()> call)
        : owner_(owner), method_(std::move(method)), call_(std::move(call)) {}

    const Ref<SceneObject>& target() const { return target_; }
    const void* owner() const { return owner_; }
    const std::string& method() const { return method_; }
    bool oneShot() const { return oneShot_; }
    void oneShot(bool o) { oneShot_ = o; }
    // Something to call: a live target with a method, or code.
    bool isValid() const { return call_ ? true : (target_ && !method_.empty()); }

    bool Equals(const EventDelegate& o) const;
    void Execute() const;

private:
    template <typename, typename>
    friend struct FieldTraits;
    Ref<SceneObject> target_;
    const void* owner_ = nullptr;
    std::string method_;
    std::function<void()> call_;
    bool oneShot_ = false;
};

// A multicast callback list: handlers run in the order added, over a copy of the list taken when
// the run begins (a handler may add or remove others; those added run next time). One-shot
// handlers are dropped as they run.
class EventDelegateList {
public:
    // Duplicates are allowed.
    void Add(EventDelegate d) { list_.push_back(std::move(d)); }
    // Appends unless an equal handler is there already.
    void AddUnique(EventDelegate d);
    // Replaces the whole list with one handler.
    void Set(EventDelegate d);
    // Removes the most recently added equal handler; false when there is none.
    bool Remove(const EventDelegate& d);
    bool Contains(const EventDelegate& d) const;
    void Clear() { list_.clear(); }
    size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    const std::vector<EventDelegate>& items() const { return list_; }
    std::vector<EventDelegate>& items() { return list_; }

    void Execute();

private:
    std::vector<EventDelegate> list_;
};

}  // namespace engine
