/*
 * Runs widget bindings against a live view model inside a small scene. A binding finds its data
 * context up the tree, looks up the property at its Path, applies the converted value to its
 * widget and then listens for changes; two-way bindings also write back. Probe components take the
 * place of widgets and record each applied value, so the tests can check both the values and how
 * often they came. Polling bindings need frames to notice a moved view, while the others react as
 * soon as the model changes.
 */
#include "game/ui/bindings/BaseBinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "tests/game/ui/binding/Models.h"

namespace {

using testmodels::PanelModel;

// Probes: each records what its base applies.
class BoolProbe : public Weft::BooleanBinding {
    SK_COMPONENT(BoolProbe, Weft::BooleanBinding)
public:
    void ApplyNewValue(bool v) override { seen.push_back(v); }
    std::vector<bool> seen;
};
class TextProbe : public Weft::TextBinding {
    SK_COMPONENT(TextProbe, Weft::TextBinding)
public:
    void ApplyNewValue(const std::optional<std::string>& t) override {
        // Thrown before anything is recorded, so a failed update leaves no trace in seen.
        if (fail) throw std::runtime_error("widget gone");
        // A visible mark for a missing text, which would otherwise look the same as an empty one.
        seen.push_back(t.value_or("<null>"));
    }
    std::vector<std::string> seen;
    bool fail = false;
};
class NumberProbe : public Weft::NumericBinding {
    SK_COMPONENT(NumberProbe, Weft::NumericBinding)
public:
    void ApplyNewValue(double v) override { seen.push_back(v); }
    std::vector<double> seen;
};
class BoundsProbe : public Weft::PollingCustomBoundsNumericBinding {
    SK_COMPONENT(BoundsProbe, Weft::PollingCustomBoundsNumericBinding)
public:
    double GetValue() override { return view; }
    void ApplyNewPollingCustomBoundsValue(double f) override {
        // Stores the applied value as a real slider would, so that GetValue agrees with what the
        // binding has just applied.
        view = f;
        seen.push_back(f);
    }
    double view = 0;
    std::vector<double> seen;
};
class PollProbe : public Weft::PollingNumericBinding {
    SK_COMPONENT(PollProbe, Weft::PollingNumericBinding)
public:
    double GetValue() override { return view; }
    void ApplyNewPollingValue(double v) override {
        // Kept in step with the applied value for polling. The tests move the view by writing to
        // this field.
        view = v;
        seen.push_back(v);
    }
    double view = 0;
    std::vector<double> seen;
};
class ColorProbe : public Weft::ColorBinding {
    SK_COMPONENT(ColorProbe, Weft::ColorBinding)
public:
    void ApplyNewValue(const engine::Color& c) override { seen.push_back(c); }
    std::vector<engine::Color> seen;
};
class Clicker : public Weft::CommandBinding {
    SK_COMPONENT(Clicker, Weft::CommandBinding)
};
SK_REGISTER(BoolProbe) {}
SK_REGISTER(TextProbe) {}
SK_REGISTER(NumberProbe) {}
SK_REGISTER(BoundsProbe) {}
SK_REGISTER(PollProbe) {}
SK_REGISTER(ColorProbe) {}
SK_REGISTER(Clicker) {}

class BindingTest : public ::testing::Test {
protected:
    // The constructor body runs after the members are initialised, so root and model exist
    // although they are declared further down.
    BindingTest() { root->SetContext(&model); }

    // A binding on a fresh widget under the page, bound as on its first frame.
    template <typename B>
    B* Bound(const std::string& path, std::function<void(B&)> setup = {}) {
        // A child of page, so that the search up the tree reaches root and through it the model.
        auto* o = world.CreateObject("Widget", page->transform());
        auto* b = o->template AddComponent<B>();
        b->Path = path;
        // Path and the settings have to be in place before UpdateBinding, which binds and applies
        // the first value with them.
        if (setup) setup(*b);
        b->UpdateBinding();
        return b;
    }
    void Frame() { world.Frame(1.0 / 30); }

