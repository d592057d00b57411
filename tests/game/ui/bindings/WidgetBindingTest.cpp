/*
 * Drives bindings in a simulated world and checks that values pass both ways between a model and
 * GUI widgets. The fixture hangs widgets under a page whose root context is the model. A test sets
 * a binding's fields, binds it through Bind or by letting a frame pass, then changes one side and
 * reads the other. Delays are counted in frames of fixed length, so the number of frames run
 * before a check is part of what is tested.
 */
#include "game/ui/bindings/WidgetBindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gui/UIPlayTween.h"
#include "engine/gui/UITweener.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/ui/bindings/RollTextBinding.h"
#include "game/ui/bindings/VisibilityBindings.h"
#include "tests/game/ui/binding/Models.h"

namespace {

using testmodels::PanelModel;

class WidgetBindingTest : public ::testing::Test {
protected:
    WidgetBindingTest() { root->SetContext(&model); }

    engine::SceneObject* Widget(const std::string& name = "Widget", engine::Transform* parent = nullptr) {
        return world.CreateObject(name, parent ? parent : page->transform());
    }
    // A binding on `o`, bound as on its first frame.
    template <typename B>
    B* Bind(engine::SceneObject* o, const std::string& path, std::function<void(B&)> setup = {}) {
        // Path and setup come before UpdateBinding, so the first update already sees the final
        // fields; a format or scale set on the returned pointer would miss it.
        auto* b = o->AddComponent<B>();
        b->Path = path;
        if (setup) setup(*b);
        b->UpdateBinding();
        return b;
    }
    void Frame(double dt = 1.0 / 30) { world.Frame(dt); }
    // Frames until the real-time clock reads `t`.
    void RunTo(double t) {
        while (engine::Time::realtimeAsDouble() < t - 1e-9)
            Frame(std::min(engine::Time::kMaxRealDelta, t - engine::Time::realtimeAsDouble()));
    }

