/*
 * Turns the widget trees under the UI cameras into textured quads. For each camera, CollectUI
 * walks the tree once, sorts widgets into one slot per enabled panel and orders both by depth;
 * DrawUI then passes the list to DrawWidget, which places the corners in world space, multiplies
 * in the inherited alpha and cuts upright quads to a soft-clipping panel's region. The sorts are
 * stable and the walk appends in tree order, so tree order settles equal depths. InstallUIDraw
 * hooks DrawUI into the render system once per World.
 */
#include "engine/gui/UIDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/UIPanel.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UIWidget.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

struct DrawHook {
    // The id that AddOverlay gave; 0 while nothing is installed.
    int overlay = 0;
};
PerWorld<DrawHook> g_hook;

struct PanelSlot {
    UIPanel* panel;
    int order;
    std::vector<std::pair<int, UIWidget*>> widgets;  // tree order, widget
};

// An inactive object ends the walk for its whole subtree, while a disabled panel merely opens no
// slot, so its widgets join the slot of the panel above. The slot is passed by value, so siblings
// after a nested panel still go to the outer one. It is an index, not a reference, because
// push_back may move the slots in memory.
void Walk(const Transform* t, UIPanel* panel, std::vector<PanelSlot>& slots, size_t slot, int& order) {
    const SceneObject* o = t->gameObject();
    if (!o->activeInHierarchy()) return;
    if (auto* p = o->GetComponent<UIPanel>(); p && p->enabled()) {
        panel = p;
        slots.push_back({p, order++, {}});
        slot = slots.size() - 1;
    }
    for (const auto& c : o->components()) {
        if (!c->GetType().IsA(UIWidget::StaticType())) continue;  // cheaper than dynamic_cast here
        auto* w = static_cast<UIWidget*>(c.get());
        if (w->alive() && w->enabled() && w->visible()) slots[slot].widgets.emplace_back(order++, w);
    }
    for (const Transform* child : t->children()) Walk(child, panel, slots, slot, order);
}

// The share of alpha left at a distance `inside` from the region's edge: 5 units in with a
// softness of 20 gives 0.25, and 20 or more gives 1. A softness of zero is a hard edge and must
// not reach the division.
float Fade(float inside, float softness) {
    if (softness <= 0) return 1.0f;
    return std::clamp(inside / softness, 0.0f, 1.0f);
}

// One widget's quads into the context, cut to its panel's clip region.
void DrawWidget(DrawContext& ctx, UIWidget& w, const UIPanel* panel) {
    const UIGeometry& g = w.geometry();
    if (g.corners.empty()) return;
    const float alpha = w.finalAlpha();
    if (alpha <= 0) return;
    // The geometry carries the widget's own alpha; what lies above multiplies in here.
    const float above = alpha / w.color().a;
    const Transform* t = w.transform();
    const Texture* tex = w.mainTexture();
    const bool clip = panel && panel->clipping() == UIClipping::SoftClip;
    const Transform* pt = clip ? panel->transform() : nullptr;
    const Rect region = clip ? panel->finalClipRegion() : Rect{};
    const Vector2 soft = clip ? panel->clipSoftness() : Vector2{};
    // Corners come in fours, one quad each; a remainder of fewer than four is not read.
    for (size_t q = 0; q + 3 < g.corners.size(); q += 4) {
        const UIGeometry::Corner* c = &g.corners[q];
        Vector3 world[4];
        float uv[8];
        Color32 colors[4];
        for (int i = 0; i < 4; ++i) {
            world[i] = t->TransformPoint(c[i].pos);
            uv[2 * i] = c[i].u;
            uv[2 * i + 1] = c[i].v;
            Color col = c[i].color;
            // A widget alpha of 0.5 with a final alpha of 0.25 makes `above` 0.5, so a corner
            // holding 0.5 comes out at 0.25.
            col.a *= above;
            colors[i] = Color32(col);
        }
        if (clip) {
            Vector3 local[4];
            // The clip region is given in the panel's space, so the corners are taken there for
            // the test and the cut, and back to world space afterwards.
            for (int i = 0; i < 4; ++i) local[i] = pt->InverseTransformPoint(world[i]);
            // Corners 0 and 1 share a horizontal side, corners 0 and 3 a vertical one. The cut
            // works with plain minima and maxima, so it is done only when both sides run along the
            // panel's axes, within a small tolerance.
            const bool upright =
                std::fabs(local[0].y - local[1].y) < 1e-3f && std::fabs(local[0].x - local[3].x) < 1e-3f;
            const float x0 = std::min(local[0].x, local[1].x), x1 = std::max(local[0].x, local[1].x);
            const float y0 = std::min(local[0].y, local[3].y), y1 = std::max(local[0].y, local[3].y);
            const float rx0 = region.x, ry0 = region.y, rx1 = region.x + region.width,
                        ry1 = region.y + region.height;
            if (x1 < rx0 || x0 > rx1 || y1 < ry0 || y0 > ry1) continue;
            // The size tests also keep the divisions in lerpU and lerpV away from zero.
            if (upright && x1 > x0 && y1 > y0) {
                // Cut the rectangle and its texture coordinates to the region.
                const bool flipX = local[1].x < local[0].x, flipY = local[3].y < local[0].y;
                const float cx0 = std::max(x0, rx0), cx1 = std::min(x1, rx1);
                const float cy0 = std::max(y0, ry0), cy1 = std::min(y1, ry1);
                // For a quad from x 0 to 100 with u from 0 to 0.4, a cut at 25 gives f = 0.25 and
                // u = 0.1. If corner 0 is on the right, f becomes 0.75 and u 0.3, so a mirrored
                // image stays mirrored.
                auto lerpU = [&](float x) {
                    float f = (x - x0) / (x1 - x0);
                    if (flipX) f = 1 - f;
                    return c[0].u + (c[1].u - c[0].u) * f;
                };
                auto lerpV = [&](float y) {
                    float f = (y - y0) / (y1 - y0);
                    if (flipY) f = 1 - f;
                    return c[0].v + (c[3].v - c[0].v) * f;
                };
                const float xs[4] = {cx0, cx1, cx1, cx0}, ys[4] = {cy0, cy0, cy1, cy1};
                for (int i = 0; i < 4; ++i) {
                    // Corners keep their own colour; the cut rectangle takes the first one's.
                    Color col = c[0].color;
                    col.a *= above;
                    col.a *= Fade(std::min(xs[i] - rx0, rx1 - xs[i]), soft.x) *
                             Fade(std::min(ys[i] - ry0, ry1 - ys[i]), soft.y);
                    colors[i] = Color32(col);
                    const Vector3 lp(xs[i], ys[i], local[0].z);
                    world[i] = pt->TransformPoint(lp);
                    uv[2 * i] = lerpU(xs[i]);
                    uv[2 * i + 1] = lerpV(ys[i]);
                }
                // Keep the counter-clockwise order of the original in world space.
                if (flipX != flipY) {
                    // One flip alone mirrors the quad and reverses its winding; two flips make a
                    // half turn and leave it. Position, texture coordinates and colour of corners
                    // 1 and 3 change places together: uv[2] and uv[3] belong to corner 1, uv[6]
                    // and uv[7] to corner 3.
                    std::swap(world[1], world[3]);
                    std::swap(uv[2], uv[6]);
                    std::swap(uv[3], uv[7]);
                    std::swap(colors[1], colors[3]);
                }
            }
        }
        ctx.Quad(tex, world, uv, colors);
    }
}

}  // namespace

