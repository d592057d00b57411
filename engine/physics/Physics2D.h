#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/Vector2.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

class Collider2D;
class RigidBody2D;
class SceneObject;
class Transform;
class World;

// Every layer.
inline constexpr int kAllLayers = -1;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;  // world units from the start
    float fraction = 0;  // of the cast's length
    explicit operator bool() const { return collider != nullptr; }
    SceneObject* gameObject() const;
    Transform* transform() const;
    RigidBody2D* rigidbody() const;
};

// Queries and settings of the current world's physics. Layer masks have bit n for layer n (the
// object's layer decides); triggers are left out unless asked for. Queries see the world as of the
// last step plus the transforms moved since. Results point at live colliders: use them within the
// call that asked (hold a Ref to keep one).
class Physics2D {
public:
    // Layers, matrix and gravity of the current World's physics (before or during its run).
    static void Configure(const PhysicsSettings& settings);
    static const PhysicsSettings& settings();
    static Vector2 gravity();
    static void gravity(Vector2 g);
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);

    // Colliders within `radius` of `centre`, nearest first (distance from the centre to the
    // collider's outline, 0 when the centre is inside; ties by creation order), each collider once
    // (two colliders of one body count twice), at most results.size(). Returns the count written.
    static int OverlapCircle(Vector2 centre, float radius, std::span<Collider2D*> results,
                             int layerMask = kAllLayers, bool includeTriggers = false);
    // The earliest made collider containing the point, or null (edges contain no points).
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers, bool includeTriggers = false);
    // The nearest hit along the ray (ties by creation order). A ray that starts inside a solid shape
    // does not hit that shape.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = kAllLayers, bool includeTriggers = false);
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask = kAllLayers,
                                 bool includeTriggers = false);

    // Moves bodies to their transforms now (queries do this themselves).
    static void SyncTransforms();
};

}  // namespace engine
