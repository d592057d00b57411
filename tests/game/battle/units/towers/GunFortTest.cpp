#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Mathf.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/soldiers/J1.h"
#include "game/battle/units/towers/GridForts.h"
#include "game/battle/units/weapons/Bullet.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "tests/game/battle/units/towers/TowersFixture.h"

using namespace battle_test;
using engine::Vector3;

SK_REGISTER(TestT1) {}

namespace {

// Gun forts at y 50: the gun turns at y 70, the muzzle 62 along it.
class GunFort : public TowersFixture {
protected:
    BaseC2* Fort(int dir, float x = 0, float y = 50) { return MakeUnit<BaseC2>("C2", dir, x, y); }
    // An armoured enemy of the fort at (x, y): 400 health, 100 a volley.
    TestT1* Armour(int fortDir, float x, float y) { return EnemyOf<TestT1>(fortDir, x, y); }
    static int LinesInFlight() {
        int n = 0;
        for (const auto& b : BulletManager::_instance()->shortBullets())
            n += b && b->gameObject()->activeSelf();
        return n;
    }
};

TEST_F(GunFort, FiresInsideOneAndAFifthOfItsRangeAtTargetsAheadOfTheGun) {
    // Range 350; the targets stand at the gun's height, so no turn comes first.
    struct Case {
        const char* name;
        int dir;
        float dx;
        bool fired;
    } cases[] = {
        {"just inside", 1, 419, true},
        {"at 1.2 times the range", 1, 420, false},
        {"mirrored, just inside", -1, -419, true},
        {"mirrored, at 1.2 times the range", -1, -420, false},
        {"behind the gun", 1, -100, false},
    };
    for (const Case& c : cases) {
        BaseC2* fort = Fort(c.dir);
        Seconds(3);  // deploy time
        TestT1* target = Armour(c.dir, c.dx, 70);
        fort->attackTarget_(target->transform());
        heard.clear();
        Seconds(0.1);
        EXPECT_EQ(Heard("at C2_Fire").size(), c.fired ? 1u : 0u) << c.name;
        EXPECT_EQ(fort->attackTarget_() != nullptr, c.fired) << c.name;
        Seconds(0.4);
        EXPECT_EQ(target->health_, c.fired ? 300 : 400) << c.name;  // after the bullet's flight
        DestroyAll({fort, target});
    }
}

TEST_F(GunFort, VolleyShowsLinesFlashAndShellsBehindTheMuzzleOnlyWhenEitherEndIsSeen) {
    struct Case {
        const char* name;
        int dir;
        float fortX, targetX;
        std::vector<std::string> seen;
    } cases[] = {
        {"facing right", 1, 0, 300, {"flash Explosion 1 1", "shells 52 70 3 3 1 1 -20"}},
        {"mirrored", -1, 0, -300, {"flash Explosion 1 -1", "shells -52 70 3 3 1 1 20"}},
        {"only the target on screen", -1, 1200, 900, {"flash Explosion 1 -1", "shells 1148 70 3 3 1 1 20"}},
        {"both off screen", 1, 3000, 3300, {}},
    };
    for (const Case& c : cases) {
        BaseC2* fort = Fort(c.dir, c.fortX);
        TestT1* target = Armour(c.dir, c.targetX, 70);
        fort->attackTarget_(target->transform());
        heard.clear();
        const int round = fort->FireBulletRoundIdx, lines = LinesInFlight();
        fort->Fire();
        std::vector<std::string> seen;
        for (const std::string& h : heard)
            if (h.rfind("flash", 0) == 0 || h.rfind("shells", 0) == 0) seen.push_back(h);
        EXPECT_EQ(seen, c.seen) << c.name;
        EXPECT_EQ(Heard("at"), std::vector<std::string>{"at C2_Fire"}) << c.name;
        EXPECT_EQ(fort->FireBulletRoundIdx, round + (c.seen.empty() ? 0 : 1)) << c.name;
        EXPECT_EQ(LinesInFlight(), lines + (c.seen.empty() ? 0 : 1)) << c.name;
        // 238 units of flight: 0.15 s.
        Seconds(0.1);
        EXPECT_EQ(target->health_, 400) << c.name;
        Seconds(0.1);
        EXPECT_EQ(target->health_, 300) << c.name;
        DestroyAll({fort, target});
    }
}

TEST_F(GunFort, VolleysFollowEachOtherOneAttackIntervalApartWhileTheTargetStays) {
    BaseC2* fort = Fort(1);
    Seconds(3);
    TestT1* target = Armour(1, 300, 70);
    target->health_ = 1e6f;
    fort->attackTarget_(target->transform());
    std::vector<double> aims;
    for (int i = 0; i < 60; ++i) {  // two seconds
        const float before = fort->lastAttackTime_;
        Frames(1);
        if (fort->lastAttackTime_ != before) aims.push_back(fort->lastAttackTime_);
    }
    ASSERT_GE(aims.size(), 2u);
    const double interval = fort->attackInterval_;
    for (size_t i = 1; i < aims.size(); ++i) {
        EXPECT_GT(aims[i] - aims[i - 1], interval - 1e-4) << i;
        EXPECT_LE(aims[i] - aims[i - 1], interval + 1.0 / 30 + 1e-4) << i;
    }
    EXPECT_EQ(Heard("at C2_Fire").size(), aims.size());
    fort->attackInterval_ = 1e6f;  // no more volleys; the last bullets land
    Seconds(0.3);
    EXPECT_EQ(1e6f - target->health_, 100.0f * static_cast<float>(aims.size()));
}

TEST_F(GunFort, MirroredGunsReadTheirWorldAngleBackInZeroTo360AndPointTheMuzzleAtTheTarget) {
    // 20 degrees above or below the gun, 300 units ahead; forts at y 200 keep the line clear of
    // the ground. The turn takes 20 / 90 s.
    const float dy = 300 * std::tan(20 * engine::Mathf::Deg2Rad);
    struct Case {
        int dir;
        float dy;
        float worldZ;
    } cases[] = {{1, dy, 20}, {1, -dy, 340}, {-1, dy, 340}, {-1, -dy, 20}};
    for (const Case& c : cases) {
        BaseC2* fort = Fort(c.dir, 0, 200);
        Seconds(3);
        fort->attackInterval_ = 100;  // one aim at a time, from the test
        TestT1* target = Armour(c.dir, 300.0f * static_cast<float>(c.dir), 220 + c.dy);
        fort->attackTarget_(target->transform());
        heard.clear();
        fort->Aim();
        EXPECT_TRUE(engine::Tweens::IsTweening(fort->gunTrans.get())) << c.dir << " " << c.dy;
        Seconds(0.2);
        EXPECT_TRUE(Heard("at C2_Fire").empty()) << "still turning";
        Seconds(0.1);
        EXPECT_EQ(Heard("at C2_Fire").size(), 1u);
        const float z = fort->gunTrans->eulerAngles().z;
        EXPECT_NEAR(z, c.worldZ, 0.05) << c.dir << " " << c.dy;
        const Vector3 gun = fort->gunTrans->position();
        const Vector3 barrel = (fort->firePos->position() - gun).Normalized();
        const Vector3 line = (target->transform()->position() - gun).Normalized();
        EXPECT_GT(Vector3::Dot(barrel, line), 0.9999f) << c.dir << " " << c.dy;

        // Already there: the next aim fires at once.
        fort->Aim();
        EXPECT_FALSE(engine::Tweens::IsTweening(fort->gunTrans.get()));
        EXPECT_EQ(Heard("at C2_Fire").size(), 2u);
        DestroyAll({fort, target});
    }
}

TEST_F(GunFort, SoundWithoutAnAttackCountOrATurningSpeed) {
    // A count of 0 fires one bullet of the whole attack; a gun that cannot turn is set at once.
    struct Case {
        const char* name;
        int attackCnt;
        float aimSpd;
    } cases[] = {{"no attack count", 0, 90}, {"no turning speed", 1, 0}, {"negative turning speed", 1, -30}};
    for (const Case& c : cases) {
        BaseC2* fort = Fort(1);
        Seconds(3);
        fort->attackCnt = c.attackCnt;
        fort->aimSpd = c.aimSpd;
        TestT1* target = Armour(1, 300, 170);  // about 18 degrees up
        fort->attackTarget_(target->transform());
        heard.clear();
        Seconds(0.1);
        EXPECT_EQ(Heard("at C2_Fire").size(), c.aimSpd > 0 ? 0u : 1u) << c.name;
        Seconds(0.5);
        EXPECT_FALSE(Heard("at C2_Fire").empty()) << c.name;
        EXPECT_TRUE(std::isfinite(target->health_)) << c.name;
        EXPECT_LT(target->health_, 400) << c.name;
        EXPECT_EQ(std::fmod(400 - target->health_, 100.0f), 0) << c.name;
        DestroyAll({fort, target});
    }
}

}  // namespace

