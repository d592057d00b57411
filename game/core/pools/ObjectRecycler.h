#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

// A fixed set of inactive instances of one template, made at construction, handed out by slot.
class ObjectRecycler {
public:
    ObjectRecycler(const std::shared_ptr<const engine::Template>& prefab, int maxObjects);

    // The first free instance from the cursor up, marked taken (still inactive); null when none.
    engine::SceneObject* nextFree();
    // Marks the instance's slot free and deactivates it; instances of other recyclers are ignored.
    void freeObject(engine::SceneObject* instance);

    int nextFreeLoopStart() const { return nextFreeLoopStart_; }
    int size() const { return static_cast<int>(objectStore_.size()); }

private:
    std::vector<engine::Ref<engine::SceneObject>> objectStore_;
    std::vector<bool> availableObjects_;
    int nextFreeLoopStart_ = 0;  // every free slot lies at or above it
};
