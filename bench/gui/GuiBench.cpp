// A page of 500 widgets, 50 of them labels, in a grid on one panel: laying out and rebuilding
// geometry after one label changes, a full redraw by the software renderer at 1920 x 1080, and one
// hit test over the page.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/gui/UIDraw.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UISprite.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDevice.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kWidgets = 500, kLabels = 50;

struct Page {
    World world;
    std::unique_ptr<SdlDevice> device = SdlDevice::Offscreen(1920, 1080);
    UICamera* camera = nullptr;
    UIGrid* grid = nullptr;
    UILabel* label = nullptr;

    Page() {
        Log::SetConsole(false);
        Resources::SetContentDir(Resources::FoundContentDir());
        RenderSystem::Get().SetDevice(device.get());
        UIRoot* root = UIRoot::Create();
        camera = root->transform()->Find("Camera")->gameObject()->GetComponent<UICamera>();
        SceneObject* panel = world.CreateObject("Page", camera->transform());
        panel->AddComponent<UIPanel>();
        grid = panel->AddComponent<UIGrid>();
        grid->cellWidth = 70;
        grid->cellHeight = 40;
        grid->maxPerLine = 25;
        grid->pivot = UIPivot::Center;
        for (int i = 0; i < kWidgets; ++i) {
            SceneObject* o = world.CreateObject("w" + std::to_string(i), panel->transform());
            if (i % (kWidgets / kLabels) == 0) {
                auto* l = o->AddComponent<UILabel>();
                l->fontSize(20);
                l->text("Label " + std::to_string(i) + " · Метка · 标签");
                l->depth(2);
                if (!label) label = l;
            } else {
                auto* s = o->AddComponent<UISprite>();
                s->atlas("Atlas/UI");
                s->spriteName("icon_" + std::to_string(i % 4));
                s->SetDimensions(60, 30);
                s->depth(1);
                o->AddComponent<UICollider>();
            }
        }
        world.Frame(1.0 / 30.0);  // textures and label pictures made once
    }
    ~Page() { RenderSystem::Get().SetDevice(nullptr); }
};

Page& ThePage() {
    static Page page;
    return page;
}

void BM_LayoutAfterOneLabelChange(benchmark::State& state) {
    Page& p = ThePage();
    int n = 0;
    for (auto _ : state) {
        p.label->text(n++ % 2 ? "Label 0 · Метка · 标签" : "Label 0 changed");
        p.grid->Reposition();
        for (const auto& entry : CollectUI(*p.camera).panels)
            for (UIWidget* w : entry.widgets) benchmark::DoNotOptimize(w->geometry().quads());
    }
}
BENCHMARK(BM_LayoutAfterOneLabelChange)->Unit(benchmark::kMillisecond);

void BM_FullRedraw1920x1080(benchmark::State& state) {
    Page& p = ThePage();
    for (auto _ : state) RenderSystem::Get().Draw();
    benchmark::DoNotOptimize(p.device->batches());
}
BENCHMARK(BM_FullRedraw1920x1080)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state) {
    ThePage();
    for (auto _ : state) benchmark::DoNotOptimize(UIEvents::Raycast({700, 500}));
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
