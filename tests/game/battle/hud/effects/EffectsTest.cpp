/*
 * Checks the pooled pop-ups, the health bars and the battlefield mask in a simulated world, one
 * hand-stepped frame at a time. The fixture places a tagged main camera away from the origin,
 * because the pop-ups are shown or dropped by their distance from it. Tests create effects through
 * InGameHelper, find them again among the world's active objects, step time in quarter seconds and
 * ask the object pool whether an instance has gone back. The mask test stops game time, so the
 * time scale is reset after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/UIWidget.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/battle/hud/bars/HealthControl.h"
#include "game/battle/hud/effects/BattlefieldMaskFadeout.h"
#include "game/battle/hud/effects/InGameHelperPops.h"
#include "game/battle/hud/effects/PopUps.h"
#include "game/core/events/Messenger.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/support/BattleFixture.h"

namespace {

using engine::Vector3;
using Hud::InGameHelper;

// Off the origin on purpose: a visibility check that measured from the world's origin would reject
// even the pop-up right at the camera, 500 units out.
constexpr float kCamX = 500;

class HudEffects : public battle_test::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        engine::Resources::SetContentDir(std::string(SK_SOURCE_DIR) + "/content");
        engine::SceneObject* o = world_->CreateObject("Main Camera");
        o->tag("MainCamera");
        o->transform()->position({kCamX, 0, -10});
        o->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        // The time scale is static and outlives the fixture, so a test that paused the game would
        // otherwise leave the next one paused.
        engine::Time::timeScale(1);
        BattleFixture::TearDown();
    }
    // Filters by activeInHierarchy, so an instance that is switched off after its lifetime no
    // longer counts as live.
    template <typename T>
    std::vector<T*> Live() const {
        std::vector<T*> out;
        for (T* p : world_->FindObjectsOfType<T>())
            if (p->gameObject()->activeInHierarchy()) out.push_back(p);
        return out;
    }
    // A quarter second is exact in binary, so the summed steps hit lifetimes such as 1 s without
    // rounding error.
    void Quarters(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(0.25);
    }
};

TEST_F(HudEffects, PopUpsShowOnlyNearTheCamera) {
    struct Case {
        float dx;
        bool shown;
    };
    // The limit is 260 units to either side, inclusive: x = 760 still shows, 760.5 does not.
    for (Case c :
         {Case{0, true}, Case{260, true}, Case{-260, true}, Case{260.5f, false}, Case{-261, false}}) {
        const Vector3 at{kCamX + c.dx, 40, 0};
        EXPECT_EQ(InGameHelper::IsVisiable(at), c.shown) << c.dx;
        InGameHelper::PopPowerText(7, at);
        InGameHelper::PopRecoverHealthIcon(at);
        EXPECT_EQ(Live<PowerText>().size(), c.shown ? 1u : 0u) << c.dx;
        EXPECT_EQ(Live<RecoverHealthIcon>().size(), c.shown ? 1u : 0u) << c.dx;
        Quarters(9);  // both lifetimes over
        EXPECT_TRUE(Live<PowerText>().empty());
        EXPECT_TRUE(Live<RecoverHealthIcon>().empty());
    }
}

TEST_F(HudEffects, PopUpsRiseAndASecondInitRestartsTheLifetime) {
    InGameHelper::PopPowerText(5, {kCamX, 0, 0});
    InGameHelper::PopRecoverHealthIcon({kCamX, 0, 0});
    PowerText* text = Live<PowerText>().at(0);
    RecoverHealthIcon* icon = Live<RecoverHealthIcon>().at(0);
    EXPECT_EQ(text->Text(), "5");
    Quarters(2);
    EXPECT_FLOAT_EQ(text->transform()->position().y, 5) << "10 units a second";
    EXPECT_FLOAT_EQ(icon->transform()->position().y, 7.5f) << "15 units a second";
    Quarters(2);
    EXPECT_TRUE(ObjectPoolManager::instance()->IsIdle(icon->gameObject())) << "the icon lives 1 s";

    // The text is already 1 s old here. Seven more quarters make it 2.75 s since the first pop,
    // past its 2 s life, so it is still out only if Init restarted the clock.
    text->Init(9, {kCamX, 0, 0});
    Quarters(7);
    EXPECT_FALSE(ObjectPoolManager::instance()->IsIdle(text->gameObject())) << "restarted 1.75 s ago";
    Quarters(1);
    EXPECT_TRUE(ObjectPoolManager::instance()->IsIdle(text->gameObject()));
}

TEST_F(HudEffects, GoldTextSitsAboveTheEnemyAndAsksForTheGoldRefresh) {
    int refreshes = 0;
    Messenger<>::AddListener("MSG_RefreshGoldInBattlefield", Callback<>([&] { ++refreshes; }));
    InGameHelper::PopGoldAddText({kCamX + 10, 100, 0}, 25);
    ASSERT_EQ(Live<PowerText>().size(), 1u);
    EXPECT_EQ(Live<PowerText>()[0]->Text(), "$25");
    // The text is placed 30 units above the given point: 100 + 30.
    EXPECT_FLOAT_EQ(Live<PowerText>()[0]->transform()->position().y, 130);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(HudEffects, HealthBarsHangUnderTheirUnitAndGoBackToThePool) {
    engine::SceneObject* unit = world_->CreateObject("unit");
    // 4500 units from the camera, where a pop-up would be dropped.
    unit->transform()->position({5000, 0, 0});
    HealthControl* bar = InGameHelper::CreateHealthBar({5000, 0, 0});
    ASSERT_NE(bar, nullptr) << "no visibility test";
    bar->Init(300, unit->transform(), {4, 60});
    EXPECT_EQ(bar->transform()->parent(), unit->transform());
    EXPECT_FLOAT_EQ(bar->transform()->localPosition().y, 60);
    EXPECT_TRUE(bar->IsHide());
    bar->Hide(false);
    EXPECT_FALSE(bar->IsHide());
    EXPECT_FLOAT_EQ(bar->curValue, 300);

    bar->InnerDestroy();
    EXPECT_TRUE(ObjectPoolManager::instance()->IsIdle(bar->gameObject()));
    // A bar in the pool must not stay a child of the unit it served.
    EXPECT_NE(bar->transform()->parent(), unit->transform());
}

TEST_F(HudEffects, MaskFadesInRealTimeWhileTheGameIsPaused) {
    engine::SceneObject* o = world_->CreateObject("mask");
    engine::UIWidget* widget = o->AddComponent<engine::UIWidget>();
    BattlefieldMaskFadeout* fade = o->AddComponent<BattlefieldMaskFadeout>();
    fade->maskWidget = widget;
    engine::Time::timeScale(0);
    world_->Frame(0.125);  // Start: full mask, then a frame's wait
    EXPECT_FLOAT_EQ(widget->alpha(), 1);
    world_->Frame(0.125);  // the fade's clock starts
    EXPECT_FLOAT_EQ(widget->alpha(), 1);
    // The clock started a frame ago, so 0.125 s of a 0.5 s fade have passed: 1 - 0.25 = 0.75. The
    // next frames bring it to 0.375 s and 0.5 s.
    world_->Frame(0.125);
    EXPECT_FLOAT_EQ(widget->alpha(), 0.75f);
    world_->Frame(0.25);
    EXPECT_FLOAT_EQ(widget->alpha(), 0.25f);
    world_->Frame(0.125);
    EXPECT_FLOAT_EQ(widget->alpha(), 0);
}

}  // namespace