    // Declaration order matters: world makes page, and root is added to page, so each must be
    // constructed before the next.
    engine::World world;
    engine::SceneObject* page = world.CreateObject("Page");
    Weft::WidgetRootContext* root = page->AddComponent<Weft::WidgetRootContext>();
    PanelModel model;
};

// Single clicks are measured from the last one that ran: 10.3 is 0.3 s after 10.0 and is dropped,
// 10.6 is 0.6 s after it and runs. Double clicks are measured from the previous click: 5.3 pairs
// with 5.0, but 5.9 comes 0.6 s later and does not pair. In 5.0, 5.2, 5.4 the middle click ends
// one pair and begins the next, hence two runs.
TEST(WidgetClickTest, ClicksRunTheCommandByRealTime) {
    struct Case {
        const char* what;
        bool doubleClick, block;
        std::vector<double> clicks;  // seconds of real time since the start
        int runs;
    };
    const std::vector<Case> cases = {
        {"the first half second after the start is ignored", false, false, {0.2, 0.45}, 0},
        {"10.0, 10.3, 10.6 run at 10.0 and 10.6", false, false, {10.0, 10.3, 10.6}, 2},
        {"a blocked button", false, true, {10.0, 11.0}, 0},
        {"double: 0, 300, 900 ms run once", true, false, {5.0, 5.3, 5.9}, 1},
        {"double: three quick clicks run twice", true, false, {5.0, 5.2, 5.4}, 2},
    };
    for (const Case& c : cases) {
        engine::World w;  // its clocks start at zero
        PanelModel m;
        auto* p = w.CreateObject("Page");
        p->AddComponent<Weft::WidgetRootContext>()->SetContext(&m);
        auto* button = w.CreateObject("Button", p->transform());
        if (c.doubleClick) {
            button->AddComponent<Weft::WidgetOnDoubleClickBinding>()->Path = "OnTapOk";
        } else {
            auto* single = button->AddComponent<Weft::WidgetOnClickBinding>();
            single->Path = "OnTapOk";
            single->block = c.block;
        }
        for (double t : c.clicks) {
            // Frames are capped at kMaxRealDelta and the last takes just the remainder, so the
            // clock stops at t. The 1e-9 absorbs rounding in the summed steps, which could
            // otherwise ask for one more tiny frame.
            while (engine::Time::realtimeAsDouble() < t - 1e-9)
                w.Frame(std::min(engine::Time::kMaxRealDelta, t - engine::Time::realtimeAsDouble()));
            button->SendMessage("OnClick");  // as the toolkit does
        }
        EXPECT_EQ(m.taps, c.runs) << c.what;
    }
}

TEST_F(WidgetBindingTest, DropSubmitAndAPauseInTypingRunTheCommand) {
    auto* o = Widget();
    auto* input = o->AddComponent<engine::UIInput>();
    auto* auto_ = Bind<Weft::WidgetOnAutoCompleteBinding>(o, "OnTapOk", [](auto& b) { b.interval = 1; });
    Bind<Weft::WidgetOnDropBinding>(o, "OnTapOk");
    Bind<Weft::WidgetOnTextCommitBinding>(o, "OnTapOk");
    // The cast makes the std::any hold an engine::SceneObject*; a bare nullptr would be stored as
    // std::nullptr_t, and an any_cast to the pointer type would fail.
    o->SendMessage("OnDrop", std::any(static_cast<engine::SceneObject*>(nullptr)));
    o->SendMessage("OnSubmit");
    EXPECT_EQ(model.taps, 2);

    // At 1/30 s a frame, 29 frames after the second letter make 0.97 s, short of the 1 s interval,
    // though 1.47 s have passed since the first. Three more make 1.07 s, and the command runs.
    input->value("a");
    for (int i = 0; i < 15; ++i) Frame();  // 0.5 s
    input->value("ab");
    for (int i = 0; i < 29; ++i) Frame();
    EXPECT_EQ(model.taps, 2) << "the wait restarted with the second letter";
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(model.taps, 3);
    input->value("");  // no new wait for an empty text
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(model.taps, 3);
    EXPECT_EQ(auto_->_time, 0);
}

TEST_F(WidgetBindingTest, RollingCountersStepTowardsTheirValue) {
    model.Count(5);
    auto* o = Widget();
    auto* label = o->AddComponent<engine::UILabel>();
    o->AddComponent<Weft::RollTextBinding>()->Path = "Count";
    Frame();
    EXPECT_EQ(label->text(), "5") << "the first value shows at once";
    for (int i = 0; i < 5; ++i) Frame();  // past the quiet time after enabling

    // Once the new value is over a second old, every digit moves at once.
    engine::Time::timeScale(100);  // frames of 3.3 s of game time
    // The step is a row of ones with as many digits as the remaining difference. From 5 to 350
    // that is 345, so 111 is added three times: 116, 227, 338. Then 12 is left and 11 is added,
    // giving 349, and a last 1 reaches 350 without overshooting.
    model.Count(350);
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        Frame();
        shown.push_back(label->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"116", "227", "338", "349", "350", "350"}));

    // Within the first second, one a step and at most one step per 0.05 s.
    engine::Time::timeScale(1);
    model.Count(0);
    for (int i = 0; i < 12; ++i) Frame();  // 0.4 s: six steps of 1 (a step every other frame)
    EXPECT_EQ(label->text(), "344");
    // These frames carry the change to 1.4 s, past its first second. Steps of 1 alone would end at
    // 344 - 15 = 329, so a lower number shows that the larger steps have set in.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_LT(std::stoi(label->text()), 344 - 15);

    // A counter enabled again shows its value at once.
    o->SetActive(false);
    model.Count(30);
    // No frame runs between enabling and the check, so the label must be written on enabling
    // itself, with the value that changed while the object was inactive.
    o->SetActive(true);
    EXPECT_EQ(label->text(), "30");
    auto* r = o->GetComponent<Weft::RollTextBinding>();
    // A difference of 30 would give a step of 11 for an old value; no game time has passed since
    // this change, so it is still 1.
    EXPECT_EQ(r->CalcStep(0, 30), 1);
}

TEST_F(WidgetBindingTest, ARollingCounterTakesOnlyAnInt) {
    std::vector<std::string> errors;
    // Added before Bind, because the type error is logged in there. The lambda holds errors by
    // reference, so it must be removed before errors goes out of scope.
    int id = engine::Log::AddListener([&](const std::string& m, const std::string&, engine::LogKind k) {
        if (k == engine::LogKind::Error) errors.push_back(m);
    });
    model.Ratio(2.5f);
    auto* o = Widget();
    auto* label = o->AddComponent<engine::UILabel>();
    Bind<Weft::RollTextBinding>(o, "Ratio");
    engine::Log::RemoveListener(id);
    EXPECT_EQ(errors, std::vector<std::string>{"RollTextBinding need bind int type!"});
    EXPECT_EQ(label->text(), "");
}

