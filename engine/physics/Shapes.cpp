/*
 * Turns collider outlines given in local units into pieces Box2D accepts, in metres and in the
 * body's own frame, and copies those pieces into Box2D shapes. ShapeBuilder appends to a list
 * owned by its caller; outlines are welded, turned counter-clockwise, then kept whole, fanned or
 * cut into triangles. Unusable input is skipped and the first reason is kept in problem. The
 * comparison functions tell whether two lists match in layout or also in values, piece by piece in
 * order.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/Assert.h"
#include "engine/scene/SceneObject.h"

namespace engine::physics_detail {

namespace {

// Box2D welds points closer than this and refuses polygons without area.
constexpr float kWeld = 0.5f * b2_linearSlop;
// In square metres: at 100 units to a metre this is 0.01 square units, about a square 0.1 units
// wide.
constexpr float kMinArea = 1e-6f;

// Twice the signed area of the triangle o, a, b: positive when the path turns left at a, zero when
// the three lie on a line.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, positive for counter-clockwise order: a unit square gives 1, and the same corners
// reversed give -1.
float SignedArea(std::span<const b2Vec2> p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
    return 0.5f * a;
}

// Consecutive points closer than Box2D's weld distance become one (also last to first).
std::vector<b2Vec2> Welded(std::vector<b2Vec2> p) {
    // Each point is measured against the last one kept, not its neighbour in the input, so a run
    // of tiny steps still leaves a point once it has moved far enough.
    std::vector<b2Vec2> out;
    for (b2Vec2 v : p)
        if (out.empty() || b2DistanceSquared(v, out.back()) >= kWeld * kWeld) out.push_back(v);
    while (out.size() > 1 && b2DistanceSquared(out.front(), out.back()) < kWeld * kWeld) out.pop_back();
    return out;
}

// Counter-clockwise hull without collinear points (monotone chain).
std::vector<b2Vec2> Hull(std::vector<b2Vec2> p) {
    std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<b2Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The way back builds the upper chain. The limit t stops it from popping points of the
    // finished lower chain.
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The upper chain ends on the starting point again, so the last entry is dropped.
    h.resize(k - 1);
    return h;
}

bool IsConvex(std::span<const b2Vec2> p) {
    int sign = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        float c = Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
        // Nearly straight corners have no reliable turn direction and don't count for or against.
        if (std::fabs(c) < 1e-12f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return true;
}

// Needs a counter-clockwise triangle. Points on its border count as inside, so a corner touching a
// candidate ear blocks it.
bool InTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise outline; empty when the outline is not simple.
std::vector<std::array<b2Vec2, 3>> Triangulate(std::vector<b2Vec2> p) {
    std::vector<std::array<b2Vec2, 3>> tris;
    std::vector<size_t> idx(p.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    size_t guard = 0;
    // Each pass cuts one corner or gives up, so an outline of n corners yields n - 2 triangles: an
    // L of six corners gives four.
    while (idx.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (size_t i = 0, n = idx.size(); i < n; ++i) {
            b2Vec2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
            if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                size_t q = idx[j];
                if (q == idx[(i + n - 1) % n] || q == idx[i] || q == idx[(i + 1) % n]) continue;
                if (InTriangle(p[q], a, b, c)) empty = false;
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // No ear left to cut means the outline crosses or touches itself; the empty result makes
        // Polygon fall back to the hull.
        if (!clipped) return {};
    }
    if (idx.size() == 3) tris.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
    return tris;
}

}  // namespace

ShapeBuilder::ShapeBuilder(const Transform& collider, b2Vec2 bodyPosition, float bodyAngle,
                           std::vector<Shape>& out)
    : transform_(collider), bodyRot_(bodyAngle), bodyPos_(bodyPosition), out_(out) {
    // A circle can't become an ellipse, so the larger axis scale wins and mirroring is ignored:
    // scale (2, -3) gives 3.
    Vector3 s = collider.lossyScale();
    radiusScale_ = std::max(std::fabs(s.x), std::fabs(s.y));
}

// The transform's scale is baked into the point here, then the body's position and rotation are
// undone. World (300, 0) with a body at (1, 0) metres turned 90 degrees becomes (0, -2).
b2Vec2 ShapeBuilder::ToBody(Vector2 local) const {
    Vector3 w = transform_.TransformPoint({local.x, local.y, 0});
    return b2MulT(bodyRot_, b2Vec2(w.x / kUnitsPerMetre, w.y / kUnitsPerMetre) - bodyPos_);
}

void ShapeBuilder::Circle(Vector2 centre, float radius) {
    float r = std::fabs(radius) * radiusScale_ / kUnitsPerMetre;
    // Written as a negated comparison so that a NaN radius is refused too.
    if (!(r >= kWeld) || !std::isfinite(r)) {
        if (problem.empty()) problem = "a circle too small to collide";
        return;
    }
    Shape s;
    s.kind = Shape::Circle;
    s.count = 1;
    s.v[0] = ToBody(centre);
    s.radius = r;
    out_.push_back(s);
}

// Box2D rounds polygons with a skin of b2_polygonRadius: a lone convex piece is shrunk by it so
// that its surface is where the outline says (pieces of a larger outline keep their size, or
// gaps would open between them).
// False (and `p` unchanged) for an outline with a needle corner.
bool Inset(std::vector<b2Vec2>& p) {
    const float r = b2_polygonRadius;
    size_t n = p.size();
    std::vector<b2Vec2> normals(n);
    for (size_t i = 0; i < n; ++i) {
        b2Vec2 e = p[(i + 1) % n] - p[i];
        // For counter-clockwise order this is the outward normal of the side from i to i + 1.
        normals[i] = b2Vec2(e.y, -e.x);
        normals[i].Normalize();
    }
    std::vector<b2Vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        b2Vec2 a = normals[(i + n - 1) % n], b = normals[i];
        float d = 1 + b2Dot(a, b);
        // The corner moves along both normals so that each side shifts inwards by exactly r. At a
        // right angle d is 1 and the corner moves r along each side. As d nears 0 the move grows
        // without bound, so corners sharper than about 26 degrees are refused.
        if (d < 0.1f) return false;
        out[i] = p[i] - (r / d) * (a + b);
    }
    p = std::move(out);
    return true;
}

// Expects a convex counter-clockwise outline. Every piece shares hull[0], and neighbours share one
// more corner, so no gap opens: ten corners give 0 to 7, then 0, 7, 8, 9.
void ShapeBuilder::AddConvex(std::span<const b2Vec2> hull, bool inset) {
    // Box2D takes at most eight corners: a larger convex outline becomes a fan of pieces.
    for (size_t start = 1; start + 1 < hull.size(); start += b2_maxPolygonVertices - 2) {
        Shape s;
        s.kind = Shape::Polygon;
        s.inset = inset;
        s.v[s.count++] = hull[0];
        for (size_t i = start; i < hull.size() && s.count < b2_maxPolygonVertices; ++i)
            s.v[s.count++] = hull[i];
        if (s.count < 3 || SignedArea({s.v, static_cast<size_t>(s.count)}) < kMinArea) continue;
        out_.push_back(s);
        if (start + b2_maxPolygonVertices - 2 >= hull.size() - 1) break;
    }
}

void ShapeBuilder::Polygon(std::span<const Vector2> points) {
    std::vector<b2Vec2> p;
    p.reserve(points.size());
    for (Vector2 v : points) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            if (problem.empty()) problem = "a point that is not a finite number";
            return;
        }
        p.push_back(ToBody(v));
    }
    p = Welded(std::move(p));
    if (p.size() < 3 || std::fabs(SignedArea(p)) < kMinArea) {
        if (problem.empty()) problem = "an outline without area";
        return;
    }
    // Must come before the hull and ear tests, since Triangulate takes only left turns as ears.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());  // mirrored outlines turn round
    if (IsConvex(p)) {
        // Hull also removes points lying along a side, which could otherwise push the count past
        // eight.
        std::vector<b2Vec2> hull = Hull(p);
        bool inset = false;
        if (hull.size() <= b2_maxPolygonVertices) {
            b2Vec2 lo = hull[0], hi = hull[0];
            for (b2Vec2 v : hull) {
                lo = b2Min(lo, v);
                hi = b2Max(hi, v);
            }
            // Thin outlines keep their size, as shrinking would eat most of their width. The flag
            // is set only if Inset really moved the corners.
            inset = std::min(hi.x - lo.x, hi.y - lo.y) > 4 * b2_polygonRadius && Inset(hull);
        }
        AddConvex(hull, inset);
        return;
    }
    auto tris = Triangulate(p);
    if (tris.empty()) {
        if (problem.empty()) problem = "a crossing outline (its hull is used)";
        AddConvex(Hull(p));
        return;
    }
    for (auto& t : tris) AddConvex(t);
}

void ShapeBuilder::Edges(std::span<const Vector2> points) {
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        b2Vec2 a = ToBody(points[i]), b = ToBody(points[i + 1]);
        // A bad segment is left out alone; the rest of the line still collides.
        if (!a.IsValid() || !b.IsValid() || b2DistanceSquared(a, b) < b2_linearSlop * b2_linearSlop) {
            if (problem.empty()) problem = "a segment too short to collide";
            continue;
        }
        Shape s;
        s.kind = Shape::Edge;
        s.count = 2;
        s.v[0] = a;
        s.v[1] = b;
        out_.push_back(s);
    }
    if (points.size() < 2 && problem.empty()) problem = "fewer than two points";
}

// Compares kinds and corner counts only, so pieces that merely moved or changed size still match.
bool SameLayout(const std::vector<Shape>& a, const std::vector<Shape>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].count != b[i].count) return false;
    return true;
}

bool SameShapes(const std::vector<Shape>& a, const std::vector<Shape>& b, float tolerance) {
    // Equal counts are needed before corners can be compared index by index.
    if (!SameLayout(a, b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].inset != b[i].inset || std::fabs(a[i].radius - b[i].radius) > tolerance) return false;
        for (int k = 0; k < a[i].count; ++k)
            if (std::fabs(a[i].v[k].x - b[i].v[k].x) > tolerance ||
                std::fabs(a[i].v[k].y - b[i].v[k].y) > tolerance)
                return false;
    }
    return true;
}

// The caller must pass a Box2D shape of the same kind as s, because the casts aren't checked.
void Assign(const Shape& s, b2Shape& into) {
    switch (s.kind) {
        case Shape::Circle: {
            auto& c = static_cast<b2CircleShape&>(into);
            c.m_p = s.v[0];
            c.m_radius = s.radius;
            break;
        }
        case Shape::Polygon:
            SK_ASSERT(s.count >= 3 && s.count <= b2_maxPolygonVertices, "a polygon piece Box2D can hold");
            static_cast<b2PolygonShape&>(into).Set(s.v, s.count);
            break;
        case Shape::Edge: {
            auto& e = static_cast<b2EdgeShape&>(into);
            // Keeps Box2D's skin: bodies rest on it (half a unit above the line) and can sleep there.
            e.SetTwoSided(s.v[0], s.v[1]);
            break;
        }
    }
}

// The caller owns the three shapes; out points at the one that was filled and is valid only as
// long as that shape lives.
void MakeB2Shape(const Shape& s, b2CircleShape& circle, b2PolygonShape& polygon, b2EdgeShape& edge,
                 const b2Shape*& out) {
    switch (s.kind) {
        case Shape::Circle:
            out = &circle;
            break;
        case Shape::Polygon:
            out = &polygon;
            break;
        case Shape::Edge:
            out = &edge;
            break;
    }
    Assign(s, const_cast<b2Shape&>(*out));
}

// Width or height of the box around all pieces together, whichever is less. Polygon and edge skins
// aren't counted: a lone circle of radius 0.5 gives 1, a level edge gives 0.
float SmallestExtent(const std::vector<Shape>& shapes) {
    if (shapes.empty()) return 0;
    b2Vec2 lo(b2_maxFloat, b2_maxFloat), hi(-b2_maxFloat, -b2_maxFloat);
    for (const Shape& s : shapes) {
        float r = s.kind == Shape::Circle ? s.radius : 0;
        for (int i = 0; i < s.count; ++i) {
            lo = b2Min(lo, s.v[i] - b2Vec2(r, r));
            hi = b2Max(hi, s.v[i] + b2Vec2(r, r));
        }
    }
    return std::min(hi.x - lo.x, hi.y - lo.y);
}

}  // namespace engine::physics_detail
