// The battle screen's bars at 300 units on a 1920 x 1080 screen, headless: every unit hurt and in
// view (so each has a health bar that follows it every frame), a tenth of them towers, and 60 deploy
// bars filling. One iteration is one frame of the bar panels (the units themselves stand still), or
// one layout pass of the UI (the draw list and every widget's geometry rebuilt) without drawing.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "engine/base/Log.h"
#include "engine/gui/UIDraw.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UIWidget.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/battle/hud/bars/BarPanels.h"
#include "game/battle/hud/bars/DeployTimingPanel.h"
#include "game/battle/hud/bars/HpBarPanel.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"

namespace {

constexpr int kUnits = 300, kDeployBars = 60;

// A unit with only what the bars read: health, level, side, kind and the bar's offset.
class BarUnit : public BaseBody {
    SK_COMPONENT(BarUnit, BaseBody)
public:
    void Set(bool player, bool tower, int level) {
        unitCode = tower ? "C4" : "E1";
        unitCategory = tower ? UnitCategory::Fort : UnitCategory::Soldier;
        IsSecTower = tower;
        mIfA = player;
        direction_ = player ? 1 : -1;
        level_ = level;
        initHealth_ = 100;
        health_ = 60;
        hpBarOffset = {0, 60, 0};
        BattlefieldUnitsMgr::inst()->AddBaseBody(this);
    }
    void Init(int, int, const std::string&) override {}
    void MakeDieEffect() override {}
    void StartWalk() override {}
};
SK_REGISTER(BarUnit) {}

struct Field {
    engine::World world;
    engine::UICamera* camera = nullptr;

    Field() {
        engine::Log::SetConsole(false);
        engine::Resources::SetContentDir(engine::Resources::FoundContentDir());
        engine::Screen::SetSize(1920, 1080);
        engine::SceneObject* cam = world.CreateObject("Main Camera");
        cam->tag("MainCamera");
        cam->transform()->position({0, 0, -10});
        cam->AddComponent<engine::Camera>()->orthographicSize(540);
        engine::UIRoot::Create();
        camera = engine::UICamera::First();
        Hud::BarPanels::AddTo(camera->transform());
        for (int i = 0; i < kUnits; ++i) {
            engine::SceneObject* o = world.CreateObject("unit" + std::to_string(i));
            o->transform()->position({-900.0f + 6.0f * static_cast<float>(i), 0, 0});
            o->AddComponent<BarUnit>()->Set(i % 2 == 0, i % 10 == 0, 1 + i % 9);
            if (i < kDeployBars) Hud::DeployTimingPanel::inst()->BindObject(o->transform(), 1e6f);
        }
        world.Frame(1.0 / 30.0);  // every bar made and styled once
        if (HpBarPanel::inst()->AliveHpBar().size() != kUnits ||
            Hud::DeployTimingPanel::inst()->List().size() != kDeployBars)
            throw std::logic_error("not every unit has its bars");
    }
};

Field& TheField() {
    static Field field;
    return field;
}

void BM_BarsFrame300(benchmark::State& state) {
    Field& f = TheField();
    for (auto _ : state) f.world.Frame(1.0 / 30.0);
}
BENCHMARK(BM_BarsFrame300)->Unit(benchmark::kMicrosecond);

void BM_BarsLayout300(benchmark::State& state) {
    Field& f = TheField();
    for (auto _ : state) {
        engine::UIDrawList list = engine::CollectUI(*f.camera);
        size_t quads = 0;
        for (auto& entry : list.panels)
            for (engine::UIWidget* w : entry.widgets) {
                w->MarkAsChanged();
                quads += w->geometry().quads();
            }
        benchmark::DoNotOptimize(quads);
    }
}
BENCHMARK(BM_BarsLayout300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
