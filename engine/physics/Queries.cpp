// Overlap and ray queries.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

using physics_detail::ColliderRec;
using physics_detail::RecOf;
using physics_detail::ToMetres;
using physics_detail::ToUnits;

namespace {

// The collider as it is now (layer and trigger flag of this moment, not of the last step).
bool Accept(const ColliderRec* rec, uint32_t mask, bool triggers) {
    const Collider2D* c = rec->collider;
    if (!c->alive() || !c->isActiveAndEnabled()) return false;
    if (c->isTrigger() && !triggers) return false;
    int layer = c->gameObject()->layer();
    return (mask >> layer) & 1u;
}

// Distance from a point to a shape's surface (its skin included), 0 inside.
float PointDistance(const b2Shape* shape, int child, const b2Transform& xf, b2Vec2 point) {
    b2Vec2 p = b2MulT(xf, point);
    auto segment = [&p](b2Vec2 a, b2Vec2 b) {
        b2Vec2 e = b - a;
        float t = b2Clamp(b2Dot(p - a, e) / b2Max(b2Dot(e, e), b2_epsilon), 0.0f, 1.0f);
        return b2Distance(p, a + t * e);
    };
    float d;
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            auto* c = static_cast<const b2CircleShape*>(shape);
            d = b2Distance(p, c->m_p);
            break;
        }
        case b2Shape::e_edge: {
            auto* e = static_cast<const b2EdgeShape*>(shape);
            d = segment(e->m_vertex1, e->m_vertex2);
            break;
        }
        case b2Shape::e_polygon: {
            auto* poly = static_cast<const b2PolygonShape*>(shape);
            bool inside = true;
            for (int i = 0; i < poly->m_count && inside; ++i)
                inside = b2Dot(poly->m_normals[i], p - poly->m_vertices[i]) <= 0;
            if (inside) return 0;
            d = b2_maxFloat;
            for (int i = 0; i < poly->m_count; ++i)
                d = b2Min(d, segment(poly->m_vertices[i], poly->m_vertices[(i + 1) % poly->m_count]));
            break;
        }
        default: {
            b2EdgeShape e;
            static_cast<const b2ChainShape*>(shape)->GetChildEdge(&e, child);
            d = segment(e.m_vertex1, e.m_vertex2);
            break;
        }
    }
    return b2Max(0.0f, d - shape->m_radius);
}

// Where the ray (p + t d, t up to maxFraction) enters a polygon whose sides are pushed out by the
// skin; false when it starts inside. As Box2D's polygon cast, on the outline instead of the core.
bool EnterOutline(const b2PolygonShape& poly, b2Vec2 p, b2Vec2 d, float maxFraction, float& t, int& side) {
    float lower = 0, upper = maxFraction;
    side = -1;
    for (int i = 0; i < poly.m_count; ++i) {
        float numerator = b2Dot(poly.m_normals[i], poly.m_vertices[i] - p) + b2_polygonRadius;
        float denominator = b2Dot(poly.m_normals[i], d);
        if (denominator == 0) {
            if (numerator < 0) return false;
        } else if (denominator < 0 && numerator < lower * denominator) {
            lower = numerator / denominator;
            side = i;
        } else if (denominator > 0 && numerator < upper * denominator) {
            upper = numerator / denominator;
        }
        if (upper < lower) return false;
    }
    t = lower;
    return side >= 0;
}

// A hit on a shrunk piece's core moved to where the ray meets the piece's outline (its core with
// each side pushed out by the skin), the point put on that side. A ray starting in the skin keeps
// the core's hit.
void ToOutline(const b2Fixture& f, b2Vec2 a, b2Vec2 b, float& t, b2Vec2& point, b2Vec2& normal) {
    const auto& poly = *static_cast<const b2PolygonShape*>(f.GetShape());
    const b2Transform& xf = f.GetBody()->GetTransform();
    b2Vec2 p = b2MulT(xf.q, a - xf.p), d = b2MulT(xf.q, b - xf.p) - p;
    float entry;
    int side;
    if (!EnterOutline(poly, p, d, t, entry, side)) return;
    const b2Vec2 n = poly.m_normals[side];
    b2Vec2 local = p + entry * d;
    local += (b2Dot(n, poly.m_vertices[side] - local) + b2_polygonRadius) * n;
    t = entry;
    point = b2Mul(xf, local);
    normal = b2Mul(xf.q, n);
}

bool IsShrunk(const ColliderRec& rec, const b2Fixture& f) {
    auto at = std::find(rec.fixtures.begin(), rec.fixtures.end(), &f);
    size_t i = static_cast<size_t>(at - rec.fixtures.begin());
    return i < rec.shapes.size() && rec.shapes[i].inset;
}

}  // namespace

