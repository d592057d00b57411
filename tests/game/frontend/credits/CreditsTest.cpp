// The credits: where the text starts, what it says, how fast it rises, where it stops, and the
// closing tween.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/gui/UILabel.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UITweener.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/core/time/TimeManager.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/credits/CreditPage.h"
#include "game/ui/screen/UIRootManager.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

// Builds the credits page by hand, a label inside a scroll object that carries the fade, and gives
// it a known version, date and text pattern. The tests follow the label's y position frame by
// frame.
class Credits : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        const auto path = dir_ / "GameConfig-credits.json";
        std::ofstream(path)
            << R"({"platformConfigs": [{"platform": "Official", "displayVersion": "2.3.4"}]})";
        GameConfigManager::AssetPath(path.string());
        // A manager made earlier may hold other settings, so it is destroyed and the next use
        // makes one from the path set above.
        if (GameConfigManager::Exist())
            engine::World::DestroyImmediate(GameConfigManager::inst()->gameObject());
        LanguageManager::inst()->LoadLanguage(R"({"CreditMsg": "v{0} ({1}) {2}"})");
        world_->CreateObject("TimeManager")
            ->AddComponent<TimeManager>()
            ->ResetServerTime(1767225600000.0);  // 2026-01-01
        ui = engine::UIRoot::Create();
        ui->gameObject()->AddComponent<UIRootManager>();
        Frames(1);

        engine::SceneObject* root = world_->CreateObject(CreditPageLogic::Name);
        engine::SceneObject* scroll = world_->CreateObject("Scroll");
        scroll->transform()->SetParent(root->transform());
        fade = scroll->AddComponent<engine::TweenAlpha>();
        fade->duration = 0.5f;
        // The fade must stay still until the text has left the screen, so it starts disabled.
        fade->enabled(false);
        engine::SceneObject* text = world_->CreateObject("Msg");
        text->transform()->SetParent(scroll->transform());
        label = text->AddComponent<engine::UILabel>();
        // Clamping leaves the label's height as the tests set it, and the stopping point is worked
        // out from that height.
        label->overflow(engine::UILabelOverflow::ClampContent);
        page = root->AddComponent<CreditPageLogic>();
        page->msg = label;
        page->tweener = fade;
    }
    void Open() { page->Show(CreditPageLogic::Name, 10, nullptr); }
    float Y() const { return label->transform()->localPosition().y; }

    engine::UIRoot* ui = nullptr;
    engine::TweenAlpha* fade = nullptr;
    engine::UILabel* label = nullptr;
    CreditPageLogic* page = nullptr;
};

TEST_F(Credits, TheTextStartsAtTheBottomEdgeWithTheVersionYearAndCompany) {
    Open();
    // Half of the 1080 screen height below the centre.
    EXPECT_EQ(Y(), -540);
    EXPECT_EQ(label->text(), "v2.3.4 (2026) Kestrane LLC");
    // The speed is the screen height divided by the 10 passed to Show: 1080 / 10 = 108.
    EXPECT_FLOAT_EQ(page->speed, 108);
    EXPECT_TRUE(page->move);
}

TEST_F(Credits, TheTextStopsOnceItsLowerEdgeHasLeftTheTop) {
    struct Case {
        int uiHeight;
        int labelHeight;
    };
    // With a height of 1081 the start is still -540, because the half is cut to an integer, but
    // the speed becomes 108.1. A label of height 0 checks that the stop also works without any
    // text height.
    const Case cases[] = {{1080, 300}, {1081, 300}, {1080, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.uiHeight) + " high, label " + std::to_string(c.labelHeight));
        // Both heights are set before Open, which derives the start and the speed from the screen
        // height.
        ui->manualHeight(c.uiHeight);
        label->height(c.labelHeight);
        Open();
        EXPECT_EQ(Y(), -540);  // an odd height starts at its integer half
        EXPECT_FLOAT_EQ(page->speed, c.uiHeight / 10.0f);
        float before = Y();
        int frames = 0;
        // The limit of 1000 frames keeps a text that never stops from hanging the test; the
        // assertion after the loop then fails.
        while (page->move && frames < 1000) {
            before = Y();
            Frames(1);
            ++frames;
        }
        ASSERT_FALSE(page->move);
        // The lower edge is y minus the label's height, so a 300 high label has to reach y = 840.
        // Together with the next check on the frame before, this pins the stop to the first frame
        // that gets there.
        EXPECT_GE(Y() - c.labelHeight, 540);
        EXPECT_LT(before - c.labelHeight, 540);  // and not a frame later
        // Then the closing tween, then the page hides.
        EXPECT_TRUE(page->shown);
        // Enough frames for the 0.5 s fade to finish, after which the page hides itself.
        Frames(20);
        EXPECT_FALSE(page->shown);
        EXPECT_FLOAT_EQ(fade->tweenFactor(), 1);
    }
}

TEST_F(Credits, OpeningAgainRestartsTheTextAndTheClosingTween) {
    Open();
    Frames(400);  // past the top and through the tween
    ASSERT_FALSE(page->shown);
    Open();
    EXPECT_EQ(Y(), -540);
    EXPECT_TRUE(page->move);
    // The first run left the factor at its end, so opening has to wind it back or the next closing
    // fade would have nothing left to play.
    EXPECT_EQ(fade->tweenFactor(), 0);
    Frames(1);
    EXPECT_GT(Y(), -540);
}

TEST_F(Credits, CloseHidesAtOnceWithoutTheClosingTween) {
    Open();
    // The text is still on its way up here, so the close comes before the fade would have started
    // by itself.
    Frames(30);
    page->ClickClose();
    EXPECT_FALSE(page->shown);
    EXPECT_EQ(fade->tweenFactor(), 0);
    EXPECT_FALSE(fade->enabled());
}

}  // namespace
