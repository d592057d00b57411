/*
 * Tests the scrolling background: which set a scene gets, how camera travel and drift become
 * texture offsets, and how a set is attached to the camera. Some tests build sets from plain
 * configs and call SetWorldOffset themselves; others write small templates to the content folder
 * or use the shipped ones. In the feed tests a BattlefieldBGFeed finds the main camera on its
 * first frame, brings in the set for the profile's scene and from then on passes on the camera's
 * movement. Offsets are read both from the layer's cache and from the material its renderer draws
 * with.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "game/battle/field/scene/BattlefieldBGMgr.h"
#include "game/data/records/LocalUserProfile.h"
#include "tests/game/battle/support/BattleFixture.h"

using namespace battle_test;

namespace {

class Background : public BattleFixture {
protected:
    // The screen size is shared by the whole process, so a test that changes it would otherwise
    // affect the ones after it.
    void TearDown() override {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        BattleFixture::TearDown();
    }
    // A set whose layers are the given configs, each with a sprite renderer of its own.
    BattlefieldBGMgr* MakeSet(std::vector<BattlefieldBGCfg> layers) {
        auto* mgr = world_->CreateObject("set")->AddComponent<BattlefieldBGMgr>();
        for (auto& l : layers) {
            engine::SceneObject* o = world_->CreateObject("layer");
            o->transform()->SetParent(mgr->transform());
            o->AddComponent<engine::SpriteRenderer>();
            l.bgObj = o;
        }
        // The layers must be in the set before Init, which gives each layer that has an object its
        // material and a zero offset.
        mgr->backgrounds = std::move(layers);
        mgr->Init();
        return mgr;
    }
    // Reads what the renderer draws with rather than the cached offset, so a value that is
    // computed but not passed on is noticed.
    static float MaterialX(const BattlefieldBGCfg& l) {
        return l.bgObj->GetComponent<engine::SpriteRenderer>()->sharedMaterial().mainTextureOffset().x;
    }
    // A main camera under a rig, 720 units tall, on a screen of the given aspect.
    engine::Camera* MakeCamera(float x) {
        // The rig carries the x position and the camera sits at its centre, so tests pan by moving
        // the rig, as its parent.
        engine::SceneObject* rig = world_->CreateObject("CameraRig");
        rig->transform()->position({x, 240, 0});
        engine::SceneObject* cam = world_->CreateObject("Main Camera");
        // The tag is what makes this the main camera that the feed looks for.
        cam->tag("MainCamera");
        cam->transform()->SetParent(rig->transform(), false);
        cam->transform()->localPosition({0, 0, -10});
        auto* c = cam->AddComponent<engine::Camera>();
        // The orthographic size is half the height, so 360 gives the 720 units. The width in units
        // then follows from the screen's aspect: 1280 by 720 pixels shows 1280 units.
        c->orthographicSize(360);
        return c;
    }
};

// Names are matched as text and not as numbers: "01" is not taken for "1", and "11" and "Endless"
// have no set, so they all fall back to the first.
TEST_F(Background, SceneNamesPickTheirSetAndEveryOtherNameTheFirst) {
    const std::pair<const char*, BattlefieldBGType> cases[] = {
        {"1", BattlefieldBGType::BG_1},      {"2", BattlefieldBGType::BG_2},
        {"7", BattlefieldBGType::BG_7},      {"10", BattlefieldBGType::BG_10},
        {"11", BattlefieldBGType::BG_1},     {"0", BattlefieldBGType::BG_1},
        {"", BattlefieldBGType::BG_1},       {"01", BattlefieldBGType::BG_1},
        {"Endless", BattlefieldBGType::BG_1}};
    for (const auto& [scene, type] : cases)
        EXPECT_EQ(BattlefieldBGMgr::GetBattlefieldBG(scene), type) << scene;
    EXPECT_EQ(BattlefieldBGMgr::SceneBGDic().size(), 10u);
    EXPECT_EQ(BattlefieldBGMgr::TemplatePath(BattlefieldBGType::BG_3), "Prefab/BattlefieldBG/BG_3");
    EXPECT_EQ(BattlefieldBGMgr::TemplatePath(BattlefieldBGType::BG_10), "Prefab/BattlefieldBG/BG_10");
}

TEST_F(Background, OffsetsAddCameraTravelOverWidthAndDriftAndNeverWrap) {
    struct Step {
        float move, dt;
    };
    struct Case {
        const char* name;
        float relativeSpeed, width, drift;
        std::vector<Step> steps;
        float expected;
    } cases[] = {
        {"one width of travel is one texture width", 1, 1920, 0, {{1920, 0.1f}}, 1},
        {"half speed", 0.5f, 1000, 0, {{200, 0.1f}}, 0.1f},
        {"left travel goes back", 0.25f, 800, 0, {{-400, 0.1f}}, -0.125f},
        {"not wrapped into 0..1", 1, 1920, 0, {{1920, 0}, {1920, 0}, {960, 0}}, 2.5f},
        {"a still camera leaves a layer without drift", 0.4f, 1920, 0, {{0, 1}, {0, 1}}, 0},
        {"drift alone, whatever the camera", 0, 1920, 96, {{5000, 0.5f}, {-300, 0.5f}}, 0.05f},
        {"travel and drift add", 0.25f, 800, 40, {{-400, 1}}, -0.075f},
    };
    for (const Case& c : cases) {
        BattlefieldBGCfg cfg;
        cfg.relativeSpeed = c.relativeSpeed;
        // The height plays no part in the result: the vertical offset stays 0 in each case.
        cfg.realSizeInWorld = {c.width, 310};
        cfg.autoMoveSpeed = c.drift;
        BattlefieldBGMgr* mgr = MakeSet({cfg});
        // Steps build on one another, so three moves of 1920, 1920 and 960 reach 2.5 instead of
        // starting again at 1.
        for (const Step& s : c.steps) mgr->SetWorldOffset(s.move, s.dt);
        const BattlefieldBGCfg& l = mgr->backgrounds[0];
        EXPECT_NEAR(l.textureOffsetCache.x, c.expected, 1e-5) << c.name;
        EXPECT_EQ(l.textureOffsetCache.y, 0) << c.name;
        EXPECT_NEAR(MaterialX(l), c.expected, 1e-5) << c.name << ": the renderer draws the offset";
    }
}

TEST_F(Background, InitRestartsEveryLayerOnItsOwnMaterial) {
    BattlefieldBGCfg near;
    near.relativeSpeed = 1;
    BattlefieldBGCfg far;
    far.relativeSpeed = 0.1f;
    BattlefieldBGCfg bare;  // no object: it still counts, and draws nothing
    bare.relativeSpeed = 1;
    BattlefieldBGMgr* mgr = MakeSet({near, far});
    // Added behind MakeSet's back, which would have given it an object. Init has to run again to
    // take the new layer in.
    mgr->backgrounds.push_back(bare);
    mgr->Init();
    // With the default width of 1920, half a width of travel gives 960 / 1920 = 0.5 at full speed
    // and a tenth of that at 0.1.
    mgr->SetWorldOffset(960, 0);
    EXPECT_FLOAT_EQ(MaterialX(mgr->backgrounds[0]), 0.5f);
    EXPECT_FLOAT_EQ(MaterialX(mgr->backgrounds[1]), 0.05f) << "each layer scrolls its own material";
    EXPECT_FLOAT_EQ(mgr->backgrounds[2].textureOffsetCache.x, 0.5f);
    EXPECT_EQ(mgr->backgrounds[2].material, nullptr);

    mgr->Init();
    for (const auto& l : mgr->backgrounds) EXPECT_EQ(l.textureOffsetCache.x, 0);
    // A second without travel leaves the offset at 0, so the default drift is zero and nothing of
    // the earlier 0.5 comes back.
    mgr->SetWorldOffset(0, 1);
    EXPECT_EQ(MaterialX(mgr->backgrounds[0]), 0);
}

// Covers the ways AttachToCamera can end: a set made from the scene's template under the rig, a
// set the camera already has, no camera, and no template.
TEST_F(Background, TheCameraTakesItsOwnSetOrInstancesTheScenesUnderItsRoot) {
    const std::string layer = R"({"name": "L", "components": [{"type": "SpriteRenderer"}]})";
    for (const char* name : {"BG_4", "BG_1"}) {
        auto file =
            dir_ / "content" / "resources" / "Prefab" / "BattlefieldBG" / (std::string(name) + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The template leaves out width and drift on purpose, so that the defaults can be checked
        // after loading.
        std::ofstream(file)
            << R"({"name": ")" << name
            << R"(", "components": [{"type": "BattlefieldBGMgr", "backgrounds": [{"bgObj": {"ref": "L"},)"
            << R"( "relativeSpeed": 0.5}]}], "children": [)" << layer << "]}";
    }
    engine::Camera* cam = MakeCamera(500);
    engine::Transform* rig = cam->transform()->parent();

    BattlefieldBGMgr* made = BattlefieldBGMgr::AttachToCamera(cam->transform(), rig, "4");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name().rfind("BG_4", 0), 0u) << made->gameObject()->name();
    EXPECT_EQ(made->transform()->parent(), rig) << "shakes of the camera leave it alone";
    EXPECT_FLOAT_EQ(made->transform()->position().x, 500);
    ASSERT_EQ(made->backgrounds.size(), 1u);
    EXPECT_FLOAT_EQ(made->backgrounds[0].realSizeInWorld.x, 1920)
        << "defaults for what the template leaves out";
    EXPECT_NE(made->backgrounds[0].material, nullptr) << "Init ran";

    // A set already among the camera's children is taken as it is.
    engine::World::Destroy(made->gameObject());
    auto* own = world_->CreateObject("own")->AddComponent<BattlefieldBGMgr>();
    own->transform()->SetParent(cam->transform(), false);
    EXPECT_EQ(BattlefieldBGMgr::AttachToCamera(cam->transform(), rig, "4"), own);

    TakeErrors();
    EXPECT_EQ(BattlefieldBGMgr::AttachToCamera(nullptr, rig, "1"), nullptr);
    // The old set must be gone, and a frame pass, before the next attach; while it is still a
    // child of the camera it would be returned and no template looked for.
    engine::World::Destroy(own->gameObject());
    Frames(1);
    engine::Resources::SetContentDir((dir_ / "nothing").string());
    EXPECT_EQ(BattlefieldBGMgr::AttachToCamera(cam->transform(), rig, "2"), nullptr);
    // The log was emptied before both failing calls, so a count of one also shows that a null
    // camera logs nothing.
    EXPECT_EQ(TakeErrors().size(), 1u) << "a missing template is logged";
}

// The shipped sets, as the main camera feeds them: they cover the view wherever the camera stands
// (the pannable field and its overshoot) on narrow and wide screens, and the layers scroll at
// different speeds, far ones slowest.
TEST_F(Background, ShippedSetsCoverTheViewAndScrollFarLayersSlowest) {
    engine::Resources::SetContentDir(std::string(SK_SOURCE_DIR) + "/content");
    LocalUserProfile::inst()->GameMode = GameMode::Normal;
    TakeErrors();  // the profile's tables, which the fixture's package leaves out
    for (int set = 1; set <= 10; ++set) {
        LocalUserProfile::inst()->BattleScene = std::to_string(set);
        for (const auto& [width, height] : {std::pair{960, 720}, {1280, 720}, {1560, 720}}) {
            engine::Screen::SetSize(width, height);
            // The camera's limits with its edge margin and overshoot, for the field 0..4000.
            for (float x : {-200.0f + width * 0.5f, 2000.0f, 4200.0f - width * 0.5f}) {
                // On a 960 wide screen the three positions are 280, 2000 and 3720, so at the ends
                // the view reaches exactly to -200 and 4200. A wider screen stands further in and
                // reaches the same limits.
                engine::Camera* cam = MakeCamera(x);
                auto* feed = world_->CreateObject("feed")->AddComponent<BattlefieldBGFeed>();
                Frames(1);
                const std::string what = "BG_" + std::to_string(set) + " at " + std::to_string(width) +
                                         " wide, camera x " + std::to_string(x);
                ASSERT_TRUE(feed->bgMgr) << what;
                const float viewLeft = x - cam->viewWidth() * 0.5f, viewRight = x + cam->viewWidth() * 0.5f;
                // Lies below any speed of zero or more, so the first layer passes. Each later one
                // must be strictly faster, which fixes the order of the list from far to near.
                float lastSpeed = -1;
                ASSERT_EQ(feed->bgMgr->backgrounds.size(), 3u) << what;
                for (const BattlefieldBGCfg& l : feed->bgMgr->backgrounds) {
                    auto* r = l.bgObj->GetComponent<engine::SpriteRenderer>();
                    ASSERT_TRUE(r && r->sprite()) << what;
                    const auto& s = *r->sprite();
                    const engine::Vector3 p = l.bgObj->transform()->position();
                    // The pivot is a fraction of the sprite's size, so this is the left edge: a
                    // sprite 2000 wide with pivot 0.5 at x 1000 starts at 0.
                    const float left = p.x - s.size().x * s.pivot().x;
                    EXPECT_LE(left, viewLeft) << what;
                    EXPECT_GE(left + s.size().x, viewRight) << what;
                    // If the two widths differed, an offset of 1 would no longer be one sprite
                    // width, and the layer would move at another speed than its relativeSpeed
                    // says.
                    EXPECT_FLOAT_EQ(l.realSizeInWorld.x, s.size().x)
                        << what << ": the width that converts travel";
                    EXPECT_GT(l.relativeSpeed, lastSpeed) << what;
                    EXPECT_LT(l.relativeSpeed, 1) << what << ": slower than the field";
                    lastSpeed = l.relativeSpeed;
                }
                // The first layer alone has to fill the view from bottom to top, y -120 to 600
                // with the camera at 240; the others are checked for width only.
                const auto& sky = feed->bgMgr->backgrounds[0];
                const auto& skySprite = *sky.bgObj->GetComponent<engine::SpriteRenderer>()->sprite();
                const float skyBottom =
                    sky.bgObj->transform()->position().y - skySprite.size().y * skySprite.pivot().y;
                EXPECT_LE(skyBottom, 240 - 360) << what;
                EXPECT_GE(skyBottom + skySprite.size().y, 240 + 360) << what;
                // Removing the rig takes the camera and the set under it along. The frame
                // afterwards lets them go before the next round makes a new main camera.
                engine::World::Destroy(cam->transform()->parent()->gameObject());
                engine::World::Destroy(feed->gameObject());
                Frames(1);
            }
        }
    }
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// Moves the rig there and back and checks that the feed hands on the difference between frames,
// not the position itself.
TEST_F(Background, TheFeedPassesTheMainCamerasMovement) {
    const std::string path = "Prefab/BattlefieldBG/BG_1";
    auto file = dir_ / "content" / "resources" / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file)
        << R"({"name": "BG_1", "components": [{"type": "BattlefieldBGMgr", "backgrounds": [)"
        << R"({"bgObj": {"ref": "L"}, "relativeSpeed": 0.5, "realSizeInWorld": [1000, 300]}]}],)"
        << R"( "children": [{"name": "L", "components": [{"type": "SpriteRenderer"}]}]})";
    LocalUserProfile::inst()->GameMode = GameMode::Normal;
    LocalUserProfile::inst()->BattleScene = "1";
    engine::Screen::SetSize(1280, 720);
    engine::Camera* cam = MakeCamera(1000);
    auto* feed = world_->CreateObject("feed")->AddComponent<BattlefieldBGFeed>();
    Frames(1);
    ASSERT_TRUE(feed->bgMgr);
    // The view's left edge is 1000 - 640 = 360, and the set stands 1920 to the right of it, at
    // 2280.
    EXPECT_FLOAT_EQ(feed->bgMgr->transform()->position().x, 1000 - (1280 * 0.5f - 1920))
        << "the layers' left edge at the view's";
    // The first frame only attaches the set; the camera's starting position of 1000 must not count
    // as travel.
    EXPECT_EQ(feed->bgMgr->backgrounds[0].textureOffsetCache.x, 0);
    engine::Transform* rig = cam->transform()->parent();
    rig->position({1400, 240, 0});
    Frames(1);
    // 400 units at half speed over a width of 1000 give 0.2.
    EXPECT_FLOAT_EQ(feed->bgMgr->backgrounds[0].textureOffsetCache.x, 0.5f * 400 / 1000);
    rig->position({1200, 240, 0});
    // Going back 200 leaves 0.1. The second frame has no movement and must add nothing, which it
    // would if the last step were applied again.
    Frames(2);
    EXPECT_FLOAT_EQ(feed->bgMgr->backgrounds[0].textureOffsetCache.x, 0.5f * 200 / 1000);
}

}  // namespace