    engine::World world;
    engine::SceneObject* page = world.CreateObject("Page");
    Weft::WidgetRootContext* root = page->AddComponent<Weft::WidgetRootContext>();
    PanelModel model;
};

TEST_F(BindingTest, BooleanChecks) {
    using C = Weft::BooleanBinding::CHECK_TYPE;
    struct Case {
        const char* what;
        std::function<void(PanelModel&)> set;
        const char* path;
        C check;
        bool invert, expected;
    };
    // BETWEEN leaves out both ends: with bounds 0 and 10, the counts 0 and 10 fail and 5 passes.
    // The float 0.1 widened to double is about 0.1000000015, so it is not equal to the double 0.1.
    // A property of a type that the check does not accept, or a missing one, gives the default
    // false, which Invert then turns into true.
    const std::vector<Case> cases = {
        {"between at 0", [](PanelModel& m) { m.Count(0); }, "Count", C::BETWEEN, false, false},
        {"between at 10", [](PanelModel& m) { m.Count(10); }, "Count", C::BETWEEN, false, false},
        {"between at 5", [](PanelModel& m) { m.Count(5); }, "Count", C::BETWEEN, false, true},
        {"float 0.1 equal to 0.1", [](PanelModel& m) { m.Ratio(0.1f); }, "Ratio", C::EQUAL_TO_REFERENCE,
         false, false},
        {"double 0.1 equal to 0.1", [](PanelModel& m) { m.Scale(0.1); }, "Scale", C::EQUAL_TO_REFERENCE,
         false, true},
        {"greater", [](PanelModel& m) { m.Big(1); }, "Big", C::GREATER_THAN_REFERENCE, false, true},
        {"less", [](PanelModel& m) { m.Small(-1); }, "Small", C::LESS_THAN_REFERENCE, false, true},
        {"BOOLEAN on an int keeps the default", [](PanelModel& m) { m.Count(1); }, "Count", C::BOOLEAN, true,
         true},
        {"BOOLEAN on a bool", [](PanelModel& m) { m.On(true); }, "On", C::BOOLEAN, false, true},
        {"EMPTY on null", [](PanelModel& m) { m.TitleProperty().SetNull(); }, "Title", C::EMPTY, false, true},
        {"EMPTY on \"\"", [](PanelModel& m) { m.Title(""); }, "Title", C::EMPTY, false, true},
        {"EMPTY on a letter", [](PanelModel& m) { m.Title("a"); }, "Title", C::EMPTY, false, false},
        {"EMPTY inverted", [](PanelModel& m) { m.Title("a"); }, "Title", C::EMPTY, true, true},
        {"a text compares as 0", [](PanelModel& m) { m.Title("7"); }, "Title", C::EQUAL_TO_REFERENCE, false,
         false},
        {"unbound: default xor invert", [](PanelModel&) {}, "Missing", C::BETWEEN, true, true},
        {"a colour is not accepted", [](PanelModel&) {}, "Tint", C::BOOLEAN, true, true},
    };
    for (const Case& c : cases) {
        // The model is shared by the rows and probes of earlier rows stay bound to it. The value
        // is set before the new probe is bound, so that probe sees it as its first and only value.
        c.set(model);
        auto* b = Bound<BoolProbe>(c.path, [&](BoolProbe& p) {
            p.CheckType = c.check;
            // The equality rows compare with 0.1; the greater and less rows compare with 0, so 1
            // and -1 pass.
            p.Reference = c.check == C::EQUAL_TO_REFERENCE ? 0.1 : 0;
            p.ReferenceMin = 0;
            p.ReferenceMax = 10;
            p.Invert = c.invert;
        });
        ASSERT_EQ(b->seen.size(), 1u) << c.what;
        EXPECT_EQ(b->seen.back(), c.expected) << c.what;
    }
}

TEST_F(BindingTest, TextWritesParseAndNumberWritesSaturate) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Weft::TextBinding&)> write;  // through the binding of `path`
        const char* path;
        std::function<std::string()> read;
    };
    auto& m = model;
    // Text and numbers fail in different ways. A text that does not parse or does not fit writes
    // nothing: "12a" leaves Count at 3, "40000" leaves Small at 5 (a short ends at 32767) and
    // "256" leaves Level at 9. A number is cut to the range of the target instead: 3e10 becomes
    // 2147483647 and -1 becomes 0 in a byte. Fractions are cut towards zero, so -2.9 becomes -2,
    // and NaN writes nothing.
    const std::vector<Case> cases = {
        {"\" 42 \" to int", [](auto& b) { b.SetValue(" 42 "); }, "Count",
         [&] { return std::to_string(m.Count()); }},
        {"\"12a\" to int", [](auto& b) { b.SetValue("12a"); }, "Count",
         [&] { return std::to_string(m.Count()); }},
        {"\"-7\" to short", [](auto& b) { b.SetValue("-7"); }, "Small",
         [&] { return std::to_string(m.Small()); }},
        {"\"40000\" does not fit a short", [](auto& b) { b.SetValue("40000"); }, "Small",
         [&] { return std::to_string(m.Small()); }},
        {"\"256\" does not fit a byte", [](auto& b) { b.SetValue("256"); }, "Level",
         [&] { return std::to_string(m.Level()); }},
        {"\"1,234.5\" to double", [](auto& b) { b.SetValue("1,234.5"); }, "Scale",
         [&] { return std::to_string(m.Scale()); }},
        {"\"2.5e1\" to float", [](auto& b) { b.SetValue("2.5e1"); }, "Ratio",
         [&] { return std::to_string(m.Ratio()); }},
        {"text to text", [](auto& b) { b.SetValue("hi"); }, "Title", [&] { return m.Title(); }},
        {"3e10 saturates an int", [](auto& b) { b.SetNumericValue(b.property, 3e10); }, "Count",
         [&] { return std::to_string(m.Count()); }},
        {"-3e10 saturates an int", [](auto& b) { b.SetNumericValue(b.property, -3e10); }, "Count",
         [&] { return std::to_string(m.Count()); }},
        {"-2.9 truncates", [](auto& b) { b.SetNumericValue(b.property, -2.9); }, "Count",
         [&] { return std::to_string(m.Count()); }},
        {"NaN writes nothing", [&](auto& b) { b.SetNumericValue(b.property, nan); }, "Count",
         [&] { return std::to_string(m.Count()); }},
        {"-1 saturates a byte", [](auto& b) { b.SetNumericValue(b.property, -1); }, "Level",
         [&] { return std::to_string(m.Level()); }},
        {"1e300 saturates a single", [](auto& b) { b.SetNumericValue(b.property, 1e300); }, "Ratio",
         [&] { return std::to_string(m.Ratio() == std::numeric_limits<float>::max()); }},
        {"1e300 to a long", [](auto& b) { b.SetNumericValue(b.property, 1e300); }, "Big",
         [&] { return std::to_string(m.Big() == std::numeric_limits<std::int64_t>::max()); }},
    };
    // Matched to the cases by position, so a row added or moved above needs the same change here.
    const std::vector<std::string> expected = {"42",          "3",         "-7", "5",          "9",
                                               "1234.500000", "25.000000", "hi", "2147483647", "-2147483648",
                                               "-2",          "3",         "0",  "1",          "1"};
    for (size_t i = 0; i < cases.size(); ++i) {
        // Known values before each row, so that a refused write shows up as 3, 5 or 9 and not as
        // the result of an earlier row.
        model.Count(3);
        model.Small(5);
        model.Level(9);
        auto* b = Bound<TextProbe>(cases[i].path);
        ASSERT_NE(b->property, nullptr) << cases[i].what;
        cases[i].write(*b);
        EXPECT_EQ(cases[i].read(), expected[i]) << cases[i].what;
    }
}

