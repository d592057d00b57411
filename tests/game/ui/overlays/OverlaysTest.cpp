/*
 * Plays a toast, a full-screen mask page and a mask layer frame by frame and reads the widgets
 * back after chosen times. The fixture builds a World on the content directory, reaches pages
 * through the page controller, and advances the clock with Run, so each expectation is tied to a
 * count of frames. The layer tests extend it with a hand-made mask object, because MaskLayer is
 * driven by static calls on one current instance. Time scale is global state shared by the tests,
 * and is put back to 1 when each one ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/gui/UILabel.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/motion/WidgetMotion.h"
#include "game/ui/overlays/MaskPage.h"
#include "game/ui/overlays/PromptMsgPage.h"
#include "game/ui/pages/PageController.h"
#include "tests/support/TestSupport.h"

namespace {

// The shipped templates, on a World with a page controller.
class Overlays : public ::testing::Test {
protected:
    // The colour test also calls this and TearDown by hand in the middle of its body, so the pair
    // must stay repeatable within one test.
    void SetUp() override {
        engine::Resources::SetContentDir("content");
        world = std::make_unique<engine::World>();
    }
    // The time scale is static and outlives the World, so a test that stops while paused would
    // otherwise freeze the next one.
    void TearDown() override {
        engine::Time::timeScale(1);
        world.reset();
    }
    // Steps whole frames and rounds a part frame up: 0.1 s is 6 frames, 0.22 s is 14. The 1e-9
    // keeps rounding in the summed t from adding a frame at an exact multiple. A zero or negative
    // span runs none.
    void Run(double seconds, double step = 1.0 / 60.0) {
        for (double t = 0; t < seconds - 1e-9; t += step) world->Frame(step);
    }
    Pages::PageController& pc() { return *Pages::PageController::inst(); }
    // Gives null both for a name the controller has no page for and for a page of another type, so
    // callers assert on the result before using it.
    template <typename T>
    T* Page(const std::string& name) {
        auto it = pc().pageMap.find(name);
        return it == pc().pageMap.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    PromptMsgPage* Toast() { return Page<PromptMsgPage>("PromptMsgPage"); }
    // Dereferences the toast page, so it may be called only after a first show has created it.
    engine::UILabel* Label() { return Toast()->msgTxt.get(); }

    std::unique_ptr<engine::World> world;
    // Built with the fixture, before SetUp, so it is in place before the World exists.
    test_support::LogEntries log;
};

// ---- the toast ----

TEST_F(Overlays, ToastTimelineWithTheDefaults) {
    ASSERT_TRUE(pc().ShowPopPage("PromptMsgPage", PageData::Hash("text", "Saved")));
    ASSERT_TRUE(Toast() && Label());
    EXPECT_EQ(Label()->text(), "Saved");
    EXPECT_FLOAT_EQ(Label()->alpha(), 0);
    EXPECT_FLOAT_EQ(Label()->transform()->localScale().x, 0.9f);

    // Times are absolute, counted from the show, and each value has its own tolerance because the
    // curve is sampled at frame ends. A scale of -1 means the scale is not checked in that row.
    struct Row {
        double at;  // seconds since the show
        float alpha, alphaTol;
        float y, yTol;
        float scale;
        bool shown;
    };
    // Fully visible at 0.2 s, rise and scale done at 1.2 s (y 60), fading from 4.2 s, gone at 5.2 s.
    const Row rows[] = {
        {0.1, 0.75f, 0.1f, 25, 15, -1, true},   {0.22, 1, 0, 35, 15, -1, true},
        {1.25, 1, 0, 60, 0.01f, 1, true},       {4.15, 1, 0, 60, 0.01f, 1, true},
        {4.7, 0.4f, 0.25f, 60, 0.01f, 1, true}, {5.25, 0, 0.01f, 60, 0.01f, 1, false},
    };
    double now = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        // Only the difference from the last row is run, and each part rounds up to a frame. The
        // second row runs 0.12 s as 8 frames, so it is read at 14 frames, 0.233 s, rather than
        // 0.22. Rows near a turning point need room for this drift.
        Run(r.at - now);
        now = r.at;
        EXPECT_EQ(pc().IsPopPageActive("PromptMsgPage"), r.shown);
        EXPECT_NEAR(Label()->alpha(), r.alpha, r.alphaTol);
        EXPECT_NEAR(Label()->transform()->localPosition().y, r.y, r.yTol);
        if (r.scale > 0) {
            EXPECT_NEAR(Label()->transform()->localScale().x, r.scale, 1e-4f);
        }
    }
    EXPECT_FALSE(Toast()->gameObject()->activeSelf());
}

// Each case is sampled on both sides of the moment its hold ends, so a wrong hold fails whether it
// is too short or too long.
TEST_F(Overlays, ToastColourAndHoldFromTheBag) {
    struct Case {
        const char* what;
        PageDataPtr bag;
        engine::Color rgb;
        // This is the 1.2 s rise plus the hold: 1.2 + 0 for sustain 0, 1.2 + 1 for the text "1",
        // and 4.2 where the bag sets none, which makes the default hold 3 s.
        double fadeStartsAfter;  // the hold's end
    };
    // The alpha of 0.5 differs from the 1 expected on the label, so a colour copied whole from the
    // bag would be noticed.
    const engine::Color green{0.1f, 0.8f, 0.2f, 0.5f};
    const Case cases[] = {
        {"no colour: the red text colour", PageData::Hash("text", "x"), UIDataUtils::RED_TXT_COLOR, 4.2},
        {"a colour: its alpha is the fade's", PageData::Hash("color", green), green, 4.2},
        {"sustain 0: fading once the rise is done", PageData::Hash("sustain", 0), UIDataUtils::RED_TXT_COLOR,
         1.2},
        {"sustain as text", PageData::Hash("sustain", std::string("1")), UIDataUtils::RED_TXT_COLOR, 2.2},
    };
    // (250, 90, 50, 255) × 0.00392, not / 255.
    EXPECT_FLOAT_EQ(UIDataUtils::RED_TXT_COLOR.r, 0.98f);
    // 90 × 0.00392 is 0.3528, while 90 / 255 is about 0.35294; EXPECT_FLOAT_EQ is tight enough to
    // tell them apart.
    EXPECT_FLOAT_EQ(UIDataUtils::RED_TXT_COLOR.g, 0.3528f);
    EXPECT_FLOAT_EQ(UIDataUtils::RED_TXT_COLOR.b, 0.196f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh World per case keeps the colour and hold of one toast from reaching the next.
        TearDown();
        SetUp();
        pc().ShowPopPage("PromptMsgPage", c.bag);
        // Half a second is past the fade-in and before the earliest hold end at 1.2 s, so alpha
        // must be exactly 1 here.
        Run(0.5);
        const engine::Color shown = Label()->color();
        EXPECT_FLOAT_EQ(shown.r, c.rgb.r);
        EXPECT_FLOAT_EQ(shown.g, c.rgb.g);
        EXPECT_FLOAT_EQ(shown.b, c.rgb.b);
        EXPECT_FLOAT_EQ(shown.a, 1);
        // Stops 0.05 s before the fade. The next 0.15 s ends 0.1 s into it, and one more second
        // passes its end. For sustain 0 the samples fall at 1.15, 1.3 and 2.3 s.
        Run(c.fadeStartsAfter - 0.5 - 0.05);
        EXPECT_FLOAT_EQ(Label()->alpha(), 1);
        Run(0.15);
        EXPECT_LT(Label()->alpha(), 1);
        Run(1.0);
        EXPECT_FALSE(pc().IsPopPageActive("PromptMsgPage"));
    }
}

TEST_F(Overlays, ANewToastStartsOverAndAPausedGameHoldsIt) {
    pc().ShowPopPage("PromptMsgPage", PageData::Hash("text", "first"));
    Run(0.5);
    pc().ShowPopPage("PromptMsgPage", PageData::Hash("text", "second", "keepDepthIfExist", false));
    EXPECT_EQ(Label()->text(), "second");
    // Alpha and height back at their start show that the timeline was restarted, not just the text
    // replaced.
    EXPECT_FLOAT_EQ(Label()->alpha(), 0);
    EXPECT_FLOAT_EQ(Label()->transform()->localPosition().y, 0);
    Run(4.0);  // 4.5 s after the first: the first's hold would have ended at 4.2
    EXPECT_FLOAT_EQ(Label()->alpha(), 1);
    // Now 5.3 s after the second show, past its end at 5.2 s.
    Run(1.3);
    EXPECT_FALSE(pc().IsPopPageActive("PromptMsgPage"));

    pc().ShowPopPage("PromptMsgPage");  // no text: an empty label that still runs its timeline
    EXPECT_EQ(Label()->text(), "");
    // Stops in the middle of the rise, which lasts until 1.2 s, so the height would change if the
    // toast's clock still ran.
    Run(0.5);
    engine::Time::timeScale(0);
    const float y = Label()->transform()->localPosition().y;
    // Ten seconds of frames are longer than the whole 5.2 s timeline, so a toast on unscaled time
    // would be gone.
    Run(10);
    EXPECT_FLOAT_EQ(Label()->transform()->localPosition().y, y);
    EXPECT_TRUE(pc().IsPopPageActive("PromptMsgPage"));
    engine::Time::timeScale(1);
    // About 4.7 s of the timeline were left when the pause began.
    Run(5);
    EXPECT_FALSE(pc().IsPopPageActive("PromptMsgPage"));
}

// ---- the mask page ----

TEST_F(Overlays, MaskPageBlocksAtTheTopAndKeepsItsIndicatorSetting) {
    // Writes the depth and block entries into the caller's bag, so each call is given a bag of its
    // own. The returned object lets a later show be compared with the first.
    const auto show = [this](PageDataPtr bag) {
        bag->Add("depth", 1000);
        bag->Add("block", true);
        return pc().ShowPopPage("MaskPage", bag);
    };
    engine::SceneObject* first = show(PageData::Hash("circle", false));
    ASSERT_TRUE(first);
    MaskPage* mask = Page<MaskPage>("MaskPage");
    ASSERT_TRUE(mask && mask->animSprite && mask->mask);
    EXPECT_FALSE(mask->animSprite->enabled());
    EXPECT_TRUE(mask->mask->blocked());
    EXPECT_EQ(show(std::make_shared<PageData>()), first);  // no second mask
    EXPECT_FALSE(mask->animSprite->enabled());             // no "circle": as it was
    EXPECT_EQ(pc().GetPageDepth("MaskPage"), 1000);
    EXPECT_TRUE(pc().HasPopPage());
    show(PageData::Hash("circle", true));
    EXPECT_TRUE(mask->animSprite->enabled());
    pc().ShowPopPage("Nowhere");
    pc().ClickMaskPage();  // never hides a page at 1000
    // Gives a hide time to play out; checking at once could miss one that had merely begun.
    Run(0.5);
    EXPECT_TRUE(pc().IsPopPageActive("MaskPage"));
    mask->ClickClose();
    Run(0.5);
    EXPECT_FALSE(pc().IsPopPageActive("MaskPage"));
    EXPECT_FALSE(pc().HasPopPage());
}

TEST_F(Overlays, MaskPageIndicatorTurnsWhileTheGameIsPaused) {
    auto bag = PageData::Hash("circle", true);
    bag->Add("depth", 1000);
    ASSERT_TRUE(pc().ShowPopPage("MaskPage", bag));
    MaskPage* mask = Page<MaskPage>("MaskPage");
    auto* spin = dynamic_cast<SimpleSpin*>(mask->anim.get());
    ASSERT_TRUE(spin);
    EXPECT_TRUE(spin->ignoreTimeScale);
    // The spin sits on the indicator's own object, so the angle read from its transform below is
    // the one on screen.
    EXPECT_EQ(spin->gameObject(), mask->animSprite->gameObject());
    Run(0.1);
    engine::Time::timeScale(0);
    engine::Transform* indicator = spin->transform();
    const float before = indicator->localEulerAngles().z;
    // Six frames at time scale 0 must still turn it by more than 10 degrees, which scaled time
    // could not do.
    Run(0.1);
    EXPECT_GT(std::fabs(indicator->localEulerAngles().z - before), 10);
    // Switched off with the indicator, it holds still.
    mask->Circle(false);
    const float held = indicator->localEulerAngles().z;
    Run(0.1);
    EXPECT_EQ(indicator->localEulerAngles().z, held);
}

// ---- the mask layer ----

class Layer : public Overlays {
protected:
    // The sprite is assigned after AddComponent but before the first frame. The layer looks for
    // its sprite during that frame and logs an error without one, as the bare layer in
    // OneLayerAtATime shows.
    void SetUp() override {
        Overlays::SetUp();
        engine::SceneObject* o = world->CreateObject("MaskLayer");
        o->AddComponent<engine::UIPanel>();
        engine::SceneObject* s = world->CreateObject("Sprite");
        s->transform()->SetParent(o->transform(), false);
        sprite = s->AddComponent<engine::UISprite>();
        layer = o->AddComponent<MaskLayer>();
        layer->spriteMask = sprite;
        Run(1.0 / 60.0);
    }
    // Looks at the sprite's object, as hiding the mask switches that off.
    bool Visible() const { return sprite->gameObject()->activeSelf(); }

    engine::UISprite* sprite = nullptr;
    MaskLayer* layer = nullptr;
};

TEST_F(Layer, MaskTapsRunTheCallbackAndMayHideAfterADelay) {
    EXPECT_EQ(MaskLayer::Instance(), layer);
    EXPECT_EQ(sprite->depth(), MaskLayer::SpriteDepth);
    // Blue with alpha 1, so the checks below can see Mask replace the alpha with 0.5 and leave the
    // blue channel at 1.
    MaskLayer::SetColor({0, 0, 1, 1});
    struct Case {
        bool hideOnTap;
        bool visibleAfter;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.hideOnTap);
        int taps = 0;
        MaskLayer::Mask(
            40, 0.5f, [&taps] { ++taps; }, 0.3f, c.hideOnTap);
        EXPECT_TRUE(Visible());
        EXPECT_EQ(layer->panel->depth(), 40);
        EXPECT_FLOAT_EQ(sprite->alpha(), 0.5f);
        EXPECT_FLOAT_EQ(sprite->color().b, 1);  // the colour stays
        // The callback runs inside the tap, before a frame passes; the hide alone is put off, by
        // 0.3 s, and the 0.4 s run below covers it.
        layer->OnTapMask();
        EXPECT_EQ(taps, 1);
        EXPECT_TRUE(Visible());  // the hide waits its delay
        Run(0.4);
        EXPECT_EQ(Visible(), c.visibleAfter);
    }
}

TEST_F(Layer, FadesAndWhatAMaskCallCancels) {
    int ends = 0;
    MaskLayer::FadeToAnimate(0, 0.8f, 0, 0.5f, [&ends] { ++ends; });
    EXPECT_TRUE(Visible());
    EXPECT_FLOAT_EQ(sprite->alpha(), 0);
    Run(0.45);
    EXPECT_GT(sprite->alpha(), 0.7f);  // exponential ease-out: nearly there
    EXPECT_EQ(ends, 0);
    // The total is now 0.55 s, just past the 0.5 s fade, so the end action has run once and the
    // sprite is hidden at its final alpha.
    Run(0.1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Visible());
    EXPECT_NEAR(sprite->alpha(), 0.8f, 1e-4f);

    // A mask during a fade: no end action, no hide, but the alpha goes on to the fade's end.
    MaskLayer::FadeToAnimate(0.2f, 0.0f, 0.5f, [&ends] { ++ends; });  // from 0.8, after 0.2 s
    Run(0.1);
    // Arrives 0.1 s into the fade's 0.2 s delay. Its alpha of 0.8 does not last, since the fade
    // still runs to 0.
    MaskLayer::Mask(5, 0.8f, nullptr, 0, false);
    Run(1.0);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(Visible());
    EXPECT_NEAR(sprite->alpha(), 0, 1e-4f);
}

TEST_F(Layer, OneLayerAtATime) {
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle.
    engine::Ref<engine::SceneObject> second = world->CreateObject("Second");
    second->AddComponent<MaskLayer>();
    Run(1.0 / 60.0);
    EXPECT_EQ(MaskLayer::Instance(), layer);
    EXPECT_FALSE(static_cast<bool>(second));  // the later layer takes its object with it
    // The second layer has no sprite either, yet logs nothing, so it is removed before the sprite
    // check.
    EXPECT_EQ(log.Count(engine::LogKind::Error, "the SpriteMask is Null!!!"), 0);

    // Destroys the old World before the new one is built; assigning the new one directly would let
    // both exist for a moment.
    world.reset();
    world = std::make_unique<engine::World>();
    EXPECT_EQ(MaskLayer::Instance(), nullptr);
    MaskLayer::SetVisible(true);  // no layer: nothing
    MaskLayer::Mask(1, 1, nullptr, 0, true);
    world->CreateObject("Bare")->AddComponent<MaskLayer>();
    Run(1.0 / 60.0);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "the SpriteMask is Null!!!"), 1);
    sprite = nullptr;
}

}  // namespace
