#pragma once
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

// The battle camera controller as the battle units reach it. The camera controller of the battle
// screen sets ShakeTrans (the node between the camera root and the camera that camera shakes
// move) when it is made; without it, or once that node is gone, shakes do nothing.
class TouchScript {
public:
    static inline engine::PerWorld<engine::Ref<engine::Transform>> ShakeTrans;
};
