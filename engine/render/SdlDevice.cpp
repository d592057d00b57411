#include "engine/render/SdlDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/resources/Resource.h"

namespace engine {

// Colours go to SDL as they are.
static_assert(sizeof(Color32) == sizeof(SDL_Color) && alignof(Color32) == alignof(SDL_Color));

SdlDevice::SdlDevice(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {
    // Nearest-pixel sampling on every path; blending for flat-colour geometry too.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlDevice::~SdlDevice() {
    for (auto& [file, t] : textures_)
        if (t) SDL_DestroyTexture(t);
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

void SdlDevice::DrawTriangles(const Texture* texture, const std::vector<Vertex>& v,
                              const std::vector<int>& idx) {
    if (v.empty() || idx.empty()) return;
    SDL_Texture* t = nullptr;
    if (texture && !(t = TextureFor(*texture))) return;
    constexpr int stride = static_cast<int>(sizeof(Vertex));
    SDL_RenderGeometryRaw(renderer_, t, &v[0].x, stride, reinterpret_cast<const SDL_Color*>(&v[0].color),
                          stride, &v[0].u, stride, static_cast<int>(v.size()), idx.data(),
                          static_cast<int>(idx.size()), sizeof(int));
    ++batches_;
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
