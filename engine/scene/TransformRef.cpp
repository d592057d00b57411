/*
 * Gives a transform its owner's handle, so both go stale together.
 */
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

detail::Handle HandleOf(const Transform* t) {
    return t->gameObject()->handle();
}

}  // namespace engine
