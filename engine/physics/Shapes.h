#pragma once
// Internal to engine/physics: collider outlines turned into Box2D shapes in a body's frame.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <span>
#include <string>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"

namespace engine {
class Transform;
}

namespace engine::physics_detail {

// 100 world units are one metre.
inline constexpr float kUnitsPerMetre = 100.0f;
inline b2Vec2 ToMetres(Vector2 v) {
    return {v.x / kUnitsPerMetre, v.y / kUnitsPerMetre};
}
inline Vector2 ToUnits(b2Vec2 v) {
    return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
}

struct Shape {
    enum Kind : unsigned char { Circle, Polygon, Edge };
    Kind kind = Polygon;
    int count = 0;  // points used in v: circle 1 (centre), edge 2, polygon 3..8
    b2Vec2 v[b2_maxPolygonVertices];
    float radius = 0;
    // A polygon shrunk by Box2D's skin (b2_polygonRadius): its outline is the core pushed out by
    // the skin along each side's normal.
    bool inset = false;
};

// Same kinds, counts and insets, points and radii within `tolerance` metres.
bool SameShapes(const std::vector<Shape>& a, const std::vector<Shape>& b, float tolerance);
// Same kinds and counts: the fixtures can take the new values in place.
bool SameLayout(const std::vector<Shape>& a, const std::vector<Shape>& b);
// Writes a shape's values into a Box2D shape of the same kind.
void Assign(const Shape& s, b2Shape& into);
// A Box2D shape holding it (edges two-sided).
void MakeB2Shape(const Shape& s, b2CircleShape& circle, b2PolygonShape& polygon, b2EdgeShape& edge,
                 const b2Shape*& out);
// The smaller side of the box around the shapes, in metres.
float SmallestExtent(const std::vector<Shape>& shapes);

// Collects a collider's shapes: points of the collider object's own space go through its
// transform into the frame of the body (position and angle in metres and radians).
struct ShapeBuilder {
    ShapeBuilder(const Transform& collider, b2Vec2 bodyPosition, float bodyAngle, std::vector<Shape>& out);

    void Circle(Vector2 centre, float radius);
    // Convex or not; welded, cut into pieces Box2D takes. Degenerate outlines add nothing.
    void Polygon(std::span<const Vector2> points);
    // Each segment two-sided; segments too short for Box2D are left out.
    void Edges(std::span<const Vector2> points);

    // The first reason something was left out, for one warning per build.
    std::string problem;

private:
    b2Vec2 ToBody(Vector2 local) const;
    void AddConvex(std::span<const b2Vec2> hull, bool inset = false);
    const Transform& transform_;
    b2Rot bodyRot_;
    b2Vec2 bodyPos_;
    float radiusScale_;
    std::vector<Shape>& out_;
};

}  // namespace engine::physics_detail