int PhysicsWorld2D::OverlapCircle(Vector2 centre, float radius, std::span<Collider2D*> results, uint32_t mask,
                                  bool triggers) {
    SyncForQuery();
    if (results.empty() || !(radius >= 0) || !std::isfinite(radius)) return 0;
    b2Vec2 c = ToMetres(centre);
    float r = radius / physics_detail::kUnitsPerMetre;
    struct Query : b2QueryCallback {
        uint32_t mask;
        bool triggers;
        b2Vec2 c;
        float r;
        std::vector<physics_detail::Found>* found;
        bool pieces = false;  // a collider of several fixtures was found
        bool ReportFixture(b2Fixture* f) override {
            // Boxes first: most fixtures the broad phase reports are out of reach or filtered.
            const b2AABB& box = f->GetAABB(0);
            b2Vec2 nearest = b2Clamp(c, box.lowerBound, box.upperBound);
            if (b2DistanceSquared(nearest, c) > r * r) return true;
            ColliderRec* rec = RecOf(f);
            if (!Accept(rec, mask, triggers)) return true;
            float best = b2_maxFloat;
            const b2Transform& xf = f->GetBody()->GetTransform();
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                best = std::min(best, PointDistance(f->GetShape(), child, xf, c));
            if (best <= r) {
                found->push_back({rec, best});
                pieces |= rec->fixtures.size() > 1;
            }
            return true;
        }
    } query;
    query.mask = mask;
    query.triggers = triggers;
    query.c = c;
    query.r = r;
    query.found = &found_;
    found_.clear();
    b2AABB box;
    box.lowerBound = c - b2Vec2(r, r);
    box.upperBound = c + b2Vec2(r, r);
    world_.QueryAABB(&query, box);
    auto& found = found_;
    if (query.pieces) {
        // One entry per collider, at its nearest piece.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.rec->order != b.rec->order ? a.rec->order < b.rec->order : a.distance < b.distance;
        });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const auto& a, const auto& b) { return a.rec == b.rec; }),
                    found.end());
    }
    size_t n = std::min(found.size(), results.size());
    std::partial_sort(
        found.begin(), found.begin() + static_cast<long>(n), found.end(), [](const auto& a, const auto& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.rec->order < b.rec->order;
        });
    for (size_t i = 0; i < n; ++i) results[i] = found[i].rec->collider;
    return static_cast<int>(n);
}

Collider2D* PhysicsWorld2D::OverlapPoint(Vector2 point, uint32_t mask, bool triggers) {
    SyncForQuery();
    b2Vec2 p = ToMetres(point);
    struct Query : b2QueryCallback {
        uint32_t mask;
        bool triggers;
        b2Vec2 p;
        ColliderRec* best = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            ColliderRec* rec = RecOf(f);
            if ((!best || rec->order < best->order) && Accept(rec, mask, triggers) && f->TestPoint(p))
                best = rec;
            return true;
        }
    } query;
    query.mask = mask;
    query.triggers = triggers;
    query.p = p;
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
    world_.QueryAABB(&query, box);
    return query.best ? query.best->collider : nullptr;
}

RaycastHit2D PhysicsWorld2D::Cast(Vector2 start, Vector2 end, uint32_t mask, bool triggers) {
    SyncForQuery();
    b2Vec2 a = ToMetres(start), b = ToMetres(end);
    if (!a.IsValid() || !b.IsValid() || b2DistanceSquared(a, b) <= b2_epsilon * b2_epsilon) return {};
    // Box2D decides what the ray hits (a ray through a skin alone misses, as lines of sight to feet
    // resting in the ground's skin need); the hit is reported on the outline.
    struct Ray : b2RayCastCallback {
        uint32_t mask;
        bool triggers;
        b2Vec2 a, b;
        ColliderRec* best = nullptr;
        b2Vec2 point, normal;
        float fraction = 2;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float t) override {
            ColliderRec* rec = RecOf(f);
            if (!Accept(rec, mask, triggers)) return -1;
            b2Vec2 at = p, towards = n;
            if (IsShrunk(*rec, *f)) ToOutline(*f, a, b, t, at, towards);
            if (t < fraction || (t == fraction && rec->order < best->order)) {
                best = rec;
                point = at;
                normal = towards;
                fraction = t;
            }
            // Not cut short: a piece whose core lies farther may have its outline nearer.
            return 1;
        }
    } ray;
    ray.mask = mask;
    ray.triggers = triggers;
    ray.a = a;
    ray.b = b;
    world_.RayCast(&ray, a, b);
    if (!ray.best) return {};
    RaycastHit2D hit;
    hit.collider = ray.best->collider;
    hit.point = ToUnits(ray.point);
    hit.normal = {ray.normal.x, ray.normal.y};
    hit.fraction = ray.fraction;
    hit.distance = ray.fraction * Vector2::Distance(start, end);
    return hit;
}

}  // namespace engine
