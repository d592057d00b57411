#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

// Shared by an object and every handle to it; `alive` drops the moment the object is destroyed,
// before its memory is reclaimed; `freed` is set once the memory is gone.
struct LifeToken {
    bool alive = true;
    bool freed = false;
};

// Common root of scene objects and components: a stable instance id and a life token.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    // False from the moment Destroy was called.
    bool alive() const { return !dead_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

protected:
    void Kill() {
        dead_ = true;
        life_->alive = false;
    }

private:
    int id_;
    bool dead_ = false;  // a copy of the token's flag on the object itself: the frame loop reads it often
    std::shared_ptr<LifeToken> life_;
};

// The only way to hold a scene object or component across frames: reads as empty once the
// target is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) token_ = static_cast<const Object*>(p)->lifeToken();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    // Same target (also once destroyed).
    bool SameAs(const Ref& o) const { return ptr_ == o.ptr_ && token_ == o.token_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

class Transform;
class SceneObject;

// A transform lives inside its object, so a handle to one follows its object's life.
template <>
class Ref<Transform> {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(Transform* t);

    Transform* get() const;
    Transform* operator->() const { return get(); }
    Transform& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { object_.reset(); }
    bool SameAs(const Ref& o) const { return object_.SameAs(o.object_); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Transform* b) { return a.get() == b; }

private:
    Ref<SceneObject> object_;
};

template <typename T>
Ref<T> MakeRef(T* p) {
    return Ref<T>(p);
}

}  // namespace engine