TEST_F(BindingTest, TextValuesFormatAndNullStaysNull) {
    model.Ratio(0.1f);
    model.Scale(1.0 / 3);
    // A float is formatted with its own short precision; widened to double first, it would show as
    // 0.10000000149.
    EXPECT_EQ(Bound<TextProbe>("Ratio")->seen.back(), "0.1");
    // A double is shown with 15 significant digits.
    EXPECT_EQ(Bound<TextProbe>("Scale")->seen.back(), "0.333333333333333");
    // Nothing is bound, so {0} is filled with an empty text and the rest of the format remains.
    EXPECT_EQ(Bound<TextProbe>("Missing", [](TextProbe& p) { p.Format = "Lv.{0}"; })->seen.back(), "Lv.");
    model.TitleProperty().SetNull();
    // Without a format, null reaches the widget as null and is not turned into "".
    EXPECT_EQ(Bound<TextProbe>("Title")->seen.back(), "<null>");
    model.Title("");
    // The doubled dollar sign stands for a single one, and the empty title adds nothing at {0}.
    EXPECT_EQ(Bound<TextProbe>("Title", [](TextProbe& p) { p.Format = "$$x{0}"; })->seen.back(), "$x");
}

TEST_F(BindingTest, AWriteIsNotHeardByItsOwnBinding) {
    auto* writer = Bound<TextProbe>("Count");
    auto* other = Bound<TextProbe>("Count");
    writer->SetValue("8");
    EXPECT_EQ(model.Count(), 8);
    // The writer has just the "0" from binding: it does not hear its own write, which would
    // otherwise push the text back into the widget being edited. The other binding on the same
    // property gets "8".
    EXPECT_EQ(writer->seen, std::vector<std::string>{"0"});
    EXPECT_EQ(other->seen, (std::vector<std::string>{"0", "8"}));
    // Unbound by destruction: no more notifications.
    engine::World::DestroyImmediate(other->gameObject());
    model.Count(9);
    // The writer is deaf only during its own write; a change made by the model reaches it again.
    EXPECT_EQ(writer->seen.back(), "9");
}

