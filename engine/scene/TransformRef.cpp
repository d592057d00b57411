#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Ref<Transform>::Ref(Transform* t) : object_(t ? t->gameObject() : nullptr) {}

Transform* Ref<Transform>::get() const {
    SceneObject* o = object_.get();
    return o ? o->transform() : nullptr;
}

}  // namespace engine
