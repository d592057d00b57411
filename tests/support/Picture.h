#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace test_support {

// A PNG read back as RGBA rows from the top, for tests that look at pixels of a written picture.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool ok() const { return w > 0 && h > 0; }
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    std::array<int, 3> Rgb(int x, int y) const {
        const uint8_t* c = At(x, y);
        return {c[0], c[1], c[2]};
    }
    // Pixels of a box (x0..x1, y0..y1, rows from the top) that pass a test.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(const uint8_t*)>& test) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += test(At(x, y));
        return n;
    }
};

// An empty picture when the file cannot be read as an image.
inline Picture LoadPicture(const std::filesystem::path& file) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return p;
    p.w = s->w;
    p.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        p.rgba.insert(p.rgba.end(), row, row + static_cast<size_t>(s->w) * 4);
    }
    SDL_FreeSurface(s);
    return p;
}

// A pixel's colour within 8 per channel.
inline void ExpectColour(const Picture& p, int x, int y, int r, int g, int b, const char* what) {
    const uint8_t* c = p.At(x, y);
    EXPECT_NEAR(c[0], r, 8) << what;
    EXPECT_NEAR(c[1], g, 8) << what;
    EXPECT_NEAR(c[2], b, 8) << what;
}

}  // namespace test_support