TEST_F(BindingTest, CustomBoundsFollowTheirBoundProperties) {
    model.Count(5);
    model.Small(0);
    model.Big(10);
    auto* b = Bound<BoundsProbe>("Count", [](BoundsProbe& p) {
        p.MinPath = "Small";
        p.MaxPath = "Big";
    });
    // The applied value is the position within the bounds: (5 - 0) / (10 - 0) = 0.5.
    EXPECT_EQ(b->seen.back(), 0.5);
    // A moved bound triggers an update although Count stays the same: 5 / 20 = 0.25.
    model.Big(20);
    EXPECT_EQ(b->seen.back(), 0.25);
    // The way back from position to data: 0 + 0.5 * (20 - 0) = 10.
    EXPECT_EQ(b->SliderToData(0.5), 10);
    // With an empty range the position is 0, where the plain formula would divide by zero.
    model.Big(0);  // Min == Max
    EXPECT_EQ(b->seen.back(), 0);
    // Both bounds are 0, so any position in the range means 0, and Count goes from 5 to 0.
    b->SetCustomBoundsNumericValue(0.7);
    EXPECT_EQ(model.Count(), 0);
}

TEST_F(BindingTest, PollingDirectionsAndTheLeadingView) {
    model.Count(4);
    using D = Weft::WidgetBindingDirection;
    auto* fromView = Bound<PollProbe>("Count", [](PollProbe& p) {
        p.InitialValue = Weft::WidgetBindingInitialValue::TakeFromView;
        p.view = 7;
    });
    auto* modelOnly = Bound<PollProbe>("Count", [](PollProbe& p) { p.Direction = D::ModelToViewOnly; });
    auto* viewOnly = Bound<PollProbe>("Count", [](PollProbe& p) { p.Direction = D::ViewToModelOnly; });
    EXPECT_TRUE(fromView->seen.empty());  // the model's value waits for the view's
    // Binding applies the model's value at once; no frame is needed in this direction.
    EXPECT_EQ(modelOnly->seen, std::vector<double>{4});
    EXPECT_TRUE(viewOnly->seen.empty());
    Frame();  // first frame: the leading view is copied into the model
    EXPECT_EQ(model.Count(), 7);
    // The value that fromView put into the model is passed on to the other binding within the same
    // frame.
    EXPECT_EQ(modelOnly->seen.back(), 7);
    modelOnly->view = 99;  // never read
    Frame();
    EXPECT_EQ(model.Count(), 7);
    // While this view rested at 0 the model kept its 7; it is the move to 12 that gets copied.
    viewOnly->view = 12;
    Frame();
    EXPECT_EQ(model.Count(), 12);
    EXPECT_TRUE(viewOnly->seen.empty());
    // The value written by one view reaches the other through the shared property.
    EXPECT_EQ(fromView->seen.back(), 12);
}

