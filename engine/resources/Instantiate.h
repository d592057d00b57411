#pragma once
#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"

namespace engine {

class SceneObject;
class Template;
class Transform;

// A fresh object tree from a template, or a copy of a live one through its components' field
// tables. The tree is made inside one creation scope: Awake and OnEnable run after every field is
// set, in template order, parents before children. Names are kept as they are.
//
// Under `parent` the root keeps its own (template or original) local position, rotation and scale;
// with worldPositionStays those count as world values instead.
SceneObject* Instantiate(const Template& t, Transform* parent = nullptr, bool worldPositionStays = false);
// At a world position and rotation.
SceneObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);

// A clone. References that point inside the cloned tree are turned to the clones; others are kept.
// Without a parent the clone stands where the original stands in the world. Null for a destroyed
// original.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);

}  // namespace engine
