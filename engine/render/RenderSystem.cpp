/*
 * Turns a World's component lists into a drawn frame, with one system per World that Get creates
 * on demand. The constructor hooks Advance and Draw into the World's frame phases, so they run
 * without further calls. Draw takes the cameras in turn, sorts the renderers each one sees and
 * lets them write through a DrawContext into the device; the overlays follow on the full surface.
 * Without a device that draws, Advance still runs but Draw only resets the counters.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/ParticleComponent.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Behind a pointer: the system hands `this` to the World's hooks, so it never moves.
struct Holder {
    std::unique_ptr<RenderSystem> system;
};
PerWorld<Holder> g_system;

struct SortItem {
    int layer, order;
    float z;
    int id;
    const Renderer* renderer;
};

// Each key decides only when the ones before it tie. With layer and order equal, z 5 is drawn
// before z 2, and at equal z id -3 comes before id -7. The id settles the last ties, because
// std::sort does not keep equal items in their earlier order.
bool BackToFront(const SortItem& a, const SortItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // farther first
    return a.id > b.id;                // instance ids count down: the older first
}

}  // namespace

RenderSystem& RenderSystem::Get() {
    Holder& h = *g_system;
    if (!h.system) h.system = std::make_unique<RenderSystem>();
    return *h.system;
}

// Asks has() before touching the slot, so that code which only wants to leave a list does not
// create a system.
RenderSystem* RenderSystem::TryGet() {
    return g_system.has() ? g_system->system.get() : nullptr;
}

RenderSystem::RenderSystem() {
    if (World* w = World::TryCurrent()) {
        hooks_[0] = w->AddHook(FramePhase::Animation, [this] { Advance(Time::deltaTimeAsDouble()); });
        hooks_[1] = w->AddHook(FramePhase::Render, [this] { Draw(); });
    }
}

// The World drops its hooks itself; this only goes when the World begins or ends.
RenderSystem::~RenderSystem() = default;

void RenderSystem::SetDevice(RenderDevice* device) {
    device_ = device;
    if (device_) Screen::SetSize(device_->width(), device_->height());
}

// Components destroyed this frame stay listed until their OnDisable at the end of the frame; from the
// Destroy call on they neither move nor draw.
void RenderSystem::Advance(double seconds) {
    animators_.ForEach([seconds](Animator* a) {
        if (a->alive()) a->Advance(seconds);
    });
    const bool simulate = drawing();
    particles_.ForEach([seconds, simulate](ParticleComponent* p) {
        if (p->alive()) p->Simulate(seconds, simulate);
    });
}

void RenderSystem::Draw() {
    // Reset before the early return, so that a frame without drawing reports zeros and not the
    // counts of an older one.
    stats_ = {};
    if (!drawing()) return;
    RenderDevice& device = *device_;
    device.BeginFrame();
    std::vector<Camera*> cams = Camera::allCameras();
    std::vector<SortItem> items;
    for (Camera* cam : cams) {
        const Rect px = cam->pixelRect();
        const int x = static_cast<int>(std::lround(px.x));
        const int w = static_cast<int>(std::lround(px.width)), h = static_cast<int>(std::lround(px.height));
        if (w <= 0 || h <= 0) continue;
        // The camera's rectangle counts y from the bottom, the device from the top: on a device
        // 720 high, y 0 with height 180 gives top 540.
        const int top = device.height() - static_cast<int>(std::lround(px.y)) - h;
        device.SetViewport(x, top, w, h);
        if (cam->clearFlags() == CameraClearFlags::SolidColor) device.Clear(Color32(cam->backgroundColor()));
        items.clear();
        renderers_.ForEach([&](Renderer* r) {
            SceneObject* o = r->gameObject();
            if (!r->alive() || !cam->Sees(o->layer())) return;
            items.push_back({SortingLayers::Rank(r->sortingLayerName()), r->sortingOrder(),
                             o->transform()->position().z, r->GetInstanceID(), r});
        });
        std::sort(items.begin(), items.end(), BackToFront);
        DrawContext ctx(device, *cam);
        for (const SortItem& it : items) it.renderer->Draw(ctx);
        // Hands over what the context still holds while this camera's viewport is set; the next
        // camera or overlay changes it.
        ctx.Flush();
        ++stats_.cameras;
        stats_.renderers += static_cast<int>(items.size());
        stats_.quads += ctx.quads();
    }
    // Because the loop runs over a copy, an overlay removed meanwhile is still called this frame
    // and one added starts with the next.
    auto overlays = overlays_;  // an overlay may add or remove others
    for (auto& [id, draw] : overlays) {
        // Set again for each overlay, since the one before may have left another viewport.
        device.SetViewport(0, 0, device.width(), device.height());
        draw(device);
    }
    device.EndFrame();
}

int RenderSystem::AddOverlay(std::function<void(RenderDevice&)> draw) {
    // Ids count up from 1 and are not given out again after removal, so removing a stale id does
    // nothing.
    overlays_.emplace_back(nextOverlay_, std::move(draw));
    return nextOverlay_++;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(overlays_, [id](const auto& o) { return o.first == id; });
}

}  // namespace engine
