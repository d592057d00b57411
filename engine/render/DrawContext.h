#pragma once
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Camera;
class Sprite;
class Transform;

// What a renderer draws into for one camera: world-space quads and triangles, turned into device
// pixels, culled against the viewport and batched by texture in drawing order.
class DrawContext {
public:
    DrawContext(RenderDevice& device, const Camera& camera);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    const Camera& camera() const { return camera_; }

    // Corners in world space, counter-clockwise from the lower left, with their texture coordinates
    // (u, v pairs; v down the image) and one colour. A null texture draws flat colour.
    void Quad(const Texture* texture, const Vector3 (&corners)[4], const float (&uv)[8], Color color);
    // Same, with a colour per corner (soft edges fade through them).
    void Quad(const Texture* texture, const Vector3 (&corners)[4], const float (&uv)[8],
              const Color32 (&colors)[4]);
    // A sprite placed by a transform: the pivot at the origin, flipped about it, scrolled inside
    // its rectangle by `offset` (whole sprite = 1, wrapping around).
    void DrawSprite(const Sprite& sprite, const Transform& transform, Color color, bool flipX = false,
                    bool flipY = false, Vector2 offset = {});
    // A sprite centred on a world point, `size` world units wide (height by the sprite's aspect).
    void DrawSpriteAt(const Sprite& sprite, Vector3 center, float size, Color color);

    // Sends what is batched to the device.
    void Flush();
    int quads() const { return quads_; }

private:
    Vertex ToDevice(Vector3 world, float u, float v, Color32 c) const;

    RenderDevice& device_;
    const Camera& camera_;
    // World to device pixels: x = ax·p + ... (rows of an affine map).
    float mx_[4], my_[4];
    float left_, top_, right_, bottom_;  // the viewport in device pixels
    const Texture* texture_ = nullptr;
    bool hasBatch_ = false;
    std::vector<Vertex> vertices_;
    int quads_ = 0;
};

}  // namespace engine