UIDrawList CollectUI(const UICamera& camera) {
    std::vector<PanelSlot> slots;
    // Slot 0 takes the widgets with no panel above them. The sort below starts after it, which
    // keeps it first and its null panel from being dereferenced.
    slots.push_back({nullptr, -1, {}});
    int order = 0;
    Walk(camera.transform(), nullptr, slots, 0, order);
    std::stable_sort(slots.begin() + 1, slots.end(), [](const PanelSlot& a, const PanelSlot& b) {
        return a.panel->depth() < b.panel->depth();
    });
    UIDrawList out;
    for (PanelSlot& s : slots) {
        if (s.widgets.empty()) continue;
        std::stable_sort(s.widgets.begin(), s.widgets.end(),
                         [](const auto& a, const auto& b) { return a.second->depth() < b.second->depth(); });
        UIDrawList::Entry e{s.panel, {}};
        for (auto& [o, w] : s.widgets) e.widgets.push_back(w);
        out.panels.push_back(std::move(e));
    }
    return out;
}

int DrawUI(RenderDevice& device) {
    int quads = 0;
    for (UICamera* cam : UICamera::All()) {
        Camera* c = cam->camera();
        cam->Fit();
        const Rect px = c->pixelRect();
        const int w = static_cast<int>(std::lround(px.width)), h = static_cast<int>(std::lround(px.height));
        if (w <= 0 || h <= 0) continue;
        // The rectangle's y counts from the bottom and the viewport's from the top: on a device
        // 1080 high, a rectangle at y 0 with height 540 starts at 1080 - 0 - 540 = 540.
        device.SetViewport(static_cast<int>(std::lround(px.x)),
                           device.height() - static_cast<int>(std::lround(px.y)) - h, w, h);
        DrawContext ctx(device, *c);
        const UIDrawList list = CollectUI(*cam);
        for (const auto& entry : list.panels) {
            if (entry.panel && entry.panel->finalAlpha() <= 0) continue;
            for (UIWidget* wd : entry.widgets) DrawWidget(ctx, *wd, entry.panel);
        }
        // Flushed before the next camera changes the viewport, and before the quads are counted.
        ctx.Flush();
        quads += ctx.quads();
    }
    return quads;
}

void InstallUIDraw() {
    DrawHook& h = *g_hook;
    // A second overlay in the same World would draw the whole UI twice per frame.
    if (h.overlay) return;
    h.overlay = RenderSystem::Get().AddOverlay([](RenderDevice& d) { DrawUI(d); });
}

}  // namespace engine
