// A page of 500 bound widgets over a view model of 200 int properties (each property shown by two or
// three widgets): the cost of one property change reaching its widgets through the text binding's
// format. /0: the widget keeps the text (the binding layer alone); /1: a real label, which lays
// its text out at once.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gui/UILabel.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/ui/bindings/BaseBinding.h"

namespace {

constexpr int kWidgets = 500, kProperties = 200;

// A text binding that shows its value on a label, as the widget bindings do.
class LabelBinding : public Weft::TextBinding {
    SK_COMPONENT(LabelBinding, Weft::TextBinding)
public:
    void ApplyNewValue(const std::optional<std::string>& text) override {
        if (!text) return;
        if (label)
            label->text(*text);
        else
            shown = *text;
    }
    engine::UILabel* label = nullptr;
    std::string shown;
};
SK_REGISTER(LabelBinding) {}

class Model : public Weft::Context {
public:
    Model() : values(kProperties) {
        for (int i = 0; i < kProperties; ++i) PublishProperty("P" + std::to_string(i), values[i]);
    }
    std::vector<Weft::Property<int>> values;
};

void BM_PropertyChangeToWidget(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::World world;
    Model model;
    engine::SceneObject* page = world.CreateObject("Page");
    page->AddComponent<Weft::WidgetRootContext>()->SetContext(&model);
    for (int i = 0; i < kWidgets; ++i) {
        engine::SceneObject* o = world.CreateObject("Label" + std::to_string(i), page->transform());
        auto* b = o->AddComponent<LabelBinding>();
        if (state.range(0)) b->label = o->AddComponent<engine::UILabel>();
        b->Path = "P" + std::to_string(i % kProperties);
        b->Format = "Gold {0}";
    }
    world.Frame(1.0 / 30);  // every binding binds
    int value = 1, p = 0;
    for (auto _ : state) {
        model.values[p].SetValue(++value);
        p = (p + 1) % kProperties;
    }
    state.counters["per widget"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWidgets / kProperties,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PropertyChangeToWidget)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
