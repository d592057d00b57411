/*
 * Runs a pair of opposing soldiers frame by frame and checks when the shooter halts, sleeps, aims,
 * fires and walks on. Most tests start from Pair, which leaves u deployed and its foe held in
 * place. Tests that call single steps by hand disable u first, so that its own updates cannot
 * change the target or the aim between the calls. The rest let frames run and watch health,
 * position or sounds for the outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/RigidBody2D.h"
#include "game/battle/units/soldiers/E1.h"
#include "game/battle/units/soldiers/SoldierAnimMgrs.h"
#include "tests/game/battle/units/soldiers/SoldierFixture.h"

using namespace soldiers_test;

namespace {

class E1Test : public SoldierFixture {
protected:
    // A deployed E1 at 0 facing a standing opposing one at foeX.
    void Pair(float x, float foeX) {
        u = Make<E1>("E1", 1, x);
        foe = Make<E1>("E1", -1, foeX);
        foe->ForceStop(true);
        // At 30 frames a second, 46 frames come to just over 1.5 s, so the soldiers are past their
        // deployment when a test begins.
        Frames(46);
    }
    E1* u = nullptr;
    E1* foe = nullptr;
};

TEST_F(E1Test, AStandingSoldierSleepsAndWakesToWalkOn) {
    Pair(0, 200);
    engine::RigidBody2D* body = u->GetComponent<engine::RigidBody2D>();
    engine::RigidBody2D* foeBody = foe->GetComponent<engine::RigidBody2D>();
    ASSERT_TRUE(body && foeBody);
    ASSERT_TRUE(FramesUntil(60, [&] { return !u->ifWalking_; })) << "stops to shoot";
    Frames(1);
    EXPECT_TRUE(foeBody->IsSleeping()) << "held by a force stop";
    EXPECT_TRUE(body->IsSleeping()) << "standing to shoot";
    const float x = u->transform()->position().x;
    const float y = u->transform()->position().y;
    // Losing its target must wake the sleeping body, or the soldier could not walk on.
    foe->SelfDestroy();
    ASSERT_TRUE(FramesUntil(60, [&] { return u->transform()->position().x > x + 5; })) << "walks on";
    EXPECT_TRUE(body->IsAwake());
    EXPECT_NEAR(u->transform()->position().y, y, 1) << "on the ground as before";
}

TEST_F(E1Test, FacesWithItsOwnScales) {
    Pair(0, 200);
    EXPECT_EQ(u->transform()->localScale().x, 1);
    EXPECT_EQ(foe->transform()->localScale().x, -1);
}

TEST_F(E1Test, OffScreenShotIsSilentAndInvisibleButHits) {
    struct Case {
        const char* name;
        float x, foeX;
        bool seen;
    } cases[] = {
        {"both seen", 0, 200, true},
        {"target seen, shooter beyond", -1250, -1050, true},
        {"both off screen", -1500, -1300, false},
    };
    for (const Case& c : cases) {
        // Clears the former case's sounds, so that Played answers for this case alone.
        so->ClearMyAudioSourceHashtable();
        Pair(c.x, c.foeX);
        const float full = foe->health_;
        ASSERT_TRUE(FramesUntil(60, [&] { return foe->health_ < full; })) << c.name;
        // The wait ends on the first frame that shows a loss, so the difference is a single hit.
        EXPECT_FLOAT_EQ(full - foe->health_, 5) << c.name;
        EXPECT_EQ(u->FireBulletRoundIdx > 0, c.seen) << c.name;
        // The shot's sound depends on being seen here, unlike J1's, which is heard off screen too.
        EXPECT_EQ(Played("E1_Fire"), c.seen) << c.name;
        u->SelfDestroy();
        foe->SelfDestroy();
    }
}

TEST_F(E1Test, AimSettlesOnlyWhileATargetIsHeld) {
    Pair(0, 200);
    u->enabled(false);  // step by hand
    u->attackTarget_(foe->transform());
    u->isAimOK = false;
    u->PlayShootAnim();
    u->attackTarget_(nullptr);
    // Four frames are about 0.13 s, long enough for an aim to settle, as the same wait with a
    // target shows below.
    Frames(4);
    EXPECT_FALSE(u->isAimOK);
    u->attackTarget_(foe->transform());
    u->PlayShootAnim();
    Frames(4);
    EXPECT_TRUE(u->isAimOK);
    // Walking again means waiting for the aim once more.
    u->StartWalk();
    EXPECT_FALSE(u->isAimOK);
}

TEST_F(E1Test, ShotChecksDropUnsuitableTargets) {
    Pair(0, 200);
    u->enabled(false);
    // A fixed range puts the limit at 1.2 * 240 = 288, which is itself out: 287 keeps the target,
    // 288 drops it.
    u->attackRangeMax = 240;
    struct Case {
        const char* name;
        float foeX;
        bool sameLayer, inactive, kept;
    } cases[] = {
        {"in range", 200, false, false, true},
        {"just inside 1.2 x range", 287, false, false, true},
        {"exactly 1.2 x range", 288, false, false, false},
        {"behind", -50, false, false, false},
        {"same layer", 200, true, false, false},
        {"inactive", 200, false, true, false},
    };
    // Both layers are read before the loop, because the cases overwrite the foe's.
    const int ownLayer = u->gameObject()->layer();
    const int foeLayer = foe->gameObject()->layer();
    for (const Case& c : cases) {
        foe->transform()->position({c.foeX, 0, 0});
        foe->gameObject()->layer(c.sameLayer ? ownLayer : foeLayer);
        foe->gameObject()->SetActive(!c.inactive);
        // Cleared first, so that a true value afterwards can only come from Shoot.
        u->ifWalking_ = false;
        u->attackTarget_(foe->transform());
        u->Shoot();
        EXPECT_EQ(u->attackTarget_() != nullptr, c.kept) << c.name;
        EXPECT_EQ(u->ifWalking_, !c.kept) << c.name;
        foe->gameObject()->SetActive(true);
    }
}

TEST_F(E1Test, IdleAnimOverFromTheAnimatorStandsOnlyWithoutATarget) {
    Pair(0, 200);
    u->enabled(false);
    u->ifWalking_ = false;
    u->attackTarget_(foe->transform());
    u->PlayShootAnim();
    // The event as the animator raises it, on its own node.
    engine::SceneObject* animNode = u->animMgr->gameObject();
    // No frame runs in between, so a change of state can only come from this message.
    animNode->SendMessage("IdleAnimOver");
    EXPECT_NE(State(u), "Stand");
    u->attackTarget_(nullptr);
    animNode->SendMessage("IdleAnimOver");
    EXPECT_EQ(State(u), "Stand");
}

}  // namespace
