// A page of 500 bound widgets over a view model of 200 int properties (each property shown by two or
// three widgets): the cost of one property change reaching its widgets through the text binding's
// format. /0: the widget keeps the text (the binding layer alone); /1: a real label, which lays
// its text out at once.
// A recycled list of 8 rows over a collection refilled with 1,000 items: the clear, the inserts
// heard by the list binding and the 8 rows shown their new items.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gui/UILabel.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/ui/bindings/BaseBinding.h"
#include "game/ui/bindings/ListBindings.h"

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

class RowModel : public Weft::Context {
    WEFT_CONTEXT(RowModel, Weft::Context)
    WEFT_PROPERTY(Label, std::string)
};

class ListModel : public Weft::Context {
    WEFT_CONTEXT(ListModel, Weft::Context)
    WEFT_COLLECTION(Rows, RowModel)
};

void BM_RecycledListRefill(benchmark::State& state) {
    engine::Log::SetConsole(false);
    ListModel model;
    engine::World world;
    Json rowDoc = {{"name", "Row"},
                   {"components", Json::array({Json{{"type", "LabelBinding"}, {"Path", "Label"}}})}};
    std::vector<engine::ContentProblem> problems;
    auto row = engine::Template::Make("Rows/Row", "Row.json", std::make_shared<const Json>(rowDoc), problems);
    engine::SceneObject* page = world.CreateObject("Page");
    page->AddComponent<Weft::WidgetRootContext>()->SetContext(&model);
    engine::SceneObject* scroll = world.CreateObject("Scroll", page->transform());
    scroll->AddComponent<engine::UIPanel>()->clipping(engine::UIClipping::SoftClip);
    auto* view = scroll->AddComponent<engine::UIScrollView>();
    engine::SceneObject* list = world.CreateObject("List", scroll->transform());
    auto* content = list->AddComponent<ListItemContent>();
    content->templ = engine::TemplateRef("Rows/Row", row);
    content->mScroll = view;
    list->AddComponent<Weft::ListItemBinding>()->Path = "Rows";
    world.Frame(1.0 / 30);
    // Two fills of fresh items, 1,000 and 999 long, so that every refill's Init shows its rows anew.
    std::vector<std::shared_ptr<RowModel>> fills[2];
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 1000 - f; ++i) {
            auto item = std::make_shared<RowModel>();
            item->Label("row " + std::to_string(i));
            fills[f].push_back(std::move(item));
        }
    int f = 0;
    for (auto _ : state) {
        model.Rows().Clear();
        for (const auto& item : fills[f]) model.Rows().Add(item);
        content->Init(model.Rows().Count() - 1);
        f ^= 1;
    }
    benchmark::DoNotOptimize(content->mChildren.size());
}
BENCHMARK(BM_RecycledListRefill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
