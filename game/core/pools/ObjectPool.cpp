/*
 * Keeps idle instances of a template in a ring of Refs and prefers them to making new ones.
 * instantiate takes from the head and recycle appends at the tail. Instances in use are not
 * tracked, and nothing here notices the same instance being queued twice; ObjectPoolManager's idle
 * flag prevents that.
 */
#include "game/core/pools/ObjectPool.h"

#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"

void ObjectPool::Push(engine::SceneObject* o) {
    // A full ring is unrolled into queue order so the head can restart at 0: with 8 entries and
    // head 3, slots 3 to 7 are moved first, then 0 to 2. The first push also comes through here,
    // so the modulo below never sees a size of zero.
    if (count_ == ring_.size()) {
        std::vector<engine::Ref<engine::SceneObject>> grown(ring_.empty() ? 8 : ring_.size() * 2);
        for (size_t i = 0; i < count_; ++i) grown[i] = std::move(ring_[(head_ + i) % ring_.size()]);
        ring_ = std::move(grown);
        head_ = 0;
    }
    ring_[(head_ + count_) % ring_.size()] = engine::Ref<engine::SceneObject>(o);
    ++count_;
}

// The caller must have checked that count_ is above zero; an unfilled ring would make the modulo
// divide by zero.
engine::Ref<engine::SceneObject> ObjectPool::Pop() {
    engine::Ref<engine::SceneObject> r = std::move(ring_[head_]);
    ring_[head_].reset();
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return r;
}

engine::SceneObject* ObjectPool::instantiate(engine::Vector3 position, engine::Quaternion rotation) {
    while (count_ > 0) {
        engine::SceneObject* o = Pop().get();
        if (!o) continue;  // destroyed while it waited
        engine::Transform* t = o->transform();
        // Detached from the holder before being placed, so the instance does not go on following
        // the manager's object.
        t->SetParent(nullptr, true);
        t->position(position);
        t->rotation(rotation);
        o->SetActive(true);
        // Activation can run code that destroys the object; the loop then tries the next idle one.
        if (!o->alive()) continue;
        // Pooled objects re-initialise in their first-frame step; a reused one runs it now, before
        // the caller configures it.
        o->SendMessage("Start");
        return o;
    }
    return engine::Instantiate(*template_, position, rotation, nullptr);
}

void ObjectPool::recycle(engine::SceneObject* instance, engine::Transform* holder) {
    if (!instance || !instance->alive()) return;
    instance->SetActive(false);
    if (!instance->alive()) return;  // its OnDisable destroyed it
    instance->transform()->SetParent(holder, true);
    Push(instance);
}
