/*
 * Turns world-space quads for one camera into device vertices and sends them on in batches. The
 * constructor fixes the world-to-device map, so later camera changes don't affect an existing
 * context. Sprites and single-colour quads funnel into the Quad overload with a colour per corner,
 * which culls, transforms and appends them. A batch goes to the device when the texture changes,
 * on Flush, or on destruction, which keeps drawing order intact. Device and camera are held by
 * reference and must outlive the context.
 */
#include "engine/render/DrawContext.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// One stretch of a sprite's width or height: where it sits (0..1 of the sprite) and which part of
// the image it shows (0..1, from the left or the bottom).
struct Span {
    float at0, at1, tex0, tex1;
};

// A scroll by `offset` wraps the image round: at most two stretches per axis.
int Spans(float offset, Span (&out)[2]) {
    // Keeps only the fraction, for negative offsets too: -0.25 - (-1) = 0.75.
    const float o = offset - std::floor(offset);
    // Written as negated tests so that NaN also ends up here. The upper one matters because a tiny
    // negative offset can round to exactly 1. In each case the image is shown whole.
    if (!(o > 0.0f) || !(o < 1.0f)) {
        out[0] = {0, 1, 0, 1};
        return 1;
    }
    // For o = 0.25 the first three quarters of the sprite show the image from 0.25 to 1, and the
    // last quarter shows 0 to 0.25.
    out[0] = {0, 1 - o, o, 1};
    out[1] = {1 - o, 1, 0, o};
    return 2;
}

}  // namespace

DrawContext::DrawContext(RenderDevice& device, const Camera& camera) : device_(device), camera_(camera) {
    const Rect px = camera.pixelRect();
    left_ = 0;
    top_ = 0;
    right_ = px.width;
    bottom_ = px.height;
    const Transform* t = camera.transform();
    const Vector3 c = t->position();
    const Quaternion q = t->rotation();
    const Vector3 right = q * Vector3::Right(), up = q * Vector3::Up();
    // Pixels per world unit. A view of zero size gives scale 0, which collapses all points onto
    // the viewport's centre instead of dividing by zero.
    const float kx = camera.viewWidth() != 0 ? px.width / camera.viewWidth() : 0.0f;
    const float ky = camera.viewHeight() != 0 ? px.height / camera.viewHeight() : 0.0f;
    // Relative to the viewport's top-left corner, where the device's drawing coordinates start.
    mx_[0] = kx * right.x;
    mx_[1] = kx * right.y;
    mx_[2] = kx * right.z;
    // The constant term puts the camera's own position at the viewport's centre: 640 across in a
    // viewport 1280 pixels wide.
    mx_[3] = px.width * 0.5f - kx * Vector3::Dot(right, c);
    // Negated because device y runs down while the camera's up axis runs up.
    my_[0] = -ky * up.x;
    my_[1] = -ky * up.y;
    my_[2] = -ky * up.z;
    my_[3] = px.height * 0.5f + ky * Vector3::Dot(up, c);
}

DrawContext::~DrawContext() {
    Flush();
}

Vertex DrawContext::ToDevice(Vector3 p, float u, float v, Color32 c) const {
    return {mx_[0] * p.x + mx_[1] * p.y + mx_[2] * p.z + mx_[3],
            my_[0] * p.x + my_[1] * p.y + my_[2] * p.z + my_[3], c, u, v};
}

void DrawContext::Quad(const Texture* texture, const Vector3 (&corners)[4], const float (&uv)[8],
                       Color color) {
    const Color32 c(color);
    const Color32 colors[4] = {c, c, c, c};
    Quad(texture, corners, uv, colors);
}

