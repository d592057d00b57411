/*
 * Fills its slots up front and then hands instances out by index, using two parallel vectors for
 * the instance and its availability. A cursor spares nextFree from rescanning slots known to be
 * taken, and freeObject pulls it back when a lower slot opens.
 */
#include "game/core/pools/ObjectRecycler.h"

#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"

ObjectRecycler::ObjectRecycler(const std::shared_ptr<const engine::Template>& prefab, int maxObjects) {
    for (int i = 0; prefab && i < maxObjects; ++i) {
        engine::SceneObject* o = engine::Instantiate(*prefab);
        if (o) o->SetActive(false);
        // A slot is added even when instantiation gave null, so both vectors keep matching
        // indexes.
        objectStore_.emplace_back(o);
        availableObjects_.push_back(true);
    }
}

engine::SceneObject* ObjectRecycler::nextFree() {
    for (; nextFreeLoopStart_ < size(); ++nextFreeLoopStart_) {
        auto slot = static_cast<size_t>(nextFreeLoopStart_);
        if (availableObjects_[slot]) {
            availableObjects_[slot] = false;
            // The cursor stays on the slot just taken; the next call finds it unavailable and
            // steps past it.
            return objectStore_[slot].get();
        }
    }
    return nullptr;
}

void ObjectRecycler::freeObject(engine::SceneObject* instance) {
    if (!instance) return;
    for (size_t i = 0; i < objectStore_.size(); ++i) {
        if (objectStore_[i].get() != instance) continue;
        // With the cursor at 5, freeing slot 2 moves it back to 2, while freeing slot 7 leaves it,
        // since the scan upwards will reach 7 anyway.
        if (static_cast<int>(i) < nextFreeLoopStart_) nextFreeLoopStart_ = static_cast<int>(i);
        instance->SetActive(false);
        availableObjects_[i] = true;
        return;
    }
}
