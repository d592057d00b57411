#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/render/ComponentList.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Animator;
class Camera;
class ParticleComponent;
class Renderer;

struct RenderStats {
    int cameras = 0;    // cameras drawn last frame
    int renderers = 0;  // renderer draws, summed over the cameras
    int quads = 0;      // quads handed to the device
};

// This World's cameras, renderers, animators and particles, made on first use. It advances the
// animators and then the particles in the frame's Animation phase, on game time, and draws every
// camera into the device in the Render phase. Without a device that draws (headless) the drawing
// is skipped; the rest is the same.
class RenderSystem {
public:
    static RenderSystem& Get();
    // Null while nothing in this World has asked for it.
    static RenderSystem* TryGet();

    RenderSystem();
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Not owned; it must outlive its use (or be detached with null). Attaching sets the screen
    // size to the device's.
    void SetDevice(RenderDevice* device);
    RenderDevice* device() const { return device_; }
    bool drawing() const { return device_ && device_->draws(); }

    // The Animation phase: animators, then particles, by `seconds` of game time.
    void Advance(double seconds);
    // The Render phase: every camera in order into the device.
    void Draw();
    const RenderStats& stats() const { return stats_; }
    // Drawn after every camera, in the order added (the UI over the world). Only called while drawing.
    int AddOverlay(std::function<void(RenderDevice&)> draw);
    void RemoveOverlay(int id);

    detail::ComponentList<Camera>& cameras() { return cameras_; }
    detail::ComponentList<Renderer>& renderers() { return renderers_; }
    detail::ComponentList<Animator>& animators() { return animators_; }
    detail::ComponentList<ParticleComponent>& particles() { return particles_; }

private:
    RenderDevice* device_ = nullptr;
    detail::ComponentList<Camera> cameras_;
    detail::ComponentList<Renderer> renderers_;
    detail::ComponentList<Animator> animators_;
    detail::ComponentList<ParticleComponent> particles_;
    RenderStats stats_;
    std::vector<std::pair<int, std::function<void(RenderDevice&)>>> overlays_;
    int nextOverlay_ = 1;
    int hooks_[2] = {0, 0};
};

}  // namespace engine
