// A page of 500 widgets, 50 of them labels, in a grid on one panel: laying out and rebuilding
// geometry after one label changes, a full redraw by the software renderer at 1920 x 1080, and one
// hit test over the page. Then the battle HUD over a field of 300 units, each with a bar that follows
// it: one frame of the HUD and the bars laid out, headless.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gui/UIControls.h"
#include "engine/gui/UIDraw.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UISprite.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDevice.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/battle/hud/panel/BattleUIPanel.h"
#include "game/battle/hud/panel/UIBuildItem.h"

using namespace engine;

namespace {

// kWidgets has to stay a multiple of kLabels for the label count to hold: 500 / 50 = 10 makes
// every tenth widget a label, i = 0, 10 up to 490, and leaves 450 sprites.
constexpr int kWidgets = 500, kLabels = 50;

struct Page {
    World world;
    // Page owns the device and the render system is only handed its raw pointer. Declared after
    // world, it is destroyed before it.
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
        // 25 to a line puts the 500 widgets in 20 lines, a block of 25 * 70 = 1750 by 20 * 40 =
        // 800 units.
        grid->maxPerLine = 25;
        grid->pivot = UIPivot::Center;
        for (int i = 0; i < kWidgets; ++i) {
            SceneObject* o = world.CreateObject("w" + std::to_string(i), panel->transform());
            if (i % (kWidgets / kLabels) == 0) {
                auto* l = o->AddComponent<UILabel>();
                l->fontSize(20);
                l->text("Label " + std::to_string(i) + " · Метка · 标签");
                l->depth(2);
                // Keeps the first label, i = 0, as the one whose text the layout benchmark
                // changes.
                if (!label) label = l;
            } else {
                auto* s = o->AddComponent<UISprite>();
                s->atlas("Atlas/UI");
                s->spriteName("icon_" + std::to_string(i % 4));
                s->SetDimensions(60, 30);
                s->depth(1);
                // Only the sprites get a collider, so the labels add none to the hit test.
                o->AddComponent<UICollider>();
            }
        }
        world.Frame(1.0 / 30.0);  // textures and label pictures made once
    }
    // The body runs before the members are destroyed, so the render system lets go of the device
    // while it still exists.
    ~Page() { RenderSystem::Get().SetDevice(nullptr); }
};

// Built on the first call and shared by every benchmark after it. Each one calls this before its
// timed loop, which keeps the set-up out of the measurement.
Page& ThePage() {
    static Page page;
    return page;
}

void BM_LayoutAfterOneLabelChange(benchmark::State& state) {
    Page& p = ThePage();
    int n = 0;
    for (auto _ : state) {
        // The texts alternate, n = 0 setting "Label 0 changed" and n = 1 the long one, so
        // consecutive iterations never set the same text.
        p.label->text(n++ % 2 ? "Label 0 · Метка · 标签" : "Label 0 changed");
        p.grid->Reposition();
        // No world frame runs in this loop, so the quads are asked for here. The range names the
        // data member panels directly, which keeps a result returned by value alive until the loop
        // ends.
        for (const auto& entry : CollectUI(*p.camera).panels)
            for (UIWidget* w : entry.widgets) benchmark::DoNotOptimize(w->geometry().quads());
    }
}
BENCHMARK(BM_LayoutAfterOneLabelChange)->Unit(benchmark::kMillisecond);

