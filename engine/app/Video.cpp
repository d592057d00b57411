/*
 * Sets up what a run draws into, shows its frames and turns them into PNG files. The constructor
 * picks a window, an offscreen surface or the null device from the options and the environment,
 * and makes itself the current Video as its last act. With a window, Present copies each kept
 * frame before showing it and SaveScreenshot writes that copy; offscreen, SaveScreenshot reads the
 * renderer directly. KeepFrames and DropFrames switch a headless run between the null device and
 * an offscreen one, so a caller has to keep, let a frame be drawn, save, and only then drop.
 */
#include "engine/app/Video.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/app/RunExit.h"
#include "engine/base/FileIO.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/SdlDevice.h"

namespace engine {
namespace {

constexpr const char* kUseHeadless = "; use --headless without a display";

// A variable set to an empty text counts as not set: DISPLAY="" is no display.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Whether there is a display to ask for a window on (not whether it answers).
bool DisplayGiven() {
    return EnvSet("SDL_VIDEODRIVER") || EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

// SDL falls back to drivers that show nothing when it finds no display; a run that chose one on
// purpose (SDL_VIDEODRIVER) gets it.
void CheckDisplay(bool started) {
    if (EnvSet("SDL_VIDEODRIVER")) return;
    // Called twice: before SDL starts only the environment can be asked, and afterwards the driver
    // SDL really chose is known.
    if (!started) {
        if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
            throw RunExit(kExitFailed,
                          std::string("no display to open a window on (DISPLAY and WAYLAND_DISPLAY "
                                      "are not set)") +
                              kUseHeadless);
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        throw RunExit(kExitFailed,
                      std::string("no display to open a window on (SDL found none and chose its '") + driver +
                          "' driver)" + kUseHeadless);
}

// PNG bytes gathered in memory, so the file write can be checked as a whole.
std::vector<std::uint8_t>& BufferOf(SDL_RWops* rw) {
    // The vector is the one EncodePng put into data1; it outlives the stream.
    return *static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
}
Sint64 SDLCALL BufferSize(SDL_RWops* rw) {
    return static_cast<Sint64>(BufferOf(rw).size());
}
Sint64 SDLCALL BufferSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Telling where the end is, nothing else: the encoder only appends.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return BufferSize(rw);
    // SDL_SetError returns -1, which is also how a seek callback reports failure.
    return SDL_SetError("seeking is not supported while encoding");
}
size_t SDLCALL BufferRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
size_t SDLCALL BufferWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    if (size == 0 || count == 0) return 0;
    // Keeps size * count below from wrapping round, which would store fewer bytes than reported.
    if (count > SIZE_MAX / size) return 0;
    auto* bytes = static_cast<const std::uint8_t*>(data);
    BufferOf(rw).insert(BufferOf(rw).end(), bytes, bytes + size * count);
    // SDL counts whole items here, not bytes: 3 items of 4 bytes append 12 bytes and return 3.
    return count;
}
// Nothing to release: the vector belongs to EncodePng, and its unique_ptr frees the stream
// structure.
int SDLCALL BufferClose(SDL_RWops*) {
    return 0;
}

std::vector<std::uint8_t> EncodePng(SDL_Surface* s) {
    std::vector<std::uint8_t> out;
    std::unique_ptr<SDL_RWops, decltype(&SDL_FreeRW)> rw(SDL_AllocRW(), &SDL_FreeRW);
    if (!rw) throw std::runtime_error(SDL_GetError());
    rw->size = BufferSize;
    rw->seek = BufferSeek;
    rw->read = BufferRead;
    rw->write = BufferWrite;
    rw->close = BufferClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    // The 0 tells SDL_image not to close the stream, which would leave two owners for it.
    if (IMG_SavePNG_RW(s, rw.get(), 0) != 0) throw std::runtime_error(SDL_GetError());
    return out;
}

}  // namespace

Video::Sdl::~Sdl() {
    // Also runs when the Video constructor throws, as members already built are destroyed then;
    // the flag keeps SDL_Quit for a start that succeeded.
    if (started) SDL_Quit();
}
void Video::Deleter::operator()(SDL_Window* w) const {
    SDL_DestroyWindow(w);
}
void Video::Deleter::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}
void Video::Deleter::operator()(SDL_Renderer* r) const {
    SDL_DestroyRenderer(r);
}

Video::Video(const AppOptions& o) {
    // A screenshot run draws into a surface when headless or without a display: no display needed.
    const bool shot = !o.screenshot.empty();
    // Headless with a screenshot draws offscreen, and so does a screenshot run without a display.
    // Headless without a screenshot gives false here and takes the null device below, without
    // starting SDL.
    const bool offscreen = shot && (o.headless || !DisplayGiven());
    if (o.headless && !offscreen) {
        device_ = std::make_unique<NullDevice>(kWidth, kHeight);
        previous_ = current_;
        current_ = this;
        return;
    }
    const bool windowed = !offscreen;
    if (windowed) CheckDisplay(false);
    // The frame loop handles SIGINT and SIGTERM itself, alike in every driver.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Surfaces and the software renderer need no SDL subsystem, so an offscreen run starts with 0
    // and touches no display.
    if (SDL_Init(windowed ? SDL_INIT_VIDEO : 0) != 0)
        throw RunExit(kExitFailed,
                      std::string("SDL could not start: ") + SDL_GetError() + (windowed ? kUseHeadless : ""));
    sdl_.started = true;
    if (windowed) {
        CheckDisplay(true);
        window_.reset(SDL_CreateWindow("skirmish", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                       kHeight, SDL_WINDOW_RESIZABLE));
        if (!window_) throw RunExit(kExitFailed, std::string("no window: ") + SDL_GetError() + kUseHeadless);
        // The frame loop paces the frames; no waiting for the display's refresh.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
        if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        // Resized, the window shows the whole picture at the game's aspect, bars beside it.
        if (renderer_) SDL_RenderSetLogicalSize(renderer_.get(), kWidth, kHeight);
        keepFrames_ = shot;
    } else {
        surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
        // A missing surface leaves the renderer null too, so the one check below covers both.
        if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    }
    if (!renderer_) throw RunExit(kExitFailed, std::string("no renderer: ") + SDL_GetError());
    device_ = std::make_unique<SdlDevice>(renderer_.get(), kWidth, kHeight);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0)
        Log::Info(std::string("Video: ") + (windowed ? "window" : "offscreen picture") + " drawn by SDL's " +
                  info.name + " renderer");
    // Set last: the destructor does not run for a constructor that throws, so current_ would keep
    // pointing at a dead object.
    previous_ = current_;
    current_ = this;
}

