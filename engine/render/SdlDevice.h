#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// Draws through an SDL renderer: the window's (accelerated when available) or a software renderer
// into a surface (screenshots without a display). The accelerated path sends each batch as one
// piece of geometry; the software one copies upright quads as rectangles, mirrored or turned by
// quarters as their corners say (its blitter is many times faster than its triangles), and only
// quads at other angles or sheared as geometry. Textures are read from their
// files on first use, SVG rasterised at its own size, and kept for the device's life; one that cannot be read
// is logged once and draws nothing. Sampling is nearest-pixel on every path, so the window and the offscreen
// picture agree.
class SdlDevice final : public RenderDevice {
public:
    // Does not own the renderer. width × height is the logical drawing size.
    SdlDevice(SDL_Renderer* renderer, int width, int height);
    ~SdlDevice() override;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    // A software renderer over a surface of its own (owned by the device).
    static std::unique_ptr<SdlDevice> Offscreen(int width, int height);

    bool draws() const override { return true; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void BeginFrame() override;
    void SetViewport(int x, int y, int w, int h) override;
    void Clear(Color32 color) override;
    void DrawQuads(const Texture* texture, const std::vector<Vertex>& corners) override;
    void EndFrame() override {}

    SDL_Renderer* renderer() const { return renderer_; }
    // The drawn picture as RGBA bytes, row by row from the top, at the target's own pixel size
    // (a window read before it presents). False with SDL's reason in `error`.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) const;
    size_t batches() const { return batches_; }

private:
    SDL_Texture* TextureFor(const Texture& texture);
    void Geometry(SDL_Texture* t, const Vertex* corners, size_t quads);
    // The software renderer's way: rectangles where it can.
    void Blit(SDL_Texture* t, const std::vector<Vertex>& corners);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_ = nullptr;  // offscreen only
    bool ownsRenderer_ = false;
    bool software_ = false;
    std::vector<int> indices_;  // 0 1 2 0 2 3, quad after quad
    int width_, height_;
    std::unordered_map<std::string, SDL_Texture*> textures_;  // by file; null: could not be read
    // Pictures made at run time, by key, dropped once their pixels are gone.
    struct Generated {
        SDL_Texture* texture;
        std::weak_ptr<const std::vector<uint8_t>> pixels;
    };
    std::unordered_map<std::string, Generated> generated_;
    size_t batches_ = 0;
};

}  // namespace engine