// ObjectVisible is the binding's own result, while Visible also needs the parent to be shown. With
// On false and Count 1, the child has true for the first and false for the second.
TEST_F(WidgetBindingTest, AHiddenVisibilityBindingHidesWhatIsBelowIt) {
    model.On(false);
    model.Count(1);
    auto* parent = Widget("Parent");
    auto* parentWidget = parent->AddComponent<engine::UIRectangle>();
    auto* child = Widget("Child", parent->transform());
    auto* childWidget = child->AddComponent<engine::UIRectangle>();
    auto* grandchild = Widget("Grandchild", child->transform())->AddComponent<engine::UIRectangle>();
    auto* outer = parent->AddComponent<Weft::WidgetVisibilityBinding>();
    outer->Path = "On";
    auto* inner = child->AddComponent<Weft::WidgetVisibilityBinding>();
    inner->Path = "Count";
    inner->CheckType = Weft::BooleanBinding::CHECK_TYPE::GREATER_THAN_REFERENCE;
    std::vector<bool> heard;
    // Subscribed before the first frame, which binds and raises the event. What is heard is the
    // child's own result, true, although its widget stays disabled.
    inner->OnVisibleChange += Callback<bool>([&](bool v) { heard.push_back(v); });
    Frame();
    EXPECT_FALSE(parentWidget->enabled());
    EXPECT_FALSE(childWidget->enabled()) << "a visible child under a hidden parent";
    EXPECT_FALSE(grandchild->enabled());
    EXPECT_FALSE(inner->Visible());
    EXPECT_TRUE(inner->ObjectVisible());
    EXPECT_EQ(heard, std::vector<bool>{true});

    model.On(true);  // the parent's recursion asks the child's own value
    EXPECT_TRUE(childWidget->enabled());
    EXPECT_TRUE(grandchild->enabled());
    model.Count(0);
    EXPECT_FALSE(childWidget->enabled());
    EXPECT_TRUE(parentWidget->enabled());

    // Two on one object: shown only while both are.
    model.Count(1);
    // EMPTY holds while Title has no text, so x makes this binding false. The first one is true
    // with Count 1, yet the widget goes off: both results must be true.
    auto* second = child->AddComponent<Weft::WidgetVisibilityBinding>();
    second->Path = "Title";
    second->CheckType = Weft::BooleanBinding::CHECK_TYPE::EMPTY;
    model.Title("x");
    Frame();
    EXPECT_FALSE(childWidget->enabled());
    EXPECT_FALSE(second->Visible());
}

TEST_F(WidgetBindingTest, AnimatedVisibilityChangesWhenItsTweensEnd) {
    model.On(true);
    auto* o = Widget();
    auto* w = o->AddComponent<engine::UIRectangle>();
    // Alpha runs from 1 to 0, so playing forward hides and reverse shows. The tween starts
    // disabled, which keeps it from playing before the visibility changes.
    auto* fade = o->AddComponent<engine::TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    fade->duration = 0.2f;
    fade->enabled(false);
    auto* group = o->AddComponent<engine::UIPlayTween>();
    auto* b = o->AddComponent<Weft::WidgetVisibilityBindingAnimation>();
    b->Path = "On";
    b->playTween = group;
    // The group reports its end through this delegate, and the binding applies the waiting
    // visibility then; without the call the widget would keep its old state.
    group->onFinished.Add(engine::EventDelegate(o, "AnimationEnd"));
    Frame();
    EXPECT_TRUE(w->enabled()) << "true at first applies at once";
    model.On(false);
    EXPECT_TRUE(w->enabled()) << "hiding waits for the tweens";
    EXPECT_EQ(group->playDirection, engine::UIPlayDirection::Forward);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(w->enabled());
    model.On(true);
    EXPECT_EQ(group->playDirection, engine::UIPlayDirection::Reverse);
    EXPECT_FALSE(w->enabled()) << "showing waits too";
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(w->enabled());
}

