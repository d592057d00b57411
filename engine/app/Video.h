#pragma once
#include <memory>
#include <string>

#include "engine/app/App.h"

struct SDL_Window;
struct SDL_Surface;

namespace engine {

// Where a run draws: a window (windowed runs), an offscreen surface with a software renderer
// (screenshot runs, no display needed) or nothing (headless). Holds SDL for as long as it lives,
// and every way out of the constructor or the destructor releases what was made.
class Video {
public:
    static constexpr int kWidth = 1280, kHeight = 720;

    // Throws RunExit(1) with the reason, e.g. when a windowed run finds no real display.
    explicit Video(const AppOptions& options);
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    SDL_Renderer* renderer() const { return renderer_.get(); }
    bool windowed() const { return window_ != nullptr; }

    // Takes the window's pending events; true when it was asked to close.
    bool PollQuitRequest();
    // A frame for screenshots before the game draws anything of its own.
    void DrawTestPattern();
    void Present();
    // Writes what the renderer holds as a PNG. Throws RunExit(1) with the reason; a partly written
    // file is removed.
    void SaveScreenshot(const std::string& path) const;

    static const Video* Current() { return current_; }

private:
    struct Sdl {
        bool started = false;
        ~Sdl();
    };
    struct Deleter {
        void operator()(SDL_Window* w) const;
        void operator()(SDL_Surface* s) const;
        void operator()(SDL_Renderer* r) const;
    };

    // Released in reverse: renderer, surface, window, then SDL itself.
    Sdl sdl_;
    std::unique_ptr<SDL_Window, Deleter> window_;
    std::unique_ptr<SDL_Surface, Deleter> surface_;
    std::unique_ptr<SDL_Renderer, Deleter> renderer_;
    const Video* previous_ = nullptr;
    static inline const Video* current_ = nullptr;
};

}  // namespace engine
