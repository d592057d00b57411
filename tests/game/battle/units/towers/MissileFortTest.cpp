/*
 * Puts a missile fort through aiming, volleys, reloads and splash damage, and checks where it
 * aims, when its missiles leave and how much health the targets keep. Some tests call
 * PredictTargetPostion, IsValidTargetPos or Aim directly, some run frames until the fort aims by
 * itself, and the rest start a volley through the Volley helper, which fills in the target, aim
 * point and firing flag before Fire. Results are read from the fort's fields, its rack sprites and
 * the fixture's sound log. Time moves in 0.1 s frames, so expected moments are multiples of that
 * step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/battle/units/towers/GridForts.h"
#include "game/battle/units/weapons/C3_Missle.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "tests/game/battle/units/towers/TowersFixture.h"

using namespace battle_test;
using engine::Vector3;

SK_REGISTER(TestF1) {}

namespace {

// Missile forts at y 40: the launcher turns at y 65 and its first rack missile sits at (18, 72)
// when the fort faces right. A rack of four missiles of 30 each; aircraft take half of it.
class MissileFort : public TowersFixture {
protected:
    BaseC3* Fort(int dir, float x = 0) { return MakeUnit<BaseC3>("C3", dir, x, 40); }
    static engine::SpriteRenderer* Place(BaseC3* fort, int place) {
        return fort->missleTransArr[static_cast<size_t>(place - 1)]
            ->gameObject()
            ->GetComponent<engine::SpriteRenderer>();
    }
    static int Shown(BaseC3* fort) {
        int n = 0;
        for (int place = 1; place <= 4; ++place) n += Place(fort, place)->enabled();
        return n;
    }
    int Flying() const {
        int n = 0;
        for (C3_Missle* m : world_->FindObjectsOfType<C3_Missle>()) n += m->gameObject()->activeInHierarchy();
        return n;
    }
    // Game times of the launches heard since the log was cleared, from `t0`.
    std::vector<double> Launches(double t0) const {
        // Note adds to heard and times together, so index i means the same entry in both. A test
        // has to clear both logs before using this, or times would be paired with the wrong
        // sounds. Rounding to tenths allows an exact comparison with literals such as 0.3.
        std::vector<double> out;
        for (size_t i = 0; i < heard.size(); ++i)
            if (heard[i] == "at C3_Fire") out.push_back(std::round((times[i] - t0) * 10) / 10);
        return out;
    }
    // A volley at `at` from the test: engaged, the target held, the next aim an interval away.
    void Volley(BaseC3* fort, BaseBody* target, Vector3 at) {
        fort->attackTarget_(target->transform());
        fort->missleTarPos = at;
        fort->isFiring = true;
        fort->lastAttackTime_ = static_cast<float>(engine::Time::time());
        fort->Fire();
    }
};

// The lead is the distance divided by 1500, times the target's speed: 750 away at 200 gives 0.5 s
// and 100 units, so 850. At 1500 away and 300 the lead would be 300, above the limit of 200, and
// the aim falls 100 short of the target on the fort's side, at 1400, whichever way the target
// moves.
TEST_F(MissileFort, LeadsByTheMissileFlightTimeUnlessTheLeadExceeds200) {
    struct Case {
        const char* name;
        int dir;
        float targetX, speedX, aimX;
    } cases[] = {
        {"750 away at 200", 1, 750, 200, 850},
        {"coming back", 1, 750, -200, 650},
        {"a lead of exactly 200 stays", 1, 1500, 200, 1700},
        {"1500 away at 300: 100 short", 1, 1500, 300, 1400},
        {"too fast coming back: still 100 short", 1, 1500, -300, 1400},
        {"mirrored, 750 away at -200", -1, -750, -200, -850},
        {"mirrored, 1500 away at -300: 100 short", -1, -1500, -300, -1400},
    };
    for (const Case& c : cases) {
        BaseC3* fort = MakeUnit<BaseC3>("C3", c.dir, 0, 0);
        fort->targetMoveSpd = {c.speedX, 0, 0};
        const Vector3 aim = fort->PredictTargetPostion({c.targetX, 0, 0});
        EXPECT_NEAR(aim.x, c.aimX, 1e-3) << c.name;
        EXPECT_EQ(aim.y, 0) << c.name;
        engine::World::DestroyImmediate(fort->gameObject());
    }
    // Range 520: valid up to 1.2 times it, ahead only.
    struct Valid {
        int dir;
        float x;
        bool valid;
    } valid[] = {{1, 623.9f, true}, {1, 624, false}, {1, -1, false}, {-1, -623.9f, true}, {-1, 1, false}};
    // The limit is 520 * 1.2 = 624 and is itself out of reach. At a height of 300 the straight
    // distance to x 623.9 is about 692, yet the point is valid, so the check measures along x
    // alone.
    for (const Valid& v : valid) {
        BaseC3* fort = MakeUnit<BaseC3>("C3", v.dir, 0, 0);
        EXPECT_EQ(fort->IsValidTargetPos({v.x, 300, 0}), v.valid) << v.dir << " " << v.x;
        engine::World::DestroyImmediate(fort->gameObject());
    }
}

// Aim tries the led point first, then the target's present position, and drops the target if
// neither will do. From the fort at (0, 40) to (600, 300) is about 654 units, so a speed of 200
// leads by 87 to 687, past the 624 limit, and the aim stays at 600. The last case is near enough
// in x and is dropped for its height.
TEST_F(MissileFort, AimsAtThePresentPositionWhenTheLeadCannotBeReachedAndDropsWhatCannotBe) {
    struct Case {
        const char* name;
        float targetX, targetY, speedX;
        bool kept;
        float aimX;
    } cases[] = {
        {"led", 500, 300, 150, true, 500 + 563.56f / 1500 * 150},
        {"lead beyond the range", 600, 300, 200, true, 600},
        {"out of range either way", 630, 300, 0, false, 0},
        {"level with the launcher", 400, 72, 0, false, 0},
    };
    for (const Case& c : cases) {
        BaseC3* fort = Fort(1);
        Seconds(3);
        TestF1* target = EnemyOf<TestF1>(1, c.targetX, c.targetY);
        fort->attackTarget_(target->transform());
        fort->targetMoveSpd = {c.speedX, 0, 0};
        heard.clear();
        fort->Aim();
        EXPECT_EQ(fort->attackTarget_() != nullptr, c.kept) << c.name;
        EXPECT_EQ(fort->isFiring, c.kept) << c.name;
        if (c.kept) {
            EXPECT_NEAR(fort->missleTarPos.x, c.aimX, 0.05) << c.name;
            EXPECT_EQ(fort->missleTarPos.y, c.targetY) << c.name;
            EXPECT_EQ(fort->missleTarPos.z, 0) << c.name;
        }
        DestroyAll({fort, target});
    }
}

// Speed is worked out from the target's change of position. On the first aim there is no earlier
// position, so the way from the origin counts as movement, and the huge lead triggers the fallback
// to 400 - 100 = 300.
TEST_F(MissileFort, FirstAimAtANewTargetMeasuresFromTheOriginThenLeadsByTheTargetsSpeed) {
    BaseC3* fort = Fort(1);
    TestF1* target = EnemyOf<TestF1>(1, 400, 300);
    target->health_ = 1e6f;
    while (fort->lastAttackTime_ <= 0 && engine::Time::time() < 5) world_->Frame(0.1);
    ASSERT_EQ(fort->attackTarget_(), target->transform());
    EXPECT_NEAR(fort->missleTarPos.x, 300, 1e-3) << "a lead of thousands falls back to 100 short";

    // 50 units a second to the right until the next aim, an attack interval later.
    const float first = fort->lastAttackTime_;
    // The target moves before the frame runs, so the aim made in the last frame saw the same
    // position that is read as `now` below. The 10 s bound lets the checks fail, instead of the
    // test hanging, if no second aim comes.
    while (fort->lastAttackTime_ == first && engine::Time::time() < 10) {
        const Vector3 p = target->transform()->position();
        target->transform()->position({p.x + 5, p.y, 0});
        world_->Frame(0.1);
    }
    EXPECT_GT(fort->lastAttackTime_ - first, fort->attackInterval_);
    const Vector3 now = target->transform()->position();
    const float d = Vector3::Distance(fort->transform()->position(), now);
    EXPECT_NEAR(fort->targetMoveSpd.x, 50, 1e-2);
    EXPECT_NEAR(fort->missleTarPos.x, now.x + d / 1500 * 50, 1e-2);
}

// A place uses up 0.3 s whether or not it holds a missile, so an empty second place leaves a gap
// from 0 to 0.6. A full volley ends at 0.9 + 0.3 = 1.2 and reloads at 1.7; one stopped after the
// launch at 0.3 ends at 0.6 and reloads at 1.1.
TEST_F(MissileFort, VolleyLaunchesTheShownRackMissilesAFifthAndATenthApartThenReloads) {
    // Each launch hides its place; the reload a quarter interval (0.5 s) after the volley ends.
    struct Case {
        const char* name;
        std::vector<int> hiddenBefore;
        int disengageAfter;
        std::vector<double> launches;
        std::vector<int> shownAfterVolley;  // places, from 1
        double reload;
    } cases[] = {
        {"a full rack", {}, 0, {0, 0.3, 0.6, 0.9}, {}, 1.7},
        {"the second place empty", {2}, 0, {0, 0.6, 0.9}, {}, 1.7},
        {"disengaged after two", {}, 2, {0, 0.3}, {3, 4}, 1.1},
    };
    for (const Case& c : cases) {
        BaseC3* fort = Fort(1);
        TestF1* target = EnemyOf<TestF1>(1, 400, 300);
        target->health_ = 1e6f;
        for (int place : c.hiddenBefore) Place(fort, place)->enabled(false);
        heard.clear();
        times.clear();
        const double t0 = engine::Time::time();
        Volley(fort, target, {400, 300, 0});
        EXPECT_EQ(Flying(), 1) << c.name;
        std::vector<int> shown;
        double reload = -1;
        // The loop ends at 1.9 s, before the fort's own next aim at 2 s could launch again. The
        // snapshot at k 10 falls after the last launch at 0.9 and before the earliest reload at
        // 1.1, so it sees what the volley left on the rack.
        for (int k = 1; k < 20; ++k) {
            if (c.disengageAfter && static_cast<int>(Launches(t0).size()) == c.disengageAfter)
                fort->isFiring = false;
            world_->Frame(0.1);
            if (k == 10)
                for (int place = 1; place <= 4; ++place)
                    if (Place(fort, place)->enabled()) shown.push_back(place);
            if (k > 10 && reload < 0 && Shown(fort) == 4) reload = k / 10.0;
        }
        EXPECT_EQ(shown, c.shownAfterVolley) << c.name;
        EXPECT_EQ(Launches(t0), c.launches) << c.name;
        EXPECT_EQ(reload, c.reload) << c.name;
        DestroyAll({fort, target});
    }
}

TEST_F(MissileFort, OffScreenVolleysSplashAtOnceAndLikeTheMissileOnlyOnAircraft) {
    // An aircraft and a soldier of the other side wait at the aim point: the missiles' splash
    // reaches both, but hurts only the aircraft, 15 a missile, shown or not.
    struct Case {
        const char* name;
        int dir;
        float fortX, aimX;
        // True where the fort and the aim point lie beyond the same screen edge: no missile object
        // flies and the first 15 land inside Fire itself, taking 150 to 135. In the other cases
        // the first missile has to fly, so health is still 150 right after the call.
        bool shortcut;
    } cases[] = {
        {"both beyond the right edge", 1, 3000, 3400, true},
        {"both beyond the left edge", -1, -3000, -3400, true},
        {"fort off screen, aim point on it", -1, 1300, 900, false},
        {"fort on screen", 1, 800, 1200, false},
    };
    for (const Case& c : cases) {
        BaseC3* fort = Fort(c.dir, c.fortX);
        TestF1* plane = EnemyOf<TestF1>(c.dir, c.aimX, 300);
        TestE1* soldier = EnemyOf<TestE1>(c.dir, c.aimX, 300);
        heard.clear();
        Volley(fort, plane, {c.aimX, 300, 0});
        EXPECT_EQ(Flying(), c.shortcut ? 0 : 1) << c.name;
        EXPECT_EQ(plane->health_, c.shortcut ? 135 : 150) << c.name;
        Seconds(1.3);
        EXPECT_EQ(plane->health_, 90) << c.name;
        EXPECT_EQ(soldier->health_, 100) << c.name;
        EXPECT_EQ(Heard("at C3_Fire").size(), 4u) << c.name;
        DestroyAll({fort, plane, soldier});
        Seconds(0.5);  // the last missiles back in their pools
    }
}

TEST_F(MissileFort, AMissingMissileTemplateIsReportedOnceAndItsDamageStillLandsOnArrival) {
    BaseC3* fort = Fort(1);
    TestF1* plane = EnemyOf<TestF1>(1, 400, 300);
    engine::Resources::SetContentDir((dir_ / "content").string());  // no missiles there
    TakeErrors();
    Volley(fort, plane, {400, 300, 0});
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(plane->health_, 150);
    Seconds(0.3);  // 445 units from the rack: 0.3 s
    EXPECT_EQ(plane->health_, 135);
    Seconds(1.0);
    EXPECT_EQ(plane->health_, 90);
    Seconds(0.5);  // reloaded, before the fort's own next aim
    Volley(fort, plane, {400, 300, 0});
    Seconds(1.3);
    // Four more hits of 15 take 90 to 30. Eight launches have now gone without their template, yet
    // the log holds a single error.
    EXPECT_EQ(plane->health_, 30);
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Prefab/Missle/C3_Missle"), std::string::npos) << errors[0];
}

TEST_F(MissileFort, SoundWithoutATurningSpeedOrAnAttackCount) {
    // A launcher that cannot turn is set at once and the first missile leaves with the aim.
    for (float aimSpd : {0.0f, -30.0f}) {
        BaseC3* fort = Fort(1);
        Seconds(3);
        fort->aimSpd = aimSpd;
        TestF1* target = EnemyOf<TestF1>(1, 400, 300);
        fort->attackTarget_(target->transform());
        heard.clear();
        const Vector3 rack = fort->missleTransArr[0]->position();  // before the turn moves it
        fort->Aim();
        EXPECT_EQ(Heard("at C3_Fire").size(), 1u) << aimSpd;
        EXPECT_NEAR(fort->gunTrans->eulerAngles().z, std::atan2(300 - rack.y, 400 - rack.x) * 180 / M_PI,
                    0.01)
            << aimSpd;
        DestroyAll({fort, target});
    }
    // A count of 0 keeps the whole attack and an empty rack: the fort never fires.
    Package(
        {{"unitBasicAttr",
          R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
                  "attr": {"C3": "4,3,2,120,0,80,4,0.5,100,520,90,0,310,0.6,1.5,0.5,1",
                           "F1": "3,1,3,30,2,0,1,1,0,300,90,120,150,1,1,1,1"}})"}});
    UnitBasicAttrMgr::ManualReload();
    BaseC3* fort = Fort(1);
    EXPECT_EQ(fort->missleCnt, 0);
    // With four missiles the attack is split, 120 / 4 = 30 each; a count of 0 skips the division
    // and leaves 120. The 6 s below cover the 3 s deploy time and a 2 s interval, so a fort able
    // to fire would be heard.
    EXPECT_EQ(fort->attack_, 120);
    EXPECT_TRUE(fort->missleTransArr.empty());
    TestF1* target = EnemyOf<TestF1>(1, 400, 300);
    heard.clear();
    Seconds(6);
    EXPECT_TRUE(Heard("at C3_Fire").empty());
    EXPECT_EQ(target->health_, 150);
}

}  // namespace
