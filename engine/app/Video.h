#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/render/RenderDevice.h"

struct SDL_Window;
struct SDL_Surface;

namespace engine {

// Where a run draws: a window (windowed runs), an offscreen surface with a software renderer
// (headless screenshot runs, and screenshot runs without a display) or nothing (headless: the
// null device). A screenshot run with a display (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER set)
// and without --headless reads the window's own picture. The window renders accelerated when it
// can, without vsync (the frame loop paces it), and keeps the game's aspect when resized
// (letterbox). Holds SDL for as long as it lives, and every way out of the constructor or the
// destructor releases what was made.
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
    // What the cameras draw into; the null device in headless runs without a screenshot.
    RenderDevice& device() const { return *device_; }

    // Takes the window's pending events; true when it was asked to close.
    bool PollQuitRequest();
    // Shows the frame (a window screenshot run first keeps its picture: after presenting, a
    // window's back buffer holds nothing to read).
    void Present();
    // Writes what the renderer holds as a PNG. Throws RunExit(1) with the reason; a partly written
    // file is removed.
    void SaveScreenshot(const std::string& path) const;
    // From the next frame on, frames are kept for SaveScreenshot: a window keeps its picture, and a
    // headless run that drew nothing draws offscreen from then on (device() changes).
    void KeepFrames();
    // A headless run that draws only for its test script's pictures goes back to drawing nothing
    // until the next KeepFrames (the offscreen renderer and its textures are kept for it).
    void DropFrames();

    static Video* Current() { return current_; }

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
    std::unique_ptr<RenderDevice> device_;  // goes before the renderer it draws with
    std::unique_ptr<RenderDevice>
        retired_;  // the null device KeepFrames replaced: the frame may still name it
    bool keepFrames_ = false;
    bool drawsForShotsOnly_ = false;  // headless, offscreen only while a script takes a picture
    struct Picture {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        std::string error = "no frame was drawn";
    } lastFrame_;
    Video* previous_ = nullptr;
    static inline Video* current_ = nullptr;
};

}  // namespace engine