// Needs the device that Page installed, so it has to run before Battle's constructor takes that
// device away.
void BM_FullRedraw1920x1080(benchmark::State& state) {
    Page& p = ThePage();
    for (auto _ : state) RenderSystem::Get().Draw();
    benchmark::DoNotOptimize(p.device->batches());
}
BENCHMARK(BM_FullRedraw1920x1080)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state) {
    // Called only so that the page exists before the first ray.
    ThePage();
    for (auto _ : state) benchmark::DoNotOptimize(UIEvents::Raycast({700, 500}));
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

// The shipped HUD template with eight build items, and 300 units moving over the field, each with a
// bar of a track and a fill that follows it through the world camera and shows its health. Made
// after the page's benchmarks ran, in the page's World, drawn by nobody.
struct Battle {
    static constexpr int kUnits = 300;
    // Initialised first, so the page is complete before the battle is built and, both being
    // statics, is destroyed after it. The raw pointers below point into the page's World.
    Page& page = ThePage();
    std::vector<Transform*> units;
    std::vector<std::pair<Transform*, UISprite*>> bars;
    Camera* field = nullptr;
    // Runs on across repeated calls of the benchmark, because the Battle is static.
    float t = 0;

    Battle() {
        // From here on the render system has no device, and nothing puts the page's one back.
        RenderSystem::Get().SetDevice(nullptr);
        SceneObject* cam = page.world.CreateObject("Main Camera");
        cam->tag("MainCamera");
        cam->transform()->position({960, 240, -10});
        field = cam->AddComponent<Camera>();
        field->orthographicSize(360);
        auto hudTemplate = Resources::Load<Template>("Prefab/GUI/Battlefield/BattleUIPanel");
        auto itemTemplate = Resources::Load<Template>("Prefab/GUI/Battlefield/UIBuildItem");
        if (!hudTemplate || !itemTemplate) throw std::runtime_error("no HUD templates");
        SceneObject* hud = Instantiate(*hudTemplate, page.camera->transform());
        auto* panel = hud->GetComponent<BattleUIPanel>();
        for (const char* code : {"E1", "E2", "E3", "T1", "T2", "F1", "C2", "M1"})
            Instantiate(*itemTemplate, panel->buildItemsGrid->transform())
                ->GetComponent<Hud::UIBuildItem>()
                ->InitItem(code, 1, 0);
        SceneObject* barPanel = page.world.CreateObject("Bars", page.camera->transform());
        barPanel->AddComponent<UIPanel>()->depth(5);
        for (int i = 0; i < kUnits; ++i) {
            SceneObject* unit = page.world.CreateObject("unit" + std::to_string(i));
            // The step of 13 wraps within 0 to 1919 and gives all 300 units different places: i =
            // 147 stands at 1911, i = 148 at 1924 % 1920 = 4.
            unit->transform()->position({static_cast<float>(i * 13 % 1920), 40, 0});
            units.push_back(unit->transform());
            SceneObject* bar = page.world.CreateObject("bar" + std::to_string(i), barPanel->transform());
            auto* track = bar->AddComponent<UISprite>();
            track->atlas("Atlas/Skin");
            track->spriteName("bar_track");
            track->type(UISpriteType::Sliced);
            track->border({12, 12, 12, 12});
            track->SetDimensions(64, 24);
            SceneObject* fillObject = page.world.CreateObject("fill", bar->transform());
            auto* fill = fillObject->AddComponent<UISprite>();
            fill->atlas("Atlas/Skin");
            fill->spriteName("bar_fill_green");
            fill->type(UISpriteType::Sliced);
            fill->border({12, 12, 12, 12});
            fill->pivot(UIPivot::Left);
            fill->SetDimensions(64, 24);
            fill->depth(1);
            // Half the track's width of 64: with its pivot on the left, the fill starts at the
            // left edge of a centred track and changes width only at its right end.
            fillObject->transform()->localPosition({-32, 0, 0});
            // units and bars are filled in the same order, and Frame pairs them by index.
            bars.emplace_back(bar->transform(), fill);
        }
        page.world.Frame(1.0 / 30.0);  // first frames: the HUD's set-up, textures and labels
        page.world.Frame(1.0 / 30.0);
    }

    void Frame() {
        t += 1.0f / 30.0f;
        for (size_t i = 0; i < units.size(); ++i) {
            Vector3 p = units[i]->position();
            p.x += (i % 2 ? 1.0f : -1.0f) * 3;
            units[i]->position(p);
            // Uses the position just set, raised by 60 in the world before the projection, so the
            // bar doesn't lag a frame behind its unit.
            bars[i].first->position(page.camera->WorldToUI(p + Vector3{0, 60, 0}, *field));
            // The remainder is taken before the 8 is added, so widths run from 8 to 63, always
            // under the track's 64. With i = 60 and a time term of 10, 70 % 56 = 14 gives a width
            // of 22.
            bars[i].second->width(8 + static_cast<int>(i + static_cast<size_t>(t * 30)) % 56);
        }
        if (BattleUIPanel* hud = BattleUIPanel::Inst()) hud->UpdateShowTime(180 - t);
        page.world.Frame(1.0 / 30.0);
        for (const auto& entry : CollectUI(*page.camera).panels)
            for (UIWidget* w : entry.widgets) benchmark::DoNotOptimize(w->geometry().quads());
    }
};

void BM_BattleHudFrame300Units(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; a second Battle would add another HUD and 300 more units to the same World.
    static Battle battle;
    for (auto _ : state) battle.Frame();
}
// Registered last, since benchmarks run in order of registration and the redraw needs the device
// that this one removes.
BENCHMARK(BM_BattleHudFrame300Units)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