void DrawContext::Quad(const Texture* texture, const Vector3 (&corners)[4], const float (&uv)[8],
                       const Color32 (&colors)[4]) {
    // One visible corner is enough to keep the quad, since the colours may fade across it.
    if (colors[0].a == 0 && colors[1].a == 0 && colors[2].a == 0 && colors[3].a == 0) return;
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = ToDevice(corners[i], uv[2 * i], uv[2 * i + 1], colors[i]);
    // Wholly beside the viewport: nothing to draw.
    auto allBeyond = [&](auto test) { return test(v[0]) && test(v[1]) && test(v[2]) && test(v[3]); };
    // All four corners must lie beyond the same edge. A slanted quad passing outside a viewport
    // corner can therefore still be kept, but one that touches the viewport is not dropped.
    if (allBeyond([&](const Vertex& p) { return p.x < left_; }) ||
        allBeyond([&](const Vertex& p) { return p.x > right_; }) ||
        allBeyond([&](const Vertex& p) { return p.y < top_; }) ||
        allBeyond([&](const Vertex& p) { return p.y > bottom_; }))
        return;
    // Must come before texture_ is replaced, because Flush draws with the stored one. Null is a
    // valid texture here, so hasBatch_ is what tells whether a batch is open. The pointer is held
    // without ownership, so the texture has to live until the flush.
    if (hasBatch_ && texture != texture_) Flush();
    texture_ = texture;
    hasBatch_ = true;
    vertices_.insert(vertices_.end(), v, v + 4);
    ++quads_;
}

void DrawContext::DrawSprite(const Sprite& sprite, const Transform& transform, Color color, bool flipX,
                             bool flipY, Vector2 offset) {
    const Vector2 size = sprite.size();
    const Vector2 pivot = sprite.pivot();
    // The pivot is a fraction of the size: a width of 100 with pivot 0.5 runs from -50 to 50
    // around the transform's position.
    const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    const Vector3 pos = transform.position();
    const Quaternion rot = transform.rotation();
    const Vector3 scale = transform.lossyScale();
    // Flipping negates the axis instead of swapping texture coordinates, so the sprite mirrors
    // about its pivot, and an off-centre sprite moves to the other side.
    const Vector3 ax = rot * Vector3(scale.x * (flipX ? -1.0f : 1.0f), 0, 0);
    const Vector3 ay = rot * Vector3(0, scale.y * (flipY ? -1.0f : 1.0f), 0);
    auto corner = [&](float s, float t) { return pos + ax * (x0 + s * size.x) + ay * (y0 + t * size.y); };

    const float du = sprite.u1() - sprite.u0(), dv = sprite.v1() - sprite.v0();
    Span xs[2], ys[2];
    // Scrolling on both axes splits the sprite into four quads, on one axis into two. They share a
    // texture and so stay in one batch.
    const int nx = Spans(offset.x, xs), ny = Spans(offset.y, ys);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const Span& a = xs[i];
            const Span& b = ys[j];
            const Vector3 corners[4] = {corner(a.at0, b.at0), corner(a.at1, b.at0), corner(a.at1, b.at1),
                                        corner(a.at0, b.at1)};
            const float ul = sprite.u0() + du * a.tex0, ur = sprite.u0() + du * a.tex1;
            // Image rows run downwards: the bottom of a stretch is the larger v.
            const float vb = sprite.v1() - dv * b.tex0, vt = sprite.v1() - dv * b.tex1;
            const float uv[8] = {ul, vb, ur, vb, ur, vt, ul, vt};
            Quad(sprite.texture().get(), corners, uv, color);
        }
}

void DrawContext::DrawSpriteAt(const Sprite& sprite, Vector3 center, float size, Color color) {
    const Vector2 s = sprite.size();
    // A sprite 200 by 100 drawn at size 50 gets half extents 25 and 12.5. Without a width there is
    // no aspect, and the quad becomes square.
    const float hw = size * 0.5f, hh = s.x > 0 ? size * 0.5f * s.y / s.x : hw;
    const Vector3 corners[4] = {center + Vector3(-hw, -hh, 0), center + Vector3(hw, -hh, 0),
                                center + Vector3(hw, hh, 0), center + Vector3(-hw, hh, 0)};
    const float uv[8] = {sprite.u0(), sprite.v1(), sprite.u1(), sprite.v1(),
                         sprite.u1(), sprite.v0(), sprite.u0(), sprite.v0()};
    Quad(sprite.texture().get(), corners, uv, color);
}

void DrawContext::Flush() {
    if (hasBatch_ && !vertices_.empty()) device_.DrawQuads(texture_, vertices_);
    vertices_.clear();
    hasBatch_ = false;
}

}  // namespace engine
