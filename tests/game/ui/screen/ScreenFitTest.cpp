/*
 * Checks how the UI root picks its height from the screen's aspect and how backgrounds are scaled
 * to cover the resulting area. Adding a manager adjusts the root at once, while a background is
 * sized once a frame has run or when it is enabled again. Screen size and script patches are
 * shared state, so the tests put them back.
 */
#include <gtest/gtest.h>

#include "engine/gui/UIRoot.h"
#include "engine/gui/UIWidget.h"
#include "engine/render/Screen.h"
#include "engine/script/LuaHost.h"
#include "game/ui/screen/UIRootManager.h"
#include "tests/engine/gui/GuiTestSupport.h"

namespace {

class ScreenFitTest : public gui_test::GuiTest {
protected:
    ~ScreenFitTest() override { engine::Screen::SetSize(1280, 720); }
    UIRootManager* Manager() { return root->gameObject()->AddComponent<UIRootManager>(); }
    // The widget and original size are set after the component is added, so read the result only
    // after a frame has run.
    UIBackgroundSizeAdapter* Background(engine::Vector2 original) {
        auto* w = AddWidget<engine::UIRectangle>("bg");
        auto* a = w->gameObject()->AddComponent<UIBackgroundSizeAdapter>();
        a->widget = w;
        a->originalSize = original;
        return a;
    }
};

TEST(ScreenFit, ManualHeightByAspect) {
    struct Case {
        float aspect;
        int height;
    };
    // Up to 1.8 the height is 1920 / aspect: 1.8 gives 1066.67, expected as 1067. The cases from
    // 2.0 on stay at 1080, where the division would give 960 for 2.0.
    const Case cases[] = {{16.0f / 9.0f, 1080}, {4.0f / 3.0f, 1440}, {1.8f, 1067}, {2.0f, 1080},
                          {2.3333f, 1080},      {1.5f, 1280},        {1.0f, 1920}};
    for (const Case& c : cases) EXPECT_EQ(UIRootManager::CalcManualHeight(c.aspect), c.height) << c.aspect;
}

TEST_F(ScreenFitTest, TheRootTakesTheHeightAndTheActiveSizeFollows) {
    struct Case {
        int w, h;
        float activeW, activeH;
    };
    // Active width is height times aspect: 1067 x 1.8 = 1920.6, expected as 1921.
    const Case cases[] = {
        {1280, 720, 1920, 1080}, {1024, 768, 1920, 1440}, {2520, 1080, 2520, 1080}, {1800, 1000, 1921, 1067}};
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        UIRootManager* m = Manager();
        EXPECT_FLOAT_EQ(m->ActiveHeight(), c.activeH) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(m->ActiveWidth(), c.activeW) << c.w << "x" << c.h;
        EXPECT_EQ(root->manualHeight(), static_cast<int>(c.activeH));
        engine::World::Current().DestroyImmediate(m);
    }
}

TEST_F(ScreenFitTest, TheResizeNoticeComesOnlyWhenThePixelSizeChanged) {
    int notices = 0;
    engine::UIRoot::AddResizeListener([&] { ++notices; });
    UIRootManager* m = Manager();  // the first adjustment is a change from nothing
    EXPECT_EQ(notices, 1);
    EXPECT_FLOAT_EQ(m->screenWidth, 1280);
    m->SetRootHeight();
    Frames(2);  // its first frame adjusts again
    EXPECT_EQ(notices, 1);
    engine::Screen::SetSize(1024, 768);
    m->SetRootHeight();
    EXPECT_EQ(notices, 2);
}

TEST_F(ScreenFitTest, BackgroundsCoverTheActiveArea) {
    struct Case {
        int screenW, screenH;
        engine::Vector2 append;
        int w, h;
    };
    // The larger ratio of active to original size is the scale: for 2520 x 1080, 2520 / 2400 =
    // 1.05 wins over 1080 / 1350 = 0.8, and 1350 x 1.05 = 1417.5 rounds up to 1418.
    const Case cases[] = {
        {1280, 720, {0, 0}, 1920, 1080},     // scale 0.8, exactly covering
        {2520, 1080, {0, 0}, 2520, 1418},    // scale 1.05, cut off top and bottom
        {1280, 720, {2.5f, 0}, 1923, 1080},  // each term rounded up alone
    };
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.screenW, c.screenH);
        UIRootManager* m = Manager();
        UIBackgroundSizeAdapter* a = Background({2400, 1350});
        a->appendSize = c.append;
        Frames(1);
        auto* w = a->widget.get();
        EXPECT_EQ(w->width(), c.w) << c.screenW;
        EXPECT_EQ(w->height(), c.h) << c.screenW;
        // The background goes together with its object; the manager sits on the shared root, so
        // just the component is removed and the next case starts with a single manager.
        engine::World::Current().DestroyImmediate(a->gameObject());
        engine::World::Current().DestroyImmediate(m);
    }
    EXPECT_NEAR(UIBackgroundSizeAdapter::CalcAdaptScale({2520, 1080}, {2400, 1350}), 1.05f, 1e-6f);
}

TEST_F(ScreenFitTest, WithoutAManagerOrAFixedSizeABackgroundIsSizedFor2400By1350) {
    UIBackgroundSizeAdapter* a = Background({1200, 675});
    Frames(1);
    EXPECT_EQ(a->widget->width(), 2400);
    EXPECT_EQ(a->widget->height(), 1350);
    // The new fields take effect on enabling, with no frame between. The width ratio 600 / 1200 =
    // 0.5 beats 100 / 675, about 0.15.
    a->useFixedSize = true;
    a->fixedSize = {600, 100};
    a->enabled(false);
    a->enabled(true);  // every enable sizes it again: scale 0.5, 337.5 rounded up
    EXPECT_EQ(a->widget->width(), 600);
    EXPECT_EQ(a->widget->height(), 338);
}

}  // namespace

namespace {

// Patched from a script: a static rule with its argument, and a sizing step with two-vector arguments.
TEST_F(ScreenFitTest, ScriptsPatchTheFitRules) {
    auto& lua = engine::LuaHost::Instance();
    lua.Run(R"(
        patch.set("UIRootManager", "CalcManualHeight", function(asp) return 1000 end)
        patch.set("UIBackgroundSizeAdapter", "CalcAdaptScale", function(screen, item) return screen.x / item.y end))",
            "test");
    EXPECT_EQ(UIRootManager::CalcManualHeight(1.5f), 1000);
    // The patch divides 300 by 100; the built-in rule would take the larger ratio, 300 / 1.
    EXPECT_FLOAT_EQ(UIBackgroundSizeAdapter::CalcAdaptScale({300, 1}, {1, 100}), 3.0f);
    lua.Run(
        R"(patch.clear("UIRootManager", "CalcManualHeight") patch.clear("UIBackgroundSizeAdapter", "CalcAdaptScale"))",
        "test");
    // With the patch cleared the built-in rule answers again: 1920 / 1.5 = 1280.
    EXPECT_EQ(UIRootManager::CalcManualHeight(1.5f), 1280);
    engine::LuaHost::Destroy();
}

}  // namespace
