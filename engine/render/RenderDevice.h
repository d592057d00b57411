#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

class Texture;

// One corner of a triangle as the device draws it: pixels from the target's top-left corner
// (y down), a colour that tints the texture, texture coordinates 0..1.
struct Vertex {
    float x, y;
    Color32 color;
    float u, v;
};

// Where the cameras' pictures go. The render system clears and fills it each frame in the Render
// phase; a device that does not draw (the null device) is never handed any geometry.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // False for the null device: headless runs keep every camera and its maths but draw nothing.
    virtual bool draws() const = 0;
    // Drawing size in pixels (the screen the cameras' viewports divide).
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Start of a frame: the whole target black (what no camera covers stays black).
    virtual void BeginFrame() = 0;
    // Pixels from the top-left; later clears and geometry stay inside it.
    virtual void SetViewport(int x, int y, int w, int h) = 0;
    virtual void Clear(Color32 color) = 0;
    // Quads, four corners each (lower left, lower right, upper right, upper left of the picture),
    // with one texture, or none for flat colour. Alpha blends.
    virtual void DrawQuads(const Texture* texture, const std::vector<Vertex>& corners) = 0;
    virtual void EndFrame() = 0;
};

// Headless: nothing is drawn.
class NullDevice final : public RenderDevice {
public:
    NullDevice(int width, int height) : width_(width), height_(height) {}
    bool draws() const override { return false; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void BeginFrame() override {}
    void SetViewport(int, int, int, int) override {}
    void Clear(Color32) override {}
    void DrawQuads(const Texture*, const std::vector<Vertex>&) override {}
    void EndFrame() override {}

private:
    int width_, height_;
};

}  // namespace engine
