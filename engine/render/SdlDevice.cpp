#include "engine/render/SdlDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/resources/Resource.h"

namespace engine {

// Colours go to SDL as they are.
static_assert(sizeof(Color32) == sizeof(SDL_Color) && alignof(Color32) == alignof(SDL_Color));

SdlDevice::SdlDevice(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {
    // Nearest-pixel sampling on every path; blending for flat-colour geometry too.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlDevice::~SdlDevice() {
    for (auto& [file, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [key, g] : generated_)
        if (g.texture) SDL_DestroyTexture(g.texture);
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<SdlDevice> SdlDevice::Offscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto device = std::make_unique<SdlDevice>(r, width, height);
    device->surface_ = surface;
    device->ownsRenderer_ = true;
    return device;
}

void SdlDevice::BeginFrame() {
    batches_ = 0;
    std::erase_if(generated_, [](auto& entry) {
        if (!entry.second.pixels.expired()) return false;
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return true;
    });
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlDevice::SetViewport(int x, int y, int w, int h) {
    SDL_Rect r{x, y, w, h};
    SDL_RenderSetViewport(renderer_, &r);
}

void SdlDevice::Clear(Color32 c) {
    // RenderClear ignores the viewport: fill it instead, without blending.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_Texture* SdlDevice::TextureFor(const Texture& texture) {
    if (const auto& px = texture.pixels()) {
        auto g = generated_.find(texture.file());
        if (g != generated_.end()) return g->second.texture;
        SDL_Texture* t = nullptr;
        if (texture.width() > 0 && texture.height() > 0 &&
            px->size() >= static_cast<size_t>(texture.width()) * texture.height() * 4) {
            t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  texture.width(), texture.height());
            if (t) {
                SDL_UpdateTexture(t, nullptr, px->data(), texture.width() * 4);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
            }
        }
        generated_.emplace(texture.file(), Generated{t, px});
        return t;
    }
    auto it = textures_.find(texture.file());
    if (it != textures_.end()) return it->second;
    SDL_Texture* t = nullptr;
    if (SDL_Surface* loaded = IMG_Load(texture.file().c_str())) {
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
            t = SDL_CreateTextureFromSurface(renderer_, rgba);
            SDL_FreeSurface(rgba);
        }
        SDL_FreeSurface(loaded);
    }
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    } else {
        Log::Error(texture.file() + ": cannot be drawn: " + SDL_GetError());
    }
    textures_.emplace(texture.file(), t);
    return t;
}

void SdlDevice::DrawQuads(const Texture* texture, const std::vector<Vertex>& v) {
    SK_ASSERT(v.size() % 4 == 0, "quads come in fours of corners");
    if (v.size() < 4) return;
    SDL_Texture* t = nullptr;
    if (texture && !(t = TextureFor(*texture))) return;
    if (software_)
        Blit(t, v);
    else
        Geometry(t, v.data(), v.size() / 4);
    ++batches_;
}

void SdlDevice::Geometry(SDL_Texture* t, const Vertex* v, size_t quads) {
    while (indices_.size() < quads * 6) {
        const int base = static_cast<int>(indices_.size() / 6 * 4);
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    }
    constexpr int stride = static_cast<int>(sizeof(Vertex));
    SDL_RenderGeometryRaw(renderer_, t, &v[0].x, stride, reinterpret_cast<const SDL_Color*>(&v[0].color),
                          stride, &v[0].u, stride, static_cast<int>(quads * 4), indices_.data(),
                          static_cast<int>(quads * 6), sizeof(int));
}

namespace {

// A quarter-turn axis of the device: (±1, 0) or (0, ±1).
struct Axis {
    int x, y;
    bool operator==(const Axis&) const = default;
};

// The device axis along which the texture coordinate `value` grows over a quad's corners.
Axis Growth(const Vertex* c, float Vertex::*value) {
    for (int k : {1, 3}) {
        const float d = c[k].*value - c[0].*value;
        if (std::fabs(d) < 1e-6f) continue;
        const float dx = (c[k].x - c[0].x) * d, dy = (c[k].y - c[0].y) * d;
        return std::fabs(dx) > std::fabs(dy) ? Axis{dx > 0 ? 1 : -1, 0} : Axis{0, dy > 0 ? 1 : -1};
    }
    return {1, 0};
}

// How a rectangle copy shows the image of an upright quad whose u grows along `u` and v along `v`:
// mirrored left to right or not, then turned clockwise on the screen by 0, 90, 180 or 270 degrees.
struct Orientation {
    int degrees;
    bool mirrored;
};
Orientation OrientationOf(Axis u, Axis v) {
    for (int degrees = 0; degrees < 360; degrees += 90)
        for (bool mirrored : {false, true}) {
            Axis a{mirrored ? -1 : 1, 0}, b{0, 1};
            for (int turn = 0; turn < degrees; turn += 90) {
                a = {-a.y, a.x};  // a quarter turn clockwise, rows running down
                b = {-b.y, b.x};
            }
            if (a == u && b == v) return {degrees, mirrored};
        }
    return {0, false};
}

}  // namespace

void SdlDevice::Blit(SDL_Texture* t, const std::vector<Vertex>& v) {
    int tw = 1, th = 1;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    Color32 tint(255, 255, 255, 255);
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    for (size_t q = 0; q + 3 < v.size(); q += 4) {
        const Vertex* c = &v[q];
        // Upright: every edge level or plumb, whichever way a quarter turn or a mirror put the corners.
        // Corners of different colours (soft edges) need geometry too.
        const bool level =
            same(c[0].y, c[1].y) && same(c[2].y, c[3].y) && same(c[1].x, c[2].x) && same(c[0].x, c[3].x);
        const bool plumb =
            same(c[0].x, c[1].x) && same(c[2].x, c[3].x) && same(c[1].y, c[2].y) && same(c[0].y, c[3].y);
        if (!(level || plumb) || c[0].color != c[1].color || c[0].color != c[2].color ||
            c[0].color != c[3].color) {
            Geometry(t, c, 1);
            continue;
        }
        // Edges on whole pixels: the software renderer cuts the position and the size down apart, which
        // left a pixel gap between neighbouring rectangles (the seams of a sliced sprite).
        const float x0 = std::round(std::min(c[0].x, c[2].x)), x1 = std::round(std::max(c[0].x, c[2].x));
        const float y0 = std::round(std::min(c[0].y, c[2].y)), y1 = std::round(std::max(c[0].y, c[2].y));
        if (x1 <= x0 || y1 <= y0) continue;
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (!t) {
            SDL_SetRenderDrawColor(renderer_, c[0].color.r, c[0].color.g, c[0].color.b, c[0].color.a);
            SDL_RenderFillRectF(renderer_, &dst);
            continue;
        }
        if (c[0].color != tint) {
            tint = c[0].color;
            SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(t, tint.a);
        }
        const float u0 = std::min(c[0].u, c[2].u), u1 = std::max(c[0].u, c[2].u);
        const float w0 = std::min(c[0].v, c[2].v), w1 = std::max(c[0].v, c[2].v);
        const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(w0 * th)),
                           static_cast<int>(std::lround((u1 - u0) * tw)),
                           static_cast<int>(std::lround((w1 - w0) * th))};
        // Quarter turns too: SDL's own geometry path copies such quads as rectangles as well, and on
        // edges between pixels it mirrors them about a diagonal instead of turning them.
        Orientation o = OrientationOf(Growth(c, &Vertex::u), Growth(c, &Vertex::v));
        int flip = o.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
        SDL_FPoint pivot{};
        if (o.degrees == 180) {
            // Both mirrors are the same half turn, and exact.
            flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
            o.degrees = 0;
        } else if (o.degrees != 0) {
            // Turned by a quarter about a point k pixels from its corner, the rectangle with its sides
            // swapped lands on the footprint; with k whole, the corners and the point are whole pixels
            // (about the centre they would be half pixels, which the renderer cuts down).
            const float fw = dst.w, fh = dst.h;
            const float k = std::floor((o.degrees == 90 ? fw : fh) * 0.5f);
            dst = o.degrees == 90 ? SDL_FRect{x0 + fw - 2 * k, y0, fh, fw}
                                  : SDL_FRect{x0, y0 + fh - 2 * k, fh, fw};
            pivot = {k, k};
        }
        if (flip == SDL_FLIP_NONE && o.degrees == 0)
            SDL_RenderCopyF(renderer_, t, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, t, &src, &dst, o.degrees, o.degrees ? &pivot : nullptr,
                              static_cast<SDL_RendererFlip>(flip));
    }
}

bool SdlDevice::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) const {
    // The whole drawing area: with a logical size that is the letterboxed part, in real pixels.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_Rect area{};
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(renderer_, &area);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    w = static_cast<int>(std::lround(area.w * sx));
    h = static_cast<int>(std::lround(area.h * sy));
    if (w <= 0 || h <= 0) {
        error = "nothing to read";
        return false;
    }
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace engine
