/*
 * Tests how a unit finds, keeps and drops a target, and how its shots then do damage. A search
 * filters enemies by range, direction, tag, state and line of sight, and takes the nearest; a
 * found target is held and checked again only at intervals. Most cases set the fields of a spawned
 * unit directly and call the search themselves, and a randomised test compares it with a plain
 * walk over all units. Bullet and splash hits run as tasks on the attacker, so the later tests
 * step frames to see when damage lands and what cancels it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBody.h"
#include "tests/game/battle/support/BattleFixture.h"
#include "tests/game/battle/support/LinearTargetSearch.h"

using namespace battle_test;

namespace {

class TargetSearch : public BattleFixture {
protected:
    // A wall on the terrain layer at x, from just below the ground's top up to y = height.
    engine::SceneObject* Wall(float x, float height) {
        engine::SceneObject* w = world_->CreateObject("Wall");
        // The search tests sight against this layer, so a wall on another one would not stand for
        // terrain.
        w->layer(PhysicsLayerTable::Current().NameToLayer("Terrain"));
        // The box is height + 10 tall around this centre, so it reaches from -10 to height. For 40
        // the centre is 15 and the size 50, which spans -10 to 40 and leaves no gap at the ground.
        w->transform()->position({x, (height - 10) / 2, 0});
        w->AddComponent<engine::BoxCollider2D>()->size({20, height + 10});
        return w;
    }
};

TEST_F(TargetSearch, RangeEdges) {
    struct Case {
        const char* name;
        int direction;
        float min, max, dx;
        bool in;
    } cases[] = {
        {"exactly max", 1, 50, 400, 400, true},
        {"just beyond max", 1, 50, 400, 400.5f, false},
        {"exactly min", 1, 50, 400, 50, true},
        {"below min", 1, 50, 400, 49.5f, false},
        {"behind", 1, 0, 400, -10, false},
        {"same x, min 0", 1, 0, 400, 0, true},
        {"same x, min 50", 1, 50, 400, 0, false},
        {"opposing side in front", -1, 0, 400, -400, true},
        {"opposing side behind", -1, 0, 400, 10, false},
        {"NaN", 1, 0, 400, std::numeric_limits<float>::quiet_NaN(), false},
    };
    TestT1* u = Spawn<TestT1>(1, 0);
    for (const Case& c : cases) {
        // Distance counts along the direction: with -1, a dx of -400 is 400 ahead and a dx of 10
        // is behind. Both ends of the range are included, and NaN must be refused.
        u->direction_ = c.direction;
        u->attackRangeMin = c.min;
        u->attackRangeMax = c.max;
        EXPECT_EQ(u->IsInAttackRange({100, 0, 0}, {100 + c.dx, 70, 5}), c.in) << c.name;  // y, z play no part
    }
}

TEST_F(TargetSearch, NearestInRangeWinsAndTiesGoToTheLaterUnit) {
    TestT1* me = SpawnDeployed<TestT1>(1, 0);
    SpawnDeployed<TestE1>(-1, 300);
    TestE1* firstAt200 = SpawnDeployed<TestE1>(-1, 200);
    TestE1* laterAt200 = SpawnDeployed<TestE1>(-1, 200);
    SpawnDeployed<TestE1>(1, 100);    // own side
    SpawnDeployed<TestE1>(-1, -100);  // nearer, but behind
    SpawnDeployed<TestE1>(-1, 450);   // beyond range
    Frames(3);
    // Set to a time that cannot occur, so the check below proves that the search itself wrote the
    // current time.
    me->lastVarifyTargetTime = -1;
    // The own unit at 100 and the enemy behind at -100 are nearer but not allowed, and the one at
    // 300 is farther. Of the two at 200 the later one wins, so a candidate at an equal distance
    // replaces the earlier.
    EXPECT_EQ(me->SearchTarget(), laterAt200->transform());
    EXPECT_FLOAT_EQ(me->lastVarifyTargetTime, engine::Time::time());
    laterAt200->health_ = 0;
    EXPECT_EQ(me->SearchTarget(), firstAt200->transform());
}

TEST_F(TargetSearch, TagMustSuitTheAttackType) {
    struct Case {
        int attackType;
        const char* tag;
        bool found;
    } cases[] = {{1, "ground", true},  {1, "sky", false},     {2, "ground", false}, {2, "sky", true},
                 {3, "ground", true},  {3, "sky", true},      {0, "ground", false}, {4, "sky", false},
                 {3, "Missle", false}, {3, "Untagged", false}};
    TestT1* me = SpawnDeployed<TestT1>(1, 0);
    TestE1* enemy = SpawnDeployed<TestE1>(-1, 200);
    for (const Case& c : cases) {
        // Type 1 takes ground, 2 takes sky and 3 takes both. The types 0 and 4 match neither of
        // the tags tried with them, and type 3 does not accept tags beyond those two.
        me->attackType = c.attackType;
        enemy->gameObject()->tag(c.tag);
        EXPECT_EQ(me->SearchTarget() != nullptr, c.found) << c.attackType << " " << c.tag;
    }
}

TEST_F(TargetSearch, NeverTargetsTheDeadPooledIgnoredOrHidden) {
    struct Case {
        const char* name;
        std::function<void(BattleFixture&, TestUnit*)> spoil;
    } cases[] = {
        {"dead", [](BattleFixture&, TestUnit* u) { u->health_ = 0; }},
        {"pooled", [](BattleFixture&, TestUnit* u) { u->gameObject()->SetActive(false); }},
        {"ignored", [](BattleFixture&, TestUnit* u) { u->IgnoreAttack = true; }},
        {"destroyed", [](BattleFixture&, TestUnit* u) { engine::World::Destroy(u->gameObject()); }},
    };
    for (const Case& c : cases) {
        TestT1* me = SpawnDeployed<TestT1>(1, 0);
        TestE1* enemy = SpawnDeployed<TestE1>(-1, 200);
        // The enemy must be found first, or the null after the change would prove nothing.
        ASSERT_EQ(me->SearchTarget(), enemy->transform()) << c.name;
        c.spoil(*this, enemy);
        EXPECT_EQ(me->SearchTarget(), nullptr) << c.name;
        // Only the searcher is removed. The spoiled enemy may stay for the next case, since it
        // must not be found there either.
        engine::World::Destroy(me->gameObject());
        Frames(1);
    }
    // The carrier is never a target, whatever it is tagged.
    TestT1* me = SpawnDeployed<TestT1>(1, 0);
    // Type 3 accepts both tags, so the attack type is not what rules the carrier out.
    me->attackType = 3;
    SpawnDeployed<TestS1>(-1, 100);
    EXPECT_EQ(me->SearchTarget(), nullptr);
}

TEST_F(TargetSearch, TerrainBetweenBlocksTheLineOfSight) {
    TestT1* me = SpawnDeployed<TestT1>(1, 0);
    me->attackType = 3;
    TestF1* plane = SpawnDeployed<TestF1>(-1, 300);
    // High up and farther away than the soldier, so it is chosen only when the soldier is hidden.
    plane->transform()->position({300, 300, 0});
    TestE1* soldier = SpawnDeployed<TestE1>(-1, 200);
    ASSERT_EQ(me->SearchTarget(), soldier->transform());  // the flat ground hides nothing
    Wall(150, 40);  // hides the soldier; the line to the plane passes above it
    // A line rising to 300 at the plane is near 150 high at this wall, well above its top at 40.
    // The search has to go on to a farther candidate when the nearest one is hidden.
    EXPECT_EQ(me->SearchTarget(), plane->transform());
    // At x 100 the line to the plane is only about 100 high, so a wall of 400 stops it and leaves
    // no candidate.
    Wall(100, 400);
    EXPECT_EQ(me->SearchTarget(), nullptr);
}

// Seeded random fields, changed between searches the ways a battle changes them: every unit's
// search answers as the walk over every unit does, ties and hidden candidates included.
TEST_F(TargetSearch, AnswersAsTheWalkOverEveryUnitOnRandomFields) {
    // A fixed seed makes a failure repeatable with the same standard library. The distributions
    // are not specified bit for bit, so another library may produce other fields.
    std::mt19937 rng(20261228);
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Coarse places, so that ties are common.
    const auto place = [&]() { return 25.0f * static_cast<float>(pick(-60, 60)); };
    std::vector<TestUnit*> units;
    // Adds one of five kinds on a random side. The attack types from 0 to 4 include some that
    // match nothing, an infinite range makes the whole field reachable, and a maximum of -1 admits
    // no distance at all.
    const auto spawn = [&]() {
        const int dir = chance(0.5) ? 1 : -1;
        TestUnit* u = nullptr;
        switch (pick(0, 4)) {
            case 0:
                u = SpawnDeployed<TestE1>(dir, place());
                break;
            case 1:
                u = SpawnDeployed<TestT1>(dir, place());
                break;
            case 2:
                u = SpawnDeployed<TestT2>(dir, place());
                break;
            case 3:
                u = SpawnDeployed<TestX9>(dir, place());
                break;
            default:
                u = SpawnDeployed<TestF1>(dir, 0);
                u->transform()->position({place(), 300, 0});
        }
        u->attackType = pick(0, 4);
        if (chance(0.2)) u->direction_ = 0;  // looks both ways
        if (chance(0.1)) u->attackRangeMax = std::numeric_limits<float>::infinity();
        if (chance(0.1)) u->attackRangeMax = -1;
        units.push_back(u);
    };
    // Cases 0 to 6 each come up once in ten calls and the jump three times in ten. Several of them
    // toggle, so a unit can also return to the field.
    const auto spoil = [&](TestUnit* u) {
        switch (pick(0, 9)) {
            case 0:
                u->health_ = 0;
                break;
            case 1:
                u->IgnoreAttack = !u->IgnoreAttack;
                break;
            case 2:
                u->gameObject()->SetActive(!u->gameObject()->activeSelf());
                break;
            case 3:
                u->gameObject()->tag(chance(0.5) ? "Untagged" : "sky");
                break;
            case 4:
                u->ifA_(!u->ifA_());
                break;
            case 5:
                u->SelfDestroy();
                break;  // leaves the registry, object kept
            case 6:
                if (BattlefieldUnitsMgr::inst()) {  // back at the end of the list
                    // The place in the list decides ties, so moving a unit to the end can change
                    // the answer without anything on the field moving.
                    registry->RemoveBaseBody(u);
                    registry->AddBaseBody(u);
                }
                break;
            default: {
                engine::Vector3 p = u->transform()->position();
                p.x = place();
                u->transform()->position(p);  // a jump, seen from the next frame on
            }
        }
    };
    int searches = 0, found = 0;
    const auto compare = [&](const char* phase, int round) {
        for (TestUnit* me : units) {
            // An inactive unit is not asked to search, though it stays in the field as a candidate
            // to be skipped.
            if (!me->gameObject()->activeSelf()) continue;
            engine::Transform* expected = LinearSearchTarget(*me);
            // A failed assertion leaves only this lambda: the rest of this comparison is skipped,
            // but the rounds go on, and the phase and round in the message tell where it broke.
            ASSERT_EQ(me->SearchTarget(), expected) << phase << " round " << round;
            ++searches;
            found += expected ? 1 : 0;
        }
    };
    for (int round = 0; round < 30; ++round) {
        for (int i = 0; i < 40; ++i) spawn();
        // About half of the rounds get a wall between 20 and 400 high, so sight matters in some
        // fields and not in others.
        engine::SceneObject* wall = chance(0.5) ? Wall(place(), static_cast<float>(pick(20, 400))) : nullptr;
        Frames(1);
        compare("fresh", round);
        // Within one frame: units die, leave, come back, turn coat and walk a little.
        for (int step = 0; step < 4; ++step) {
            // No frame passes between these steps, so whatever the search keeps from earlier in
            // the frame must still lead to the answer of the plain walk. Each step touches six
            // picks, which may repeat a unit, and moves each by at most 20 to either side.
            for (int i = 0; i < 6; ++i) {
                TestUnit* u = units[static_cast<size_t>(pick(0, static_cast<int>(units.size()) - 1))];
                if (pick(0, 9) < 7) spoil(u);
                engine::Vector3 p = u->transform()->position();
                p.x += static_cast<float>(pick(-20, 20));
                u->transform()->position(p);
            }
            if (chance(0.3)) spawn();
            compare("same frame", round);
        }
        // The next frame is compared as well, because it is then that the jumps made above come
        // into view.
        Frames(1);
        compare("next frame", round);
        // Everything is removed before the next round, so each one starts from an empty field.
        for (TestUnit* u : units) engine::World::Destroy(u->gameObject());
        units.clear();
        if (wall) engine::World::Destroy(wall);
    }
    // Guards the test itself: if nearly all searches gave null, or none did, agreement between the
    // two methods would say little.
    EXPECT_GT(found, searches / 4);  // the fields are not empty of answers
    EXPECT_LT(found, searches);
}

// A script's range test may take a unit anywhere on the field: the search asks it about all.
TEST_F(TargetSearch, APatchedRangeTestIsAskedAboutEveryUnit) {
    TestT1* me = SpawnDeployed<TestT1>(1, 0);
    TestE1* behindFar = SpawnDeployed<TestE1>(-1, -1500);
    SpawnDeployed<TestE1>(-1, 1900);
    Frames(1);
    // Without the patch neither enemy qualifies: -1500 is behind and 1900 is out of range.
    ASSERT_EQ(me->SearchTarget(), nullptr);
    // Starts from a fresh script host, so the only patch in force is the one set next.
    engine::LuaHost::Reset();
    engine::LuaHost::Instance().Run(
        R"(patch.set("BaseBody", "IsInAttackRange", function(self, a, b) return b.x < 0 end))", "range");
    // The patched test accepts each x below 0, so the unit at -1500 is taken and the one at 1900
    // is not. A search that looked only near its own range would miss it.
    EXPECT_EQ(me->SearchTarget(), behindFar->transform());
    // Removing the host removes the patch too, and the built-in range test answers again.
    engine::LuaHost::Destroy();
    EXPECT_EQ(me->SearchTarget(), nullptr);
}

TEST_F(TargetSearch, SearchesEveryOneToFiveFramesWhileWithoutTarget) {
    TestT1* me = SpawnDeployed<TestT1>(1, 0);
    std::vector<int64_t> searchFrames;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        // True means that a search ran in this frame. There is no enemy, so the unit stays without
        // a target and keeps searching.
        if (me->CanSearchTargetThisFrame()) searchFrames.push_back(engine::Time::frameCount());
    }
    // With gaps of at most 5, 200 frames hold about 40 searches at the least; varied gaps give
    // more.
    ASSERT_GT(searchFrames.size(), 40u);
    // Both ends of the spread must turn up, which a fixed interval would fail.
    bool sawOne = false, sawFive = false;
    for (size_t i = 1; i < searchFrames.size(); ++i) {
        const int64_t gap = searchFrames[i] - searchFrames[i - 1];
        EXPECT_GE(gap, 1);
        EXPECT_LE(gap, 5);
        sawOne |= gap == 1;
        sawFive |= gap == 5;
    }
    EXPECT_TRUE(sawOne && sawFive);

    // A search that finds a target sets it; with a target there is no search at all.
    TestE1* enemy = SpawnDeployed<TestE1>(-1, 200);
    // Makes a search due at once instead of waiting for the drawn frame.
    me->nextSearchFrame = 0;
    EXPECT_TRUE(me->CanSearchTargetThisFrame());
    EXPECT_EQ(me->attackTarget_(), enemy->transform());
    EXPECT_EQ(me->targetBody_.get(), enemy);
    // Due again, so the refusal below comes from the held target and not from the waiting time.
    me->nextSearchFrame = 0;
    EXPECT_FALSE(me->CanSearchTargetThisFrame());
}

TEST_F(TargetSearch, TargetPropertyCachesTheUnitComponent) {
    TestT1* me = SpawnDeployed<TestT1>(1, 0);
    EXPECT_TRUE(me->IsTargetNullOrDestroyed());
    engine::SceneObject* rock = world_->CreateObject("rock");
    me->attackTarget_(rock->transform());
    // The rock carries no unit component, so the cached body is null although the target itself is
    // valid. Code using the body has to check it separately.
    EXPECT_EQ(me->targetBody_.get(), nullptr);
    EXPECT_FALSE(me->IsTargetNullOrDestroyed());
    engine::World::Destroy(rock);
    // The property reads as null once the object is destroyed, without anyone having reset it.
    EXPECT_EQ(me->attackTarget_(), nullptr);
    EXPECT_TRUE(me->IsTargetNullOrDestroyed());
}

TEST_F(TargetSearch, KeptTargetIsDroppedAtOnceWhenDeadAndAtTheNextRecheckWhenOutOfRange) {
    TestT1* me = SpawnDeployed<TestT1>(1, 0);
    TestE1* dying = SpawnDeployed<TestE1>(-1, 200);
    Frames(1);
    me->attackTarget_(me->SearchTarget());
    ASSERT_EQ(me->attackTarget_(), dying->transform());
    // Kept to show below that dropping a dead target does not count as a check of the range.
    const float searched = me->lastVarifyTargetTime;
    dying->BeHit(1000, nullptr);
    EXPECT_TRUE(me->IsTargetNullOrDestroyed());
    me->TryVarifyTarget();
    EXPECT_EQ(me->attackTarget_(), nullptr);
    EXPECT_EQ(me->lastVarifyTargetTime, searched);  // no re-check happened

    TestE1* walker = SpawnDeployed<TestE1>(-1, 200);
    me->attackTarget_(me->SearchTarget());
    ASSERT_EQ(me->attackTarget_(), walker->transform());
    const float start = engine::Time::time();
    // Moved far out of range but still alive, so only the timed check can drop it.
    walker->transform()->position({900, 0, 0});
    int frames = 0;
    // A frame lasts about a thirtieth of a second: 15 of them make 0.5 s, which is not yet more
    // than the interval, so the 16th drops the target. The limit of 60 ends the loop if it is
    // never dropped.
    while (me->attackTarget_() && frames < 60) {
        Frames(1);
        ++frames;
        me->TryVarifyTarget();
        if (me->attackTarget_()) {
            EXPECT_LE(engine::Time::time() - start, 0.5f + 1e-4f);
        }
    }
    EXPECT_EQ(me->attackTarget_(), nullptr);
    EXPECT_EQ(frames, 16);  // the first frame more than 0.5 s after the search
    EXPECT_FLOAT_EQ(me->lastVarifyTargetTime, engine::Time::time());

    // Only range and direction are re-checked: a target in range stays, and the time moves on.
    TestE1* stayer = SpawnDeployed<TestE1>(-1, 200);
    me->attackTarget_(stayer->transform());
    // Long enough for the interval to pass, so the call below really checks the range and renews
    // the time.
    Frames(16);
    me->TryVarifyTarget();
    EXPECT_EQ(me->attackTarget_(), stayer->transform());
    EXPECT_FLOAT_EQ(me->lastVarifyTargetTime, engine::Time::time());
}

TEST_F(TargetSearch, FireEffectRotationAndBulletDelay) {
    struct RotCase {
        engine::Vector3 to;
        float degrees;
    } rots[] = {{{-1, -1, 0}, -135}, {{1, 1, 0}, 45}, {{1, 0, 0}, 0}, {{-1, 0, 0}, 180}, {{0, -3, 9}, -90}};
    for (const RotCase& c : rots) {
        // The angle follows x and y only: the last case points straight down despite its depth of
        // 9. Comparing the angle between rotations avoids trouble where 180 and -180 mean the
        // same.
        const engine::Quaternion q = BaseBody::CalcFireEffectRot({0, 0, 0}, c.to);
        EXPECT_LT(engine::Quaternion::Angle(q, engine::Quaternion::Euler(0, 0, c.degrees)), 0.01f)
            << c.degrees;
    }

    TestT1* me = SpawnDeployed<TestT1>(1, 0);
    EXPECT_EQ(me->CalcBulletDmgDelay({0, 0, 0}), 0);  // no target
    TestE1* enemy = SpawnDeployed<TestE1>(-1, 800);
    enemy->transform()->position({800, 0, 300});  // depth does not count
    me->attackTarget_(enemy->transform());
    // 800 across in 0.5 s means a default speed of 1600 a second.
    EXPECT_FLOAT_EQ(me->CalcBulletDmgDelay({0, 0, 0}), 0.5f);
    // From (500, 400) to (800, 0) is 300 across and 400 down, so 500 in all, and at a speed of 100
    // that takes 5 s.
    EXPECT_FLOAT_EQ(me->CalcBulletDmgDelayWithBulletSpd({500, 400, 0}, 100), 5);
}

// cnt 4 and power 25 from an attacker with AtkSc2 1.5: 150 from an armour target, nothing from a
// default one; the hit lands after its delay, and not before.
TEST_F(TargetSearch, BulletHitAppliesTheDamageRuleAfterTheDelay) {
    TestT2* attacker = SpawnDeployed<TestT2>(1, 0);
    TestT1* armour = SpawnDeployed<TestT1>(-1, 300);
    TestX9* plain = SpawnDeployed<TestX9>(-1, 320);
    attacker->SimulateBulletHit(armour->transform(), 4, 25, 0.2f);
    attacker->SimulateBulletHit(plain->transform(), 4, 25, 0.2f);
    // Five frames are about 0.17 s, short of the 0.2 s delay; the sixth reaches it. The armour
    // then loses 4 x 25 x 1.5 = 150 of its 400.
    Frames(5);
    EXPECT_FLOAT_EQ(armour->health_, 400);
    Frames(1);
    EXPECT_FLOAT_EQ(armour->health_, 250);
    EXPECT_FLOAT_EQ(plain->health_, 80);

    // A kill writes the attacker's record, reset before each hit.
    attacker->GetBeHitInfo()->isKill = true;
    attacker->SimulateBulletHit(plain->transform(), 1, 25, 0);
    Frames(1);
    // The flag was set by hand before the shot, so finding it false shows that the hit cleared the
    // record first.
    EXPECT_FALSE(attacker->GetBeHitInfo()->isKill);  // a default target takes 0: no kill
    // 10 x 25 x 1.5 = 375 is more than the 250 left, so the target dies, and its health stops at 0
    // instead of going negative.
    attacker->SimulateBulletHit(armour->transform(), 10, 25, 0);
    Frames(1);
    EXPECT_TRUE(attacker->GetBeHitInfo()->isKill);
    EXPECT_EQ(armour->health_, 0);
    EXPECT_EQ(status->uKills, 1);
}

TEST_F(TargetSearch, HitInFlightIsLostWithItsAttacker) {
    struct Case {
        const char* name;
        bool splash;
        std::function<void(engine::SceneObject*)> end;
    } cases[] = {
        {"bullet, attacker destroyed", false, [](engine::SceneObject* o) { engine::World::Destroy(o); }},
        {"bullet, attacker pooled", false, [](engine::SceneObject* o) { o->SetActive(false); }},
        {"splash, attacker destroyed", true, [](engine::SceneObject* o) { engine::World::Destroy(o); }},
        {"splash, attacker pooled", true, [](engine::SceneObject* o) { o->SetActive(false); }},
    };
    for (const Case& c : cases) {
        TestT2* attacker = SpawnDeployed<TestT2>(1, 0);
        TestT1* target = SpawnDeployed<TestT1>(-1, 300);
        if (c.splash)
            attacker->SimulateBaseMissletHit({300, 0, 0}, 50, 1, 100, 0.2f);
        else
            attacker->SimulateBulletHit(target->transform(), 1, 100, 0.2f);
        // Two frames are well inside the 0.2 s delay, so the attacker goes while the hit is
        // pending. The ten frames afterwards pass the moment at which it would have landed.
        Frames(2);
        c.end(attacker->gameObject());
        Frames(10);
        EXPECT_FLOAT_EQ(target->health_, 400) << c.name;
    }
    // A target gone before the hit lands: nothing happens.
    TestT2* attacker = SpawnDeployed<TestT2>(1, 0);
    TestT1* target = SpawnDeployed<TestT1>(-1, 300);
    attacker->SimulateBulletHit(target->transform(), 1, 100, 0.1f);
    // Here the attacker lives on and the target goes: the task must notice, do no damage and still
    // end, which the count of running tasks confirms.
    engine::World::Destroy(target->gameObject());
    Frames(5);
    EXPECT_EQ(attacker->RunningTaskCount(), 0u);
}

TEST_F(TargetSearch, SplashHitsUpToDmgEffCntColliders) {
    struct Case {
        const char* name;
        int dmgEffCnt;
        int enemies;
        bool secondCollider;
        int expectHits;  // hits of 150 (power 100, AtkSc2 1.5) in all
    } cases[] = {
        {"three of five", 3, 5, false, 3},
        {"none", 0, 5, false, 0},
        {"more room than bodies", 9, 2, false, 2},
        {"two colliders, two of the count", 2, 3, true, 2},
    };
    for (const Case& c : cases) {
        TestT2* attacker = SpawnDeployed<TestT2>(1, 0);
        attacker->DmgEffCnt = c.dmgEffCnt;
        std::vector<TestT1*> enemies;
        // Five bodies stand from 300 to 500, and the splash of 200 around 300 reaches all of them,
        // so the number of hits is limited by the count and not by the distance.
        for (int i = 0; i < c.enemies; ++i) enemies.push_back(SpawnDeployed<TestT1>(-1, 300 + 50.0f * i));
        // The splash counts colliders, not bodies: with a count of 2 this enemy uses up both and
        // loses 2 x 150, leaving 100, while the other two are spared.
        if (c.secondCollider) enemies[0]->gameObject()->AddComponent<engine::CircleCollider2D>()->radius(5);
        // Not counted: the own side, a trigger on the enemy layer.
        SpawnDeployed<TestT1>(1, 300);
        engine::SceneObject* trigger = world_->CreateObject("trigger");
        trigger->layer(LayerMgr::Inst().Layer_B());
        trigger->transform()->position({300, 0, 0});
        trigger->AddComponent<engine::BoxCollider2D>()->isTrigger(true);
        // A unit of the enemy side on the trigger makes it a plausible victim, so it is passed
        // over for being a trigger and not for lacking a unit.
        trigger->AddComponent<TestT1>()->Init(1, -1, "");

        // With a delay of 0 the damage is done before the call returns, which is why health is
        // read without stepping a frame.
        attacker->SimulateBaseMissletHit({300, 0, 0}, 200, 1, 100, 0);  // within the call
        float taken = 0;
        for (TestT1* e : enemies) taken += 400 - e->health_;
        EXPECT_FLOAT_EQ(taken, 150.0f * c.expectHits) << c.name;
        // The nearest first; a body with two colliders is hit twice.
        if (c.expectHits > 0) {
            EXPECT_FLOAT_EQ(enemies[0]->health_, c.secondCollider ? 100 : 250) << c.name;
        }
        EXPECT_EQ(attacker->RunningTaskCount(), 1u) << c.name;  // ends on the next frame
        Frames(1);
        EXPECT_EQ(attacker->RunningTaskCount(), 0u) << c.name;
        // The next case uses the same places, so leftover enemies would take up part of its count.
        registry->Clear();
        for (auto* e : enemies) engine::World::Destroy(e->gameObject());
        engine::World::Destroy(attacker->gameObject());
        engine::World::Destroy(trigger);
        Frames(1);
    }
}

TEST_F(TargetSearch, SplashWaitsAPositiveDelay) {
    TestT2* attacker = SpawnDeployed<TestT2>(1, 0);
    TestT1* target = SpawnDeployed<TestT1>(-1, 300);
    attacker->SimulateBaseMissletHit({300, 0, 0}, 50, 2, 50, 0.3f);
    // Eight frames are about 0.27 s and ten about 0.33 s, one on each side of the 0.3 s delay. The
    // hit is then 2 x 50 x 1.5 = 150.
    Frames(8);
    EXPECT_FLOAT_EQ(target->health_, 400);
    Frames(2);
    EXPECT_FLOAT_EQ(target->health_, 250);
}

}  // namespace