Video::~Video() {
    // A Video made later and still alive stays current. The previous one comes back only when this
    // one is on top, so nested ones have to go in reverse order.
    if (current_ == this) current_ = previous_;
}

bool Video::PollQuitRequest() {
    if (!window_) return false;
    bool quit = false;
    // Read at each call, since the window can be resized between frames.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    SDL_Event ev;
    // The queue is emptied even after a quit request, so input that came with it is still passed
    // on.
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT)
            quit = true;
        else
            Input::PushSdlEvent(ev, w, h);
    }
    return quit;
}

void Video::Present() {
    if (!window_) return;
    if (keepFrames_) {
        lastFrame_.error.clear();
        // The cast holds because a windowed run gets an SdlDevice in the constructor and
        // KeepFrames never swaps it. On failure the old picture is cleared, so SaveScreenshot
        // gives the error rather than an earlier frame.
        if (!static_cast<SdlDevice&>(*device_).ReadPixels(lastFrame_.rgba, lastFrame_.width,
                                                          lastFrame_.height, lastFrame_.error))
            lastFrame_.rgba.clear();
    }
    SDL_RenderPresent(renderer_.get());
}

void Video::KeepFrames() {
    if (window_) {
        keepFrames_ = true;
        return;
    }
    // Not the first picture: DropFrames may have put the null device back, so the offscreen one is
    // swapped in again. If it is already in use, nothing changes.
    if (drawsForShotsOnly_) {
        if (dynamic_cast<SdlDevice*>(device_.get()) == nullptr) std::swap(device_, retired_);
        return;
    }
    if (renderer_) return;  // drawing offscreen already
    // May be started already when an earlier call got this far and then found no renderer.
    if (!sdl_.started) {
        if (SDL_Init(0) != 0)
            throw RunExit(kExitFailed, std::string("SDL could not start: ") + SDL_GetError());
        sdl_.started = true;
    }
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) throw RunExit(kExitFailed, std::string("no renderer: ") + SDL_GetError());
    // Moved only after the renderer exists, so a failure above leaves the run with its null
    // device.
    retired_ = std::move(device_);
    device_ = std::make_unique<SdlDevice>(renderer_.get(), kWidth, kHeight);
    drawsForShotsOnly_ = true;
}

void Video::DropFrames() {
    // Software drawing of every frame would make a long scripted run with a few pictures many
    // times slower. Both devices stay alive: the frame under way may still name either.
    if (drawsForShotsOnly_ && dynamic_cast<SdlDevice*>(device_.get()) != nullptr)
        std::swap(device_, retired_);
}

void Video::SaveScreenshot(const std::string& path) const {
    const std::string failed = "could not write the screenshot " + path + ": ";
    // A headless run can have a renderer and still draw nothing, namely after DropFrames, so the
    // device in use is checked too.
    if (!renderer_ || (!window_ && dynamic_cast<SdlDevice*>(device_.get()) == nullptr))
        throw RunExit(kExitFailed, failed + "nothing was drawn");
    Picture offscreen;
    const Picture* picture = &lastFrame_;
    if (!window_) {
        offscreen.error.clear();
        if (!static_cast<SdlDevice&>(*device_).ReadPixels(offscreen.rgba, offscreen.width, offscreen.height,
                                                          offscreen.error))
            offscreen.rgba.clear();
        picture = &offscreen;
    }
    if (picture->rgba.empty()) throw RunExit(kExitFailed, failed + picture->error);
    // The surface borrows the pixels and does not copy them, so the picture has to outlive it;
    // encoding only reads them, hence the const_cast. Rows are width * 4 bytes, 5120 at a width of
    // 1280.
    std::unique_ptr<SDL_Surface, Deleter> shot(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture->rgba.data()), picture->width,
                                           picture->height, 32, picture->width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!shot) throw RunExit(kExitFailed, failed + SDL_GetError());
    std::vector<std::uint8_t> png;
    try {
        // The whole PNG is made before the file is touched, so a failed encoding leaves an
        // existing file as it was.
        png = EncodePng(shot.get());
    } catch (const std::runtime_error& e) {
        throw RunExit(kExitFailed, failed + e.what());
    }
    try {
        WriteFileBytes(path, png);
    } catch (const std::runtime_error& e) {
        // Its message starts with the path.
        throw RunExit(kExitFailed, std::string("could not write the screenshot ") + e.what());
    }
}

}  // namespace engine