TEST_F(WidgetBindingTest, SpritesAndTexturesSizeByTheirFactor) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<float> scales;
        int width;  // icon_1 is 32 pixels wide
    };
    // The factor is found by the name's position in names. icon_1 is at index 1, so two scales
    // give 32 * 2.0 = 64; with a single scale there is no entry 1 and the general scale gives 32 *
    // 1.5 = 48. In the last case the 2.0 belongs to icon_0 and must not be used.
    const std::vector<Case> cases = {
        {"a listed name takes its factor", {"icon_0", "icon_1"}, {1.5f, 2.0f}, 64},
        {"a listed name without a factor takes scale", {"icon_0", "icon_1"}, {1.5f}, 48},
        {"a name not listed takes scale", {"icon_0"}, {2.0f}, 48},
    };
    model.Title("icon_1");
    for (const Case& c : cases) {
        auto* o = Widget();
        auto* sprite = o->AddComponent<engine::UISprite>();
        sprite->atlas("Atlas/UI");
        Bind<Weft::WidgetSpriteBindingExtend>(o, "Title", [&](auto& b) {
            b.spriteNames = c.names;
            b.spriteScales = c.scales;
            b.scale = 1.5f;
        });
        EXPECT_EQ(sprite->spriteName(), "icon_1") << c.what;
        EXPECT_EQ(sprite->width(), c.width) << c.what;
        EXPECT_EQ(sprite->height(), c.width) << c.what;
    }

    model.On(true);
    auto* flag = Widget()->AddComponent<engine::UISprite>();
    flag->atlas("Atlas/UI");
    Bind<Weft::WidgetActiveSpriteBinding>(flag->gameObject(), "On", [](auto& b) {
        b.format = "icon_{0}";
        b.activeSpriteName = "2";
        b.deActiveSpriteName = "3";
    });
    EXPECT_EQ(flag->spriteName(), "icon_2");
    model.On(false);
    EXPECT_EQ(flag->spriteName(), "icon_3");

    // Textures by path: found ones are sized; anything else clears the texture.
    model.Title("Atlas/UI");
    auto* tex = Widget()->AddComponent<engine::UITexture>();
    auto* tb = Bind<Weft::WidgetTextureBinding>(tex->gameObject(), "Title", [](auto& b) { b.scale = 0.5f; });
    EXPECT_EQ(tex->texture(), "Atlas/UI");
    // Kept for comparison: a path that finds nothing clears the texture but leaves the widget at
    // its last size.
    const int half = tex->width();
    EXPECT_GT(half, 0);
    model.Title("Atlas/NoSuch");
    EXPECT_EQ(tex->texture(), "");
    EXPECT_EQ(tex->width(), half);
    EXPECT_EQ(Weft::WidgetTextureBinding::GetTexture(std::nullopt), nullptr);
    (void)tb;

    // Icons take the configured size of their name, when there is one.
    Weft::WidgetIconBinding::iconSize.Install([](const std::string& name) {
        return name == "UI" ? engine::Vector2{40, 20} : engine::Vector2{};
    });
    model.Title("Atlas/UI");
    auto* icon = Widget()->AddComponent<engine::UITexture>();
    Bind<Weft::WidgetIconBinding>(icon->gameObject(), "Title", [](auto& b) { b.scale = 1.5f; });
    EXPECT_EQ(icon->width(), 60);
    EXPECT_EQ(icon->height(), 30);
}

TEST_F(WidgetBindingTest, LabelsShowTextsTimesAndCases) {
    using Weft::WidgetTextBindingExtend;
    struct Time {
        int seconds;
        const char* shown;
    };
    // 3725 s is 1 h, 2 min and 5 s. Hours are not wrapped into days and may take three digits:
    // 360000 / 3600 = 100.
    for (const Time& t :
         std::vector<Time>{{0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}})
        EXPECT_EQ(WidgetTextBindingExtend::ConvertToTime(t.seconds), t.shown);

    model.Count(3725);
    auto* timeLabel = Widget()->AddComponent<engine::UILabel>();
    Bind<WidgetTextBindingExtend>(timeLabel->gameObject(), "Count", [](auto& b) {
        b.convertToTime = true;
        b.Format = "T {0}";
    });
    EXPECT_EQ(timeLabel->text(), "T 01:02:05");

    model.TitleProperty().SetNull();
    auto* plain = Widget()->AddComponent<engine::UILabel>();
    plain->text("kept");
    Bind<Weft::WidgetTextBinding>(plain->gameObject(), "Title",
                                  [](auto& b) { b.textCase = Weft::TextCase::TitleCase; });
    EXPECT_EQ(plain->text(), "kept") << "a null text leaves the label";
    auto* extend = Widget()->AddComponent<engine::UILabel>();
    Bind<WidgetTextBindingExtend>(extend->gameObject(), "Title", [](auto& b) { b.Format = "[{0}]"; });
    EXPECT_EQ(extend->text(), "[]") << "the extended label shows the format with no value";
    model.Title("hello world");
    // TitleCase raises the first letter of the whole text here, not of each word.
    EXPECT_EQ(plain->text(), "Hello world");
}

