#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/base/Assert.h"

namespace engine {

class Transform;

namespace detail {
// Where a handle points: a slot of the World's object table and the stamp its target left there.
struct Handle {
    static constexpr uint32_t kNoSlot = ~0u;
    uint32_t slot = kNoSlot;
    uint32_t stamp = 0;
};

// The stamps of the current World's object table, as handles read them (ObjectTable keeps it up to
// date); empty while no World exists, so every handle reads empty then.
struct HandleView {
    const uint32_t* stamps = nullptr;
    uint32_t size = 0;
};
inline HandleView handleView;

inline bool Live(Handle h) {
    const HandleView& v = handleView;
    return h.slot < v.size && v.stamps[h.slot] == h.stamp;
}
}  // namespace detail

// Common root of scene objects and components: a stable instance id and a slot in the World's object
// table.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    // False from the moment Destroy was called.
    bool alive() const { return !dead_; }
    detail::Handle handle() const { return {slot_, Stamp()}; }

protected:
    void Kill();

private:
    // Ids are never reused in a run, so the id is the stamp: a slot's next occupant, or an object of
    // a later World in the same slot, never matches an old handle. Ids are negative, so never 0.
    uint32_t Stamp() const { return static_cast<uint32_t>(id_); }

    int id_;
    uint32_t slot_ = detail::Handle::kNoSlot;
    bool dead_ = false;  // on the object itself: the frame loop reads it often
};

detail::Handle HandleOf(const Transform* t);  // its object's
inline detail::Handle HandleOf(const Object* o) {
    return o->handle();
}

// The only way to hold a scene object or component across frames: reads as empty from the moment
// the target is destroyed, also after its World is gone. A slot and stamp in the World's object table
// beside the pointer: trivially copyable, no allocation. A `Ref<Transform>` follows its object.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            ptr_ = p;
            handle_ = HandleOf(p);
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), handle_(o.handle_) {}

    T* get() const { return detail::Live(handle_) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        SK_ASSERT(p, "a handle used after its target was destroyed, or an empty one");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }
    // Same target (also once destroyed).
    bool SameAs(const Ref& o) const {
        return ptr_ == o.ptr_ && handle_.slot == o.handle_.slot && handle_.stamp == o.handle_.stamp;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <typename>
    friend class Ref;
    T* ptr_ = nullptr;
    detail::Handle handle_;
};

static_assert(std::is_trivially_copyable_v<Ref<Object>> && sizeof(Ref<Object>) == 16);

template <typename T>
Ref<T> MakeRef(T* p) {
    return Ref<T>(p);
}

}  // namespace engine
