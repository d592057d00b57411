/*
 * Animates a rectangular mask mesh by moving its vertices until the covered area has shrunk away.
 * MaskMesh::Rect lays out a fan of ten vertices, and the index lists of the effects rely on
 * exactly that order. Side and circle wipes compute positions from the time since the start and
 * write them to the mesh passed in. Corner wipes instead add a step per call to a mesh they were
 * given at construction, so they depend on the time of the previous call.
 */
#include "game/ui/effects/RectMaskEffect.h"

#include <cmath>
#include <stdexcept>

#include "engine/time/Time.h"

using engine::Vector3;

// w and h are half extents, so the rectangle spans -w to w and -h to h. Vertex 0 is the centre,
// and 1 to 8 run clockwise from the top middle. Vertex 9 repeats vertex 1, so the first and last
// triangles can move apart at the seam. Triangle i joins 0, i and i + 1.
MaskMesh MaskMesh::Rect(float w, float h) {
    MaskMesh m;
    m.vertices = {{0, 0, 0},  {0, h, 0},   {w, h, 0},  {w, 0, 0},  {w, -h, 0},
                  {0, -h, 0}, {-w, -h, 0}, {-w, 0, 0}, {-w, h, 0}, {0, h, 0}};
    for (int i = 1; i <= 8; ++i) m.triangles.insert(m.triangles.end(), {0, i, i + 1});
    return m;
}

RectMaskEffectUpdate::RectMaskEffectUpdate(float start, float total, float hh, float hw)
    : startTime(start), totalTime(total), halfHeight(hh), halfWidth(hw) {}

void RectMaskEffectUpdate::UpdateEffect(MaskMesh&) {
    // Here deltaTime is the time since the effect began, not the length of a frame. Derived
    // effects that use this version call it before they read the value.
    deltaTime = engine::Time::time() - startTime;
}

RectMaskEffectUpdateSideToSide::RectMaskEffectUpdateSideToSide(float start, float total, float hh, float hw)
    : RectMaskEffectUpdate(start, total, hh, hw), halfTotalTime(total * 0.5f) {}

void RectMaskEffectUpdateSideToSide::UpdateEffect(MaskMesh& mesh) {
    RectMaskEffectUpdate::UpdateEffect(mesh);
    // In the first half only the vertices on the starting edge move. From the middle on, the
    // centre line has been reached and its vertices travel along, while those on the far edge stay
    // put.
    arrIndices = deltaTime < halfTotalTime ? arrIndicesFirst : arrIndicesAfter;
}

// Writes one coordinate, x or y, of the currently chosen vertices. The work is done on a copy, so
// if at() throws on a mesh that is too small, the mesh is left unchanged.
void RectMaskEffectUpdateSideToSide::Place(MaskMesh& mesh, bool x, float value) {
    std::vector<Vector3> v = mesh.vertices;
    for (int i : arrIndices) (x ? v.at(i).x : v.at(i).y) = value;
    mesh.vertices = v;
}

// Generates the constructor and UpdateEffect of one side wipe. The value argument is an expression
// over dt and h, the locals of the generated method, and needs the parentheses because it is a
// difference.
#define SK_SIDE_WIPE(Name, first, after, x, extent, value)       \
    Name::Name(float start, float total, float hh, float hw)     \
        : RectMaskEffectUpdateSideToSide(start, total, hh, hw) { \
        arrIndicesFirst = first;                                 \
        arrIndicesAfter = after;                                 \
    }                                                            \
    void Name::UpdateEffect(MaskMesh& mesh) {                    \
        RectMaskEffectUpdateSideToSide::UpdateEffect(mesh);      \
        const float dt = deltaTime, h = halfTotalTime;           \
        Place(mesh, x, extent*(value) / h);                      \
    }
// Passing a braced list straight to SK_SIDE_WIPE would split it at its commas; the parentheses of
// this macro keep the list together as one argument.
#define SK_LIST(...)   \
    std::vector<int> { \
        __VA_ARGS__    \
    }
