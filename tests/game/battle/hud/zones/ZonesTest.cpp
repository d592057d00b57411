/*
 * Checks the merging of line segments and the coloured bands that show where a selected unit may
 * not be placed or may be. The merge tests feed segments to the shared calculator and compare what
 * is left after Prune. The band tests select a unit code on the display manager, step frames and
 * read each band's place, size and alpha from its transform and sprite. Bands come from an object
 * pool, so the tests also follow one through fading out, going idle and being used again.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/hud/zones/BlockArea.h"
#include "game/battle/hud/zones/BlockAreaDisplayMgr.h"
#include "game/battle/hud/zones/LineSegmentCoverCalc.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/tables/GameEtcCfgMgr.h"
#include "tests/game/battle/support/BattleFixture.h"

namespace {

using Seg = std::pair<float, float>;

// The calculator is a single shared object, so it is cleared first; otherwise segments of an
// earlier case would merge into this one.
std::vector<Seg> Pruned(const std::vector<Seg>& in) {
    LineSegmentCoverCalc& calc = LineSegmentCoverCalc::inst();
    calc.Clear();
    for (auto [a, b] : in) calc.AddLineSeg(a, b);
    calc.Prune();
    std::vector<Seg> out;
    for (const auto& s : calc.SegList()) out.emplace_back(s.start, s.end);
    return out;
}

class SegmentMerge : public battle_test::BattleFixture {};

TEST_F(SegmentMerge, MergesOverlappingAndTouchingSegments) {
    struct Case {
        const char* what;
        std::vector<Seg> in;
        std::vector<Seg> out;
    };
    // In the mixed set, 1-5, 2-3, 5-7 and 6-9 join into 1-9, while 12-19 and 13-78 join into
    // 12-78. The gap from 9 to 12 keeps the two apart.
    const Case cases[] = {
        {"the mixed set", {{1, 5}, {1, 5}, {5, 7}, {13, 78}, {2, 3}, {6, 9}, {12, 19}}, {{1, 9}, {12, 78}}},
        {"ends given backwards", {{5, 2}}, {{2, 5}}},
        {"touching ends merge", {{10, 20}, {0, 10}}, {{0, 20}}},
        {"a gap stays", {{0, 9.5f}, {10, 20}}, {{0, 9.5f}, {10, 20}}},
        {"one inside another", {{0, 100}, {40, 50}}, {{0, 100}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Pruned(c.in), c.out) << c.what;
}

// Many equal starts: the sort's order must be a strict weak ordering for std::sort to be defined.
TEST_F(SegmentMerge, EqualStartsSortByEndAndMerge) {
    std::vector<Seg> in;
    // The ends run from 67 down to 4, so the input is in reverse order of what the sort must
    // produce. All of them overlap and leave the longest, 3-67.
    for (int i = 0; i < 64; ++i) in.emplace_back(3.0f, static_cast<float>(67 - i));
    in.emplace_back(100.0f, 101.0f);
    EXPECT_EQ(Pruned(in), (std::vector<Seg>{{3, 67}, {100, 101}}));
    EXPECT_TRUE(LineSegmentCoverCalc::inst().DoTest());
    // The constructor puts the ends in order, so start is never above end here although 5 was
    // given first.
    EXPECT_EQ(LineSegmentCoverCalc::LineSeg(5, 2).ToString(), "[LineSeg: start=2, end=5]");
}

// A battle with the enemy team object at x 3000 and the player's frontier at x 600, the shipped
// band template, and frames of a tenth of a second.
class Zones : public battle_test::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Points the resources at the real content folder before any band is asked for, so the
        // shipped template is the one loaded.
        engine::Resources::SetContentDir(std::string(SK_SOURCE_DIR) + "/content");
        LocalUserProfile::inst()->GameMode = GameMode::None;  // no controller, no towers of its own
        engine::SceneObject* b = world_->CreateObject("TeamB");
        b->transform()->position({3000, 0, 0});
        b->AddComponent<TeamB>();
        BattlefieldFlagMgr::inst()->playerFlagPosX = 600;
        mgr = BlockAreaDisplayMgr::inst();
    }

    void Tenths(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(0.1);
    }

    struct Band {
        float centre, width, height, alpha;
    };
    // The size on the field is the sprite's own size times the scale, so the expected numbers do
    // not depend on how large the picture is.
    std::vector<Band> Shown() const {
        std::vector<Band> out;
        for (const auto& ref : mgr->AreaList()) {
            BlockArea* a = ref.get();
            engine::SpriteRenderer* r = a->spriteRenderer.get();
            const engine::Vector2 own = r->sprite()->size();
            const engine::Vector3 scale = a->transform()->localScale();
            out.push_back({a->transform()->position().x, own.x * scale.x, own.y * scale.y, r->color().a});
        }
        return out;
    }

    BlockAreaDisplayMgr* mgr = nullptr;
};

TEST_F(Zones, SoldierBandRunsFromTheFrontierAndFadesIn) {
    mgr->SetPlayerUnitSelectedDisplay("E1");
    std::vector<Band> bands = Shown();
    ASSERT_EQ(bands.size(), 1u);
    // The band runs from the frontier at 600 to 4000: its centre is (600 + 4000) / 2 = 2300 and
    // its width 4000 - 600 = 3400.
    EXPECT_FLOAT_EQ(bands[0].centre, 2300);
    EXPECT_FLOAT_EQ(bands[0].width, 3400);
    EXPECT_FLOAT_EQ(bands[0].height, 800);
    EXPECT_FLOAT_EQ(bands[0].alpha, 0);
    EXPECT_FLOAT_EQ(mgr->AreaList()[0]->transform()->position().z, 15);

    Tenths(2);
    EXPECT_NEAR(Shown()[0].alpha, 0.6f, 1e-4f) << "3 alpha a second";
    Tenths(2);
    // After 0.4 s the rate alone would give 1.2; alpha stops at 1 and the band turns steady.
    EXPECT_FLOAT_EQ(Shown()[0].alpha, 1);
    EXPECT_EQ(mgr->AreaList()[0]->state, BlockArea::Steady);
}

TEST_F(Zones, AirborneBandKeepsItsDistanceFromTheEnemyTower) {
    battle_test::TestC0* tower = SpawnDeployed<battle_test::TestC0>(-1, 2900);
    ASSERT_TRUE(tower->IsMainTower);
    mgr->SetPlayerUnitSelectedDisplay("S1");
    std::vector<Band> bands = Shown();
    ASSERT_EQ(bands.size(), 1u);
    // The band begins the table's minimum distance in front of the tower at 2900, not at the
    // frontier, and runs to 4000 as well.
    const float from = 2900.0f - static_cast<float>(GameEtcCfgMgr::Inst().Airborne2MainTowerMinDis());
    EXPECT_FLOAT_EQ(bands[0].centre, (from + 4000) / 2);
    EXPECT_FLOAT_EQ(bands[0].width, 4000 - from);
}

TEST_F(Zones, FortsAndSuperWeaponsShowNoBandAndTheOldOnesFadeOut) {
    for (std::string code : {"C2", "C3", "M1", "M4", "M7"}) {
        // J1 does get a band, and four tenths bring it to full alpha, so each code starts with
        // something to fade out.
        mgr->SetPlayerUnitSelectedDisplay("J1");
        Tenths(4);
        ASSERT_EQ(mgr->AreaList().size(), 1u);
        // Held separately, because Clear empties the manager's list while the band itself is still
        // fading.
        engine::Ref<BlockArea> old = mgr->AreaList()[0];

        mgr->Clear();
        mgr->SetPlayerUnitSelectedDisplay(code);
        EXPECT_TRUE(mgr->AreaList().empty()) << code;
        EXPECT_EQ(old->state, BlockArea::FadingOut) << code;
        Tenths(1);
        EXPECT_NEAR(old->spriteRenderer->color().a, 0.6f, 1e-4f) << code << ": 4 alpha a second";
        // After 0.3 s at 4 a second the fade has passed zero, and the band must be idle in the
        // pool.
        Tenths(2);
        EXPECT_TRUE(ObjectPoolManager::instance()->IsIdle(old->gameObject())) << code << ": back in the pool";
    }
}

TEST_F(Zones, BandHiddenWhileFadingInFadesOutFromWhereItWas) {
    mgr->SetPlayerUnitSelectedDisplay("E1");
    engine::Ref<BlockArea> band = mgr->AreaList()[0];
    Tenths(1);
    mgr->Clear();
    // After 0.1 s the band has reached 0.3. The fade has to start from there: 0.05 s takes off 0.2
    // and leaves 0.1, where a fade from full alpha would leave 0.8.
    EXPECT_NEAR(band->spriteRenderer->color().a, 0.3f, 1e-4f);
    world_->Frame(0.05);
    EXPECT_NEAR(band->spriteRenderer->color().a, 0.1f, 1e-4f);
    world_->Frame(0.05);
    EXPECT_TRUE(ObjectPoolManager::instance()->IsIdle(band->gameObject()));

    // The pooled band is bound again for the next selection, from alpha 0.
    mgr->SetPlayerUnitSelectedDisplay("E1");
    ASSERT_EQ(mgr->AreaList().size(), 1u);
    // The same object must come back from the pool, with its alpha reset for the new fade in.
    EXPECT_EQ(mgr->AreaList()[0].get(), band.get());
    EXPECT_FLOAT_EQ(Shown()[0].alpha, 0);
}

}  // namespace