namespace {

TEST_F(GunFort, HeadlessDuelWithARiflemanSquadThatWalksIntoItsRange) {
    // The fort outranges the riflemen and kills one in a few volleys, so it must win. The kill time
    // is bounded by the attributes: the volleys the squad's health takes, one every interval
    // (rounded up to a frame), a search and a turn per rifleman, and the last bullet's flight.
    constexpr double frame = 1.0 / 30;
    BaseC2* fort = Fort(-1, 300);
    Seconds(3);
    std::vector<J1*> squad;
    for (float x : {-100.0f, -130.0f, -160.0f}) squad.push_back(MakeUnit<J1>("J1", 1, x));
    for (J1* j : squad) ASSERT_NE(j, nullptr);
    double firstVolley = -1, steepest = 0;
    for (int i = 0; i < 30 * 60 && killed.size() < squad.size() && fort->health_ > 0; ++i) {
        for (J1* j : squad)
            if (j->health_ > 0)
                steepest = std::max<double>(
                    steepest, std::fabs(BaseFort::CalAng(fort->gunTrans->position(),
                                                         j->transform()->position(), fort->direction_)));
        world_->Frame(frame);
        if (firstVolley < 0 && !Heard("at C2_Fire").empty()) firstVolley = engine::Time::time();
    }
    ASSERT_EQ(killed.size(), squad.size());
    for (J1* j : squad) EXPECT_NE(std::find(killed.begin(), killed.end(), j), killed.end());
    EXPECT_GT(fort->health_, 0);

    const double perVolley = fort->attack_ * fort->GetAttackScale(squad[0]->DefenceType);
    const int volleys =
        static_cast<int>(squad.size()) * static_cast<int>(std::ceil(squad[0]->initHealth_ / perVolley));
    const double interval = fort->attackInterval_;
    const double perRifleman = 7 * frame + steepest / fort->aimSpd;  // the search, engaging, the turn
    const double flightMax = 1.2 * fort->attackRangeMax / BaseBody::BulletMoveSpeed;
    const double killTime = engine::Time::time() - firstVolley;
    EXPECT_GE(killTime, (volleys - 1) * interval);
    EXPECT_LE(killTime, (volleys - 1) * (interval + frame) + squad.size() * perRifleman + flightMax + frame);
}

}  // namespace
