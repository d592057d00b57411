/*
 * Raises the confirm popup from its template and checks it through its whole showing: a short
 * delay, a scale-in, waiting for a button, key or mask tap, then a scale-out that hides panel and
 * mask. The panel and the mask layer come from the same template and are reached through their
 * static instances. Timing matters throughout, because the popup ignores a second raise while it
 * is up and ignores close requests until the scale-in is over. The tests therefore run past one
 * phase before they try the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gui/UIButton.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UISprite.h"
#include "engine/input/Input.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/ui/overlays/MaskPage.h"
#include "game/ui/overlays/PopupPanel.h"
#include "tests/support/TestSupport.h"

namespace {

// The shipped popup template (with its own mask layer) in a fresh World.
class Popup : public ::testing::Test {
protected:
    // The instance is ready as soon as Instantiate returns, before any frame. The closing frame
    // lets the panel and mask settle into their hidden start state.
    void SetUp() override {
        engine::Resources::SetContentDir("content");
        world = std::make_unique<engine::World>();
        auto t = engine::Resources::Load<engine::Template>("UIs/PopupPanel");
        ASSERT_TRUE(t);
        engine::Instantiate(*t);
        panel = PopupPanel::Instance();
        // The tests use these pointers without checking them, so a template lacking a part fails
        // here.
        ASSERT_TRUE(panel && panel->spritePanel && panel->btnOk && MaskLayer::Instance());
        Run(1.0 / 60.0);
    }
    void Run(double seconds, double step = 1.0 / 60.0) {
        for (double t = 0; t < seconds - 1e-9; t += step) world->Frame(step);
    }
    float Scale() const { return panel->spritePanel->transform()->localScale().x; }
    bool MaskShown() const { return MaskLayer::Instance()->spriteMask->gameObject()->activeSelf(); }
    // The name must exist under Buttons in the template, as the result of Find is used unchecked.
    engine::SceneObject* Button(const char* name) const {
        return panel->spritePanel->transform()->Find(std::string("Buttons/") + name)->gameObject();
    }
    // The path is relative to the sprite panel, for example "Buttons/BtnOk/Label", and must lead
    // to an object with a label.
    std::string Text(const char* path) const {
        return panel->spritePanel->transform()
            ->Find(path)
            ->gameObject()
            ->GetComponent<engine::UILabel>()
            ->text();
    }
    // Raised and fully scaled in (0.1 s delay and 0.3 s of scale with the defaults).
    void Shown(std::optional<std::string> ok, PopupPanel::Callback cb = nullptr, bool tapCloses = false) {
        // The popup must be down beforehand, or the call is ignored. The run of 0.45 s leaves a
        // margin over the 0.4 s of delay and scale. A failed ASSERT leaves only this helper, not
        // the test that called it.
        PopupPanel::Popup("Leave?", "Stay", ok, std::move(cb), tapCloses);
        Run(0.45);
        ASSERT_FLOAT_EQ(Scale(), 1);
    }
    // Pressed in one frame (with `also`), released in the next.
    void Key(engine::KeyCode key, engine::KeyCode also = engine::KeyCode::None) {
        // Each event is queued for the coming frame, which the Run after it then plays. A call
        // therefore takes two frames, and tests that keep their own clock must add 2/60 s.
        for (engine::InputEventType type : {engine::InputEventType::KeyDown, engine::InputEventType::KeyUp}) {
            for (engine::KeyCode k : {key, also})
                if (k != engine::KeyCode::None)
                    engine::Input::Queue(engine::Time::frameCount() + 1, engine::InputEvent::Key(type, k));
            Run(1.0 / 60.0);
        }
    }

    std::unique_ptr<engine::World> world;
    PopupPanel* panel = nullptr;
    test_support::LogEntries log;
};

// The names easeUp and easyDown are keys that templates use, so renaming a field's key would break
// them.
TEST(PopupPanelParamTest, DefaultsAndTemplateKeys) {
    const PopupPanelParam d;
    EXPECT_FLOAT_EQ(d.maskAlpha, 0.7f);
    EXPECT_FLOAT_EQ(d.time, 0.3f);
    EXPECT_FLOAT_EQ(d.delayUp, 0.1f);
    EXPECT_FLOAT_EQ(d.delayDown, 0);
    EXPECT_EQ(d.panelDepth, 200);
    EXPECT_EQ(d.easeUp, engine::Ease::OutBack);
    EXPECT_EQ(d.easyDown, engine::Ease::InBack);

    PopupPanelParam p;
    // Eases are read by name, and numbers directly.
    engine::FieldTraits<PopupPanelParam>::FromJson(
        p, engine::Json{{"panelDepth", 50}, {"easyDown", "Linear"}}, nullptr);
    EXPECT_EQ(p.panelDepth, 50);
    EXPECT_EQ(p.easyDown, engine::Ease::Linear);
    EXPECT_FLOAT_EQ(p.maskAlpha, 0.7f);  // keys left out keep their values
    // An unknown key is an error instead of being skipped, so a misspelt key in a template does
    // not pass unnoticed. An unknown ease name is refused in the same way.
    EXPECT_THROW(engine::FieldTraits<PopupPanelParam>::FromJson(p, engine::Json{{"alpha", 1}}, nullptr),
                 engine::FieldError);
    EXPECT_THROW(
        engine::FieldTraits<PopupPanelParam>::FromJson(p, engine::Json{{"easeUp", "Springy"}}, nullptr),
        engine::FieldError);
    EXPECT_EQ(p.panelDepth, 50);  // a failed read changes nothing
}

TEST_F(Popup, StartsHiddenAtItsDepthAndOnePanelAScene) {
    EXPECT_FALSE(PopupPanel::isVisible());
    EXPECT_FALSE(MaskShown());
    EXPECT_EQ(panel->panel->depth(), 200);
    auto* second = world->CreateObject("Second")->AddComponent<PopupPanel>();
    // Watches the component alone, so it can be gone while its object stays.
    engine::Ref<PopupPanel> gone(second);
    Run(1.0 / 60.0);
    EXPECT_FALSE(static_cast<bool>(gone));  // the later one takes only itself away
    EXPECT_TRUE(world->Find("Second"));
    EXPECT_EQ(PopupPanel::Instance(), panel);
}

TEST_F(Popup, RaisingShowsTextsOverTheMaskAndLaysTheButtonsOut) {
    struct Case {
        const char* what;
        std::optional<std::string> ok;
        // Two buttons sit evenly about the centre, at -132 and 132, which means cells 264 wide; a
        // single one sits at 0.
        float cancelX;  // the grid centres what it shows
    };
    const Case cases[] = {{"two buttons, cancel on the left", std::string("Leave"), -132},
                          {"no OK text: cancel alone, centred", std::nullopt, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PopupPanel::Popup("Leave the battle?", "Stay", c.ok, nullptr, false);
        EXPECT_TRUE(PopupPanel::isVisible());
        EXPECT_TRUE(MaskShown());
        // One below the panel's depth of 200, so the mask lies behind the popup.
        EXPECT_EQ(MaskLayer::Instance()->panel->depth(), 199);
        EXPECT_FLOAT_EQ(MaskLayer::Instance()->spriteMask->alpha(), panel->ppParams.maskAlpha);
        EXPECT_FLOAT_EQ(Scale(), PopupPanel::HiddenScale);
        EXPECT_EQ(Text("Content/Text"), "Leave the battle?");
        EXPECT_EQ(Text("Buttons/BtnCancel/Label"), "Stay");
        EXPECT_EQ(Button("BtnOk")->activeSelf(), c.ok.has_value());
        if (c.ok) {
            EXPECT_EQ(Text("Buttons/BtnOk/Label"), *c.ok);
        }
        EXPECT_FLOAT_EQ(Button("BtnCancel")->transform()->localPosition().x, c.cancelX);
        // Less than the 0.1 s delay. The 0.37 s that follow bring the total past the 0.4 s at
        // which the scale-in ends.
        Run(0.08);
        EXPECT_FLOAT_EQ(Scale(), PopupPanel::HiddenScale);  // still in its delay
        Run(0.37);
        EXPECT_FLOAT_EQ(Scale(), 1);

        // Raised again while up: ignored, whatever it says.
        PopupPanel::Popup("Other", "No", std::string("Yes"), nullptr, false);
        EXPECT_EQ(Text("Content/Text"), "Leave the battle?");
        EXPECT_FLOAT_EQ(Scale(), 1);
        // Hides at once, without a scale-out. The next case needs that, since its raise would be
        // ignored while the panel is up.
        PopupPanel::SetVisible(false);
        EXPECT_FALSE(MaskShown());
    }
}

TEST_F(Popup, CloseRequestsWaitForTheScaleInThenItScalesOutAndHides) {
    PopupPanel::Popup("Leave?", "Stay", std::string("Leave"), nullptr, false);
    // Cancel, and the key D, all through the delay and the springy scale-in (past 1 from a third of it).
    double now = 0;
    // Each pass spends two further frames on the key, so the clock is ahead of the listed time.
    // After the pass at 0.35 it stands near 0.383, so the span to 0.38 is negative and runs no
    // frame.
    for (double at : {0.05, 0.15, 0.25, 0.35, 0.38}) {
        SCOPED_TRACE(at);
        Run(at - now);
        now = at;
        panel->OnTapCalcelBtn();
        Key(engine::KeyCode::D);
        now += 2.0 / 60.0;
        EXPECT_TRUE(PopupPanel::isVisible());
    }
    Run(0.45 - now);
    // As long as a full scale-out, so an early request that had been remembered would have closed
    // the panel by now.
    Run(0.3);
    EXPECT_TRUE(PopupPanel::isVisible());  // nothing was kept for later
    ASSERT_FLOAT_EQ(Scale(), 1);
    panel->OnTapCalcelBtn();
    EXPECT_TRUE(PopupPanel::isVisible());
    // Half of the 0.3 s scale-out. If the second tap restarted it, the panel would still be up 0.2
    // s later, at 0.35 s.
    Run(0.15);
    panel->OnTapCalcelBtn();  // while scaling out: one scale-out only
    Run(0.2);
    EXPECT_FALSE(PopupPanel::isVisible());
    EXPECT_FALSE(MaskShown());
    EXPECT_NEAR(Scale(), PopupPanel::HiddenScale, 1e-6f);
}

TEST_F(Popup, TheKeyDClosesUnlessSComesInTheSameFrame) {
    Shown(std::string("Leave"));
    // S held back the close for that press alone; the D on its own further down closes the panel
    // as usual.
    Key(engine::KeyCode::D, engine::KeyCode::S);
    Run(0.5);
    EXPECT_TRUE(PopupPanel::isVisible());
    Key(engine::KeyCode::D);
    Run(0.5);
    EXPECT_FALSE(PopupPanel::isVisible());
}

TEST_F(Popup, AMaskTapHidesTheMaskAndClosesThePanelOnlyWhenAsked) {
    struct Case {
        bool tapCloses;
        bool panelAfter;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.tapCloses);
        Shown(std::string("Leave"), nullptr, c.tapCloses);
        // Goes through the click message on the sprite's object instead of calling the layer, so
        // the template's wiring is tested too.
        MaskLayer::Instance()->spriteMask->SendMessage("OnClick");  // the mask's button
        Run(0.5);
        EXPECT_FALSE(MaskShown());
        EXPECT_EQ(PopupPanel::isVisible(), c.panelAfter);
        // Puts away the panel that the first case leaves up, so that the next Shown is not
        // ignored.
        PopupPanel::SetVisible(false);
    }
}

TEST_F(Popup, OkRunsTheCallbackOfThisShowingOnlyAndCloses) {
    std::vector<std::string> ran;
    Shown(std::string("Leave"), [&ran] { ran.push_back("first"); });
    panel->OnTapCalcelBtn();  // closed without OK: its callback goes with the showing
    Run(0.5);
    ASSERT_FALSE(PopupPanel::isVisible());

    Shown(std::string("Leave"), [&ran] { ran.push_back("second"); });
    Button("BtnOk")->GetComponent<engine::UIButton>()->SendMessage("OnClick");
    // Checked before any frame has run: the callback is called within the click, not at the end of
    // the scale-out.
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    Run(0.5);
    EXPECT_FALSE(PopupPanel::isVisible());  // the OK button closes as cancel does

    // The earlier callback must not linger, so the list still holds one entry after this OK.
    Shown(std::string("Leave"));  // no callback this time
    Button("BtnOk")->GetComponent<engine::UIButton>()->SendMessage("OnClick");
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

}  // namespace