TEST_F(WidgetBindingTest, WidgetsWriteBackIntoTheModel) {
    model.Count(50);
    model.Big(200);
    // Generic, because it is passed to bindings of different classes. MaxPath names the property
    // the value is divided by, 50 / 200 = 0.25; writing back multiplies by it again.
    auto bounded = [](auto& b) { b.MaxPath = "Big"; };

    auto* fill = Widget()->AddComponent<engine::UISprite>();
    fill->type(engine::UISpriteType::Filled);
    Bind<Weft::WidgetFillAmountBinding>(fill->gameObject(), "Count", bounded);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);

    auto* bar = Widget()->AddComponent<engine::UIProgressBar>();
    Bind<Weft::WidgetProgressBarBinding>(bar->gameObject(), "Count", bounded);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);

    auto* sliced = Widget()->AddComponent<engine::UISprite>();
    sliced->fillAmount(0.25f);  // its fill amount is what it writes back
    // 301 * 0.25 = 75.25, cut to 75. The fill amount set above equals 50 / 200, so writing it back
    // would leave Count as it is.
    auto* sb = Bind<Weft::WidgetFillAmountBinding_SlicedSprite>(sliced->gameObject(), "Count", [&](auto& b) {
        bounded(b);
        b.spriteBasicSize = {301, 10};
    });
    EXPECT_EQ(sliced->width(), 75) << "truncated toward zero";

    auto* input = Widget()->AddComponent<engine::UIInput>();
    Bind<Weft::WidgetInputBinding>(input->gameObject(), "Title");
    EXPECT_EQ(input->value(), "Ready");

    Frame();
    Frame();
    EXPECT_EQ(model.Count(), 50) << "unchanged widgets write nothing";
    EXPECT_FALSE(sb->polling()) << "the sliced fill stops polling once nothing changes";
    // 0.5 * 200 = 100 goes into Count on the next frame, and that change moves the bar to 100 /
    // 200. In the other direction, 0.75 on the bar gives 150.
    fill->fillAmount(0.5f);
    Frame();
    EXPECT_EQ(model.Count(), 100);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f) << "the bar follows the model";
    bar->value(0.75f);
    Frame();
    EXPECT_EQ(model.Count(), 150);
    input->value("typed");
    Frame();
    EXPECT_EQ(model.Title(), "typed");
}

TEST_F(WidgetBindingTest, ColoursAndAlpha) {
    auto* o = Widget();
    auto* w = o->AddComponent<engine::UIRectangle>();
    w->color({0.2f, 0.4f, 0.6f, 1});
    auto* c = o->AddComponent<Weft::WidgetColorBindingExtend>();
    c->Path = "Tint";
    // Stores the widget's present colour as the one to return to, so it must run before the first
    // tint is applied. White in the model brings this colour back instead of painting white.
    c->SetOriginalColor();
    model.Tint({1, 0, 0, 1});
    c->UpdateBinding();
    EXPECT_EQ(w->color(), engine::Color(1, 0, 0, 1));
    model.Tint({1, 1, 1, 1});  // white restores
    EXPECT_EQ(w->color(), engine::Color(0.2f, 0.4f, 0.6f, 1));

    model.On(true);
    auto* a = Widget()->AddComponent<engine::UIRectangle>();
    Bind<Weft::WidgetActiveColorBinding>(a->gameObject(), "On", [](auto& b) {
        b.activeColor = {0, 1, 0, 1};
        b.normalColor = {0.5f, 0.5f, 0.5f, 1};
    });
    EXPECT_EQ(a->color(), engine::Color(0, 1, 0, 1));
    model.On(false);
    EXPECT_EQ(a->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
    model.Ratio(0.25f);
    Bind<Weft::WidgetAlphaBinding>(a->gameObject(), "Ratio");
    EXPECT_FLOAT_EQ(a->alpha(), 0.25f);
}

}  // namespace
