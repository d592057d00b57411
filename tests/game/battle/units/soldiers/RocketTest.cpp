#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/battle/units/soldiers/E2.h"
#include "game/battle/units/soldiers/E3.h"
#include "game/battle/units/soldiers/J2.h"
#include "game/battle/units/soldiers/SoldierAnimMgrs.h"
#include "game/battle/units/soldiers/SoldierMissles.h"
#include "game/core/util/Util.h"
#include "tests/game/battle/units/soldiers/SoldierFixture.h"
#include "tests/game/core/support/MainCamera.h"

using namespace soldiers_test;

namespace {

class RocketTest : public SoldierFixture {
protected:
    template <typename M>
    int Flying() const {
        int n = 0;
        for (M* m : world_->FindObjectsOfType<M>()) n += !m->isExploded;
        return n;
    }
};

// E2 and J2 alike: a shooter off screen whose target is off screen on the same side splashes it at
// once, silently; any other case launches a missile that flies its path.
TEST_F(RocketTest, OffScreenSameSideSplashesAtOnce) {
    // A narrow band (x -150..150) so that both sides fit within range.
    core_test::MakeMainCamera(*world_, 0, 0);
    struct Case {
        const char* name;
        float x, foeX;
        bool instant;
    } cases[] = {
        {"both off to the left", -600, -400, true},
        {"both off to the right", 400, 600, true},
        {"target on screen", -300, -100, false},
        {"on opposite sides", -160, 160, false},
    };
    struct Kind {
        const char* code;
        std::function<BaseSoldier*(float)> make;
        std::function<int()> flying;
        float damage;
    } kinds[] = {
        {"E2", [this](float x) { return Make<E2>("E2", 1, x); }, [this] { return Flying<E2Missle>(); },
         25 * 0.6f},
        {"J2", [this](float x) { return Make<J2>("J2", 1, x); }, [this] { return Flying<J2Missle>(); },
         80 * 0.6f},
    };
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            so->ClearMyAudioSourceHashtable();
            BaseSoldier* u = k.make(c.x);
            BaseSoldier* foe = Make<E2>("E2", -1, c.foeX);
            Frames(46);
            u->enabled(false);
            foe->enabled(false);
            foe->health_ = 1000;
            u->attackRangeMax = 280;
            u->attackTarget_(foe->transform());
            u->isAimOK = true;
            const int before = k.flying();
            u->Shoot();  // a fresh line-of-fire test aims at once
            EXPECT_NEAR(1000 - foe->health_, c.instant ? k.damage : 0, 1e-3) << k.code << ": " << c.name;
            EXPECT_EQ(k.flying() - before, c.instant ? 0 : 1) << k.code << ": " << c.name;
            EXPECT_EQ(Played(std::string(k.code) + "_Fire"), !c.instant) << k.code << ": " << c.name;
            EXPECT_GT(u->lastAttackTime_, 0) << k.code << ": " << c.name;
            if (!c.instant) {
                FramesUntil(60, [&] { return foe->health_ < 1000; });
                EXPECT_FLOAT_EQ(1000 - foe->health_, k.damage) << k.code << ": " << c.name;
            }
            u->SelfDestroy();
            foe->SelfDestroy();
        }
    }
}

TEST_F(RocketTest, J2ShootsOnlyStrictlyAheadAndKeepsATargetBehind) {
    J2* u = Make<J2>("J2", 1, 0);
    E2* foe = Make<E2>("E2", -1, -100);
    Frames(46);
    foe->enabled(false);
    u->attackTarget_(foe->transform());
    u->lastVarifyTargetTime = engine::Time::time();
    Frames(3);
    EXPECT_EQ(u->attackTarget_(), foe->transform());  // neither shot nor replaced
    EXPECT_LT(u->lastAttackTime_, 0);
    Frames(15);  // the 0.5 s re-check drops it
    EXPECT_EQ(u->attackTarget_(), nullptr);
}

TEST_F(RocketTest, J2AimAndMovementStates) {
    J2* u = Make<J2>("J2", 1, 0);
    E2* foe = Make<E2>("E2", -1, 200);
    Frames(46);
    u->enabled(false);
    foe->enabled(false);
    // AimOK after the target was lost leaves the aim unsettled.
    u->attackTarget_(foe->transform());
    u->PlayShootAnim();
    u->attackTarget_(nullptr);
    Frames(4);
    EXPECT_FALSE(u->isAimOK);
    // ForceStop on a walking J2: Stand, still walking; release: Run.
    u->ifWalking_ = true;
    u->ForceStop(true);
    EXPECT_EQ(State(u), "Stand");
    EXPECT_TRUE(u->ifWalking_);
    u->ForceStop(false);
    EXPECT_EQ(State(u), "Run");
    // On a standing J2 the release shows nothing new.
    u->ifWalking_ = false;
    u->ForceStop(true);
    u->attackTarget_(foe->transform());
    u->PlayShootAnim();
    const std::string aiming = State(u);
    u->ForceStop(false);
    EXPECT_EQ(State(u), aiming);
}

TEST_F(RocketTest, E3StopsOnAFoundTargetLoadsAndLobsAtTheFireFrame) {
    E3* u = Make<E3>("E3", 1, 0);
    Frames(46);
    ASSERT_TRUE(u->ifWalking_);
    E2* foe = Make<E2>("E2", -1, 250);
    foe->ForceStop(true);
    ASSERT_TRUE(FramesUntil(10, [&] { return u->attackTarget_() != nullptr; }));
    EXPECT_FALSE(u->ifWalking_);
    // Loads on the next frame, whatever the interval.
    Frames(1);
    EXPECT_EQ(State(u), "Fillin");
    EXPECT_FLOAT_EQ(u->tarPosWhenFillIn.x, foe->transform()->position().x);
    const int before = Flying<E3Missle>();
    ASSERT_TRUE(FramesUntil(30, [&] { return Flying<E3Missle>() > before; }));
    EXPECT_TRUE(Played("E3_Fire"));
    EXPECT_FLOAT_EQ(u->animMgr->mAnimator->speed(), 0);  // holds the fire pose
    EXPECT_EQ(State(u), "Fillin");
}

TEST_F(RocketTest, E3MovementStates) {
    E3* u = Make<E3>("E3", 1, 0);
    Frames(46);
    u->enabled(false);
    struct Case {
        const char* name;
        bool forceStopped;
        const char* state;
    } cases[] = {{"walking", false, "Run"}, {"force-stopped", true, "Stand"}};
    for (const Case& c : cases) {
        u->ForceStop(c.forceStopped);
        u->SwitchToAnim("Run");
        u->ifWalking_ = true;
        u->StopWalk();
        EXPECT_FALSE(u->ifWalking_) << c.name;
        EXPECT_EQ(State(u), c.state) << c.name;  // Stand only when also force-stopped
    }
    u->ForceStop(false);
    u->ifWalking_ = true;
    u->StopWalk(0.2f);
    EXPECT_TRUE(u->ifWalking_);
    Frames(7);
    EXPECT_FALSE(u->ifWalking_);
}

}  // namespace