// With halfHeight 100 and a total of 2, h is 1. At dt 0.5 the bottom row 4, 5, 6 is at y = -50; at
// dt 1.5 it is at 50, together with the middle row 0, 3, 7. The top row stays at 100.
SK_SIDE_WIPE(RectMaskEffectUpdateBToT, SK_LIST(4, 5, 6), SK_LIST(0, 3, 4, 5, 6, 7), false, halfHeight, dt - h)
SK_SIDE_WIPE(RectMaskEffectUpdateTToB, SK_LIST(1, 2, 8, 9), SK_LIST(0, 1, 2, 3, 7, 8, 9), false, halfHeight,
             h - dt)
SK_SIDE_WIPE(RectMaskEffectUpdateLToR, SK_LIST(6, 7, 8), SK_LIST(0, 1, 5, 6, 7, 8, 9), true, halfWidth,
             dt - h)
SK_SIDE_WIPE(RectMaskEffectUpdateRToL, SK_LIST(2, 3, 4), SK_LIST(0, 1, 2, 3, 4, 5, 9), true, halfWidth,
             h - dt)
#undef SK_SIDE_WIPE

RectMaskEffectUpdateCircle::RectMaskEffectUpdateCircle(float start, float total, float hh, float hw)
    : RectMaskEffectUpdate(start, total, hh, hw), timePerTriangle(total * 0.125f) {}

void RectMaskEffectUpdateCircle::UpdateEffect(MaskMesh& mesh) {
    RectMaskEffectUpdate::UpdateEffect(mesh);
    const float T = timePerTriangle;
    // A total of zero or less would divide by zero below, and before the start time there is
    // nothing to sweep yet.
    if (T <= 0 || deltaTime < 0) return;
    percent = std::fmod(deltaTime, T) / T;
    // With a total of 8, T is 1. At deltaTime 2.25 percent is 0.25 and index is 3, so vertices 1
    // to 3 get y = -0.25 * H on the right edge.
    index = static_cast<int>(deltaTime / T) + 1;
    if (index > 8) return;  // every triangle swept
    const float W = halfWidth, H = halfHeight, p = percent;
    vertices = mesh.vertices;
    // Vertices already passed move along with the current one, which keeps the swept triangles
    // folded flat. Each case changes only the coordinate that runs along its edge; the other stays
    // as earlier calls left it.
    for (int j = 1; j <= index; ++j) {
        Vector3& v = vertices.at(j);
        switch (index) {
            case 1:
                v.x = W * p;
                break;
            case 2:
                v.y = H - H * p;
                break;
            case 3:
                v.y = -H * p;
                break;
            case 4:
                v.x = W * (1 - p);
                break;
            case 5:
                v.x = -W * p;
                break;
            case 6:
                v.y = -H * (1 - p);
                break;
            case 7:
                v.y = H * p;
                break;
            case 8:
                v.x = W * p - W;
                break;
        }
    }
    mesh.vertices = vertices;
}

// Keeps a pointer to the mesh, so the mesh must outlive the effect. lastTime begins at the start
// time, so the first update covers all the time since then.
RectMaskEffectUpdateVertexToVertex::RectMaskEffectUpdateVertexToVertex(float start, float total, float hh,
                                                                       float hw, MaskMesh& m)
    : RectMaskEffectUpdate(start, total, hh, hw), mesh(&m), lastTime(start), halfTotalTime(total * 0.5f) {
    if (m.vertices.size() < 10) throw std::out_of_range("a corner wipe needs the ten vertices of the mask");
}

void RectMaskEffectUpdateVertexToVertex::Copy(std::initializer_list<int> to, int from) {
    for (int i : to) mesh->vertices.at(i) = mesh->vertices.at(from);
}

// Works on the mesh held since construction and ignores the argument. lastTime is updated after
// the move, because the step is the time between two calls.
void RectMaskEffectUpdateVertexToVertex::UpdateEffect(MaskMesh&) {
    const float now = engine::Time::time();
    deltaTime = now - startTime;
    RefreshVertices(now, lastTime, deltaTime < halfTotalTime ? infoFirst : infoAfter);
    lastTime = now;
}

