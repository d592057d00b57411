#include "engine/render/SdlDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/resources/Resource.h"

namespace engine {
namespace {

static_assert(sizeof(Color32) == sizeof(SDL_Color) && alignof(Color32) == alignof(SDL_Color));

// Collects what SDL writes into memory, so the file itself is written (and checked) in one place.
struct MemoryOut {
    std::vector<uint8_t> bytes;
    static size_t Write(SDL_RWops* ctx, const void* data, size_t size, size_t count) {
        auto* self = static_cast<MemoryOut*>(ctx->hidden.unknown.data1);
        const auto* p = static_cast<const uint8_t*>(data);
        self->bytes.insert(self->bytes.end(), p, p + size * count);
        return count;
    }
    static int Close(SDL_RWops* ctx) {
        SDL_FreeRW(ctx);
        return 0;
    }
};

bool WriteFile(const std::string& file, const std::vector<uint8_t>& bytes, std::string& error) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = "cannot open for writing";
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        error = "could not be written completely";
        // Only a partial picture of our own goes: never a device or anything else found there.
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
    }
    return ok;
}

}  // namespace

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

bool SdlDevice::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) const {
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    SDL_RenderSetViewport(renderer_, nullptr);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
}

bool SdlDevice::SavePng(const std::string& file, std::string& error) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        error = std::string("cannot read the picture: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_RWops* out = SDL_AllocRW();
    if (!s || !out) {
        if (s) SDL_FreeSurface(s);
        if (out) SDL_FreeRW(out);
        error = SDL_GetError();
        return false;
    }
    MemoryOut mem;
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &mem;
    out->write = MemoryOut::Write;
    out->close = MemoryOut::Close;
    out->size = [](SDL_RWops*) -> Sint64 { return -1; };
    out->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    const bool encoded = IMG_SavePNG_RW(s, out, 1) == 0;
    SDL_FreeSurface(s);
    if (!encoded || mem.bytes.empty()) {
        error = std::string("cannot encode the picture: ") + SDL_GetError();
        return false;
    }
    return WriteFile(file, mem.bytes, error);
}

}  // namespace engine
