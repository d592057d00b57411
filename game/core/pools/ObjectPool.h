#pragma once
#include <memory>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
class Template;
class Transform;
}  // namespace engine

// Idle instances of one template, handed out again oldest first.
class ObjectPool {
public:
    explicit ObjectPool(std::shared_ptr<const engine::Template> t) : template_(std::move(t)) {}

    const std::shared_ptr<const engine::Template>& templateOf() const { return template_; }
    // Idle instances waiting in the queue.
    int Count() const { return static_cast<int>(count_); }

    // The oldest idle instance, placed, activated and with its first-frame step run again at once;
    // or, when none waits, a new instance (its first-frame step comes on its first frame).
    engine::SceneObject* instantiate(engine::Vector3 position, engine::Quaternion rotation);
    // Deactivates the instance, puts it under `holder` (keeping its world position) and queues it
    // at the tail.
    void recycle(engine::SceneObject* instance, engine::Transform* holder);

private:
    // A ring buffer: taking and returning allocate nothing once it has grown to the pool's size.
    void Push(engine::SceneObject* o);
    engine::Ref<engine::SceneObject> Pop();

    std::shared_ptr<const engine::Template> template_;
    std::vector<engine::Ref<engine::SceneObject>> ring_;
    size_t head_ = 0, count_ = 0;
};