void RectMaskEffectUpdateVertexToVertex::RefreshVertices(float curTime, float last,
                                                         const std::vector<Info>& infos) {
    if (halfTotalTime <= 0) return;
    std::vector<Vector3> v = mesh->vertices;
    // k is the share of a half that has passed since the last call, and the shares of a whole half
    // add up to 1, so dir is the full path of one phase. With a half of 0.5 and a step of 0.05, k
    // is 0.1 and a direction of 200 moves a vertex by 20.
    const float k = (curTime - last) / halfTotalTime;
    for (const Info& info : infos)
        for (int i : info.arrIndices) v.at(i) = v.at(i) + info.dir * k;
    mesh->vertices = v;
}

namespace {
// The third direction of each phase is half the sum of the other two.
std::vector<RectMaskEffectUpdateVertexToVertex::Info> Phase(Vector3 a, std::vector<int> ia, Vector3 b,
                                                            std::vector<int> ib, std::vector<int> ic) {
    return {{a, std::move(ia)}, {b, std::move(ib)}, {(a + b) * 0.5f, std::move(ic)}};
}
}  // namespace

RectMaskEffectUpdateLBToRT::RectMaskEffectUpdateLBToRT(float s, float t, float hh, float hw, MaskMesh& m)
    : RectMaskEffectUpdateVertexToVertex(s, t, hh, hw, m) {
    // Edge middles are first folded into corners, which still covers the rectangle: 5 and 7 join
    // the bottom left, 1 and 9 the top left, 3 the bottom right. Then 5 runs along the bottom, 7
    // up the left side and 6 to the centre, forming a diagonal. In the second phase that diagonal
    // moves on until all its points meet vertex 2 at the top right.
    Copy({5, 7}, 6), Copy({1, 9}, 8), Copy({3}, 4);
    const Vector3 a{2 * hw, 0, 0}, b{0, 2 * hh, 0};
    infoFirst = Phase(a, {5}, b, {7}, {6});
    infoAfter = Phase(a, {1, 7, 8, 9}, b, {3, 4, 5}, {0, 6});
}

RectMaskEffectUpdateLTToRB::RectMaskEffectUpdateLTToRB(float s, float t, float hh, float hw, MaskMesh& m)
    : RectMaskEffectUpdateVertexToVertex(s, t, hh, hw, m) {
    // The same scheme from the top left: 1 and 9 run right, 7 runs down, 8 goes to the centre, and
    // the second phase ends at vertex 4. Vertex 9 has to move with 1, as both start at the same
    // point.
    Copy({1, 7, 9}, 8), Copy({3}, 2), Copy({5}, 6);
    const Vector3 a{2 * hw, 0, 0}, b{0, -2 * hh, 0};
    infoFirst = Phase(a, {1, 9}, b, {7}, {8});
    infoAfter = Phase(a, {5, 6, 7}, b, {1, 2, 3, 9}, {0, 8});
}

RectMaskEffectUpdateRBToLT::RectMaskEffectUpdateRBToLT(float s, float t, float hh, float hw, MaskMesh& m)
    : RectMaskEffectUpdateVertexToVertex(s, t, hh, hw, m) {
    // Starts at the bottom right with 5 running left and 3 running up, and ends at vertex 8. Each
    // phase relies on these copies, because the directions span a full side from corner to corner.
    Copy({3, 5}, 4), Copy({1, 9}, 2), Copy({7}, 6);
    const Vector3 a{-2 * hw, 0, 0}, b{0, 2 * hh, 0};
    infoFirst = Phase(a, {5}, b, {3}, {4});
    infoAfter = Phase(a, {1, 2, 3, 9}, b, {5, 6, 7}, {0, 4});
}

RectMaskEffectUpdateRTToLB::RectMaskEffectUpdateRTToLB(float s, float t, float hh, float hw, MaskMesh& m)
    : RectMaskEffectUpdateVertexToVertex(s, t, hh, hw, m) {
    // Starts at the top right with 1 and 9 running left and 3 running down, and ends at vertex 6
    // in the bottom left.
    Copy({7}, 8), Copy({5}, 4), Copy({1, 3, 9}, 2);
    const Vector3 a{-2 * hw, 0, 0}, b{0, -2 * hh, 0};
    infoFirst = Phase(a, {1, 9}, b, {3}, {2});
    infoAfter = Phase(a, {3, 4, 5}, b, {1, 7, 8, 9}, {0, 2});
}
