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

struct Found {
    ColliderRec* rec;
    float distance;
};

}  // namespace

int PhysicsWorld2D::OverlapCircle(Vector2 centre, float radius, std::span<Collider2D*> results, uint32_t mask,
                                  bool triggers) {
    SyncForQuery();
    if (results.empty() || !(radius >= 0) || !std::isfinite(radius)) return 0;
    b2Vec2 c = ToMetres(centre);
    float r = radius / physics_detail::kUnitsPerMetre;
    b2CircleShape point;
    point.m_radius = 0;
    point.m_p = c;
    struct Query : b2QueryCallback {
        uint32_t mask;
        bool triggers;
        b2CircleShape* point;
        float r;
        std::vector<Found> found;
        bool ReportFixture(b2Fixture* f) override {
            ColliderRec* rec = RecOf(f);
            if (!Accept(rec, mask, triggers)) return true;
            float best = b2_maxFloat;
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2DistanceInput in;
                in.proxyA.Set(point, 0);
                in.proxyB.Set(f->GetShape(), child);
                in.transformA.SetIdentity();
                in.transformB = f->GetBody()->GetTransform();
                in.useRadii = true;
                b2SimplexCache cache;
                cache.count = 0;
                b2DistanceOutput out;
                b2Distance(&out, &cache, &in);
                best = std::min(best, out.distance);
            }
            if (best <= r) found.push_back({rec, best});
            return true;
        }
    } query;
    query.mask = mask;
    query.triggers = triggers;
    query.point = &point;
    query.r = r;
    b2AABB box;
    box.lowerBound = c - b2Vec2(r, r);
    box.upperBound = c + b2Vec2(r, r);
    world_.QueryAABB(&query, box);
    auto& found = query.found;
    // One entry per collider (a collider may have several fixtures), at its nearest.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.rec->order != b.rec->order ? a.rec->order < b.rec->order : a.distance < b.distance;
    });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Found& a, const Found& b) { return a.rec == b.rec; }),
                found.end());
    size_t n = std::min(found.size(), results.size());
    std::partial_sort(
        found.begin(), found.begin() + static_cast<long>(n), found.end(), [](const Found& a, const Found& b) {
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
    struct Ray : b2RayCastCallback {
        uint32_t mask;
        bool triggers;
        ColliderRec* best = nullptr;
        b2Vec2 point, normal;
        float fraction = 2;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float t) override {
            ColliderRec* rec = RecOf(f);
            if (!Accept(rec, mask, triggers)) return -1;
            if (t < fraction || (t == fraction && rec->order < best->order)) {
                best = rec;
                point = p;
                normal = n;
                fraction = t;
            }
            return t;  // nothing farther matters
        }
    } ray;
    ray.mask = mask;
    ray.triggers = triggers;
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