TEST_F(BindingTest, ColourWithoutContextWarnsAndAppliesWhite) {
    std::vector<std::string> warnings;
    int id = engine::Log::AddListener([&](const std::string& m, const std::string&, engine::LogKind k) {
        if (k == engine::LogKind::Warning) warnings.push_back(m);
    });
    // Placed at the top of the scene with no parent, so there is no data context to find.
    auto* loose = world.CreateObject("Loose")->AddComponent<ColorProbe>();
    loose->Path = "Tint";
    loose->UpdateBinding();
    // Removed ahead of the ASSERT below, which leaves the test when it fails; the listener would
    // then keep a reference to a vector that no longer exists.
    engine::Log::RemoveListener(id);
    EXPECT_EQ(warnings, std::vector<std::string>{"ModelView is null"});
    ASSERT_EQ(loose->seen.size(), 1u);
    EXPECT_EQ(loose->seen[0].a, 1);
    model.Tint(engine::Color(1, 0, 0, 1));
    // White has green 1 and this red has 0, so the check tells the bound colour from the default.
    EXPECT_EQ(Bound<ColorProbe>("Tint")->seen.back().g, 0);
}

TEST_F(BindingTest, ThrowingHandlersAndCommandsAreLoggedAndTheFrameGoesOn) {
    std::vector<std::string> caught;
    int id = engine::Log::AddListener([&](const std::string& m, const std::string&, engine::LogKind k) {
        if (k == engine::LogKind::Exception) caught.push_back(m);
    });
    // Bound before healthy, so its handler is called first and its exception comes before healthy
    // has had its turn.
    auto* failing = Bound<TextProbe>("Title");
    auto* healthy = Bound<TextProbe>("Title");
    // Set after binding, so the first value was still applied without an exception.
    failing->fail = true;
    model.Title("next");  // the failing one must not stop the other
    EXPECT_EQ(healthy->seen.back(), "next");
    auto* click = Bound<Clicker>("OnTapOk");
    click->InvokeCommand();
    EXPECT_EQ(model.taps, 1);
    // Replaces the command found by binding, so that the next click throws.
    click->_command = Weft::Command([] { throw std::logic_error("no such page"); });
    click->InvokeCommand();
    Frame();  // the failing binding's first-frame refresh throws again, and the frame goes on
    engine::Log::RemoveListener(id);
    // One from the title change, one from the command and one from the frame, in that order.
    ASSERT_EQ(caught.size(), 3u);
    EXPECT_NE(caught[0].find("widget gone"), std::string::npos);
    EXPECT_NE(caught[1].find("no such page"), std::string::npos);
    EXPECT_NE(caught[2].find("widget gone"), std::string::npos);
    EXPECT_EQ(healthy->seen.back(), "next");
}

TEST_F(BindingTest, ARowBoundBeforeItsFirstFrameOnlyRefreshes) {
    auto* rowObj = world.CreateObject("Row", page->transform());
    auto* probe = rowObj->AddComponent<TextProbe>();
    probe->Path = "Label";
    auto* item = rowObj->AddComponent<Weft::ItemDataContext>();
    testmodels::RowModel a("a");
    // Setting the item binds the probe at once, ahead of its first frame, and applies "a".
    item->SetContext(&a, 0);
    EXPECT_EQ(probe->seen, std::vector<std::string>{"a"});
    Frame();
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"a", "a"}));  // a refresh, no second bind
    // A second bind would add a second handler, and later changes would then be applied twice.
    EXPECT_EQ(a.LabelProperty().OnChange.Count(), 1);
}

}  // namespace
