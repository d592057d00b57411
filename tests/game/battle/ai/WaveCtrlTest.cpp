/*
 * Tests how the enemy's wave controller decides when, where and at what price it places normal
 * waves, emergency waves and forts. Position rules are checked through static functions. The rest
 * starts a battle from a level row, adjusts energy, chance or the last emergency time on the
 * controller, and runs frames at thirty to the second. Units that appear are read from enemyMade
 * with their code, x and time. Tests that call StartAddEnemy themselves mostly cancel the
 * controller's timers first, so that other waves do not mix in.
 */
#include <gtest/gtest.h>

#include "game/battle/units/anim/SpriteFade.h"
#include "tests/game/core/support/MainCamera.h"

#include "engine/base/Random.h"
#include "game/battle/units/common/BeHitInfo.h"
#include "tests/game/battle/ai/AIFixture.h"

namespace {

using engine::LogKind;
using Front = BasicAIWaveCtrl::PlayerFront;

// The front's overall right-most x must agree with the one for its kind, so the helpers set both.
// Both() takes the larger of the two, and fields left alone keep their defaults.
Front Ground(float x) {
    Front f;
    f.playerHasGroundUnit = true;
    f.playerRightGroundPosX = f.playerRightPosX = x;
    return f;
}
Front Air(float x) {
    Front f;
    f.playerHasAirUnit = true;
    f.playerRightAirPosX = f.playerRightPosX = x;
    return f;
}
Front Both(float ground, float air) {
    Front f = Ground(ground);
    f.playerHasAirUnit = true;
    f.playerRightAirPosX = air;
    f.playerRightPosX = std::max(ground, air);
    return f;
}

class WaveCtrl : public ai_test::AIFixture {};

// The battle supplies the tables with the units' ranges. In the cases E2 keeps 200 to 300 from its
// anchor and F2 100 to 150; the home x passed in is 4000.
TEST_F(WaveCtrl, SpawnXFollowsThePlayersFrontAndNeverLiesBeforeTheEnemyFrontier) {
    Battle(GameMode::Normal);
    struct Case {
        const char* name;
        Front front;
        float flagX;
        const char* code;
        bool emergency;
        float hitX;
        float lo, hi;
    };
    // Near the front the anchor is the player's right-most unit plus 100: 2500 + 100 + 200..300
    // gives 2800..2900, and a frontier at 3000 lifts that to 3000. Far from it the span runs from
    // the frontier plus the minimum range to the home plus the maximum, here 3000 + 200 to 4000 +
    // 300. An emergency starts from the hit instead, so E2 lands at 3500 + 200 = 3700.
    const Case cases[] = {
        {"ground front near: 2600 + 200..300, held at the frontier", Ground(2500), 3000, "E2", false, 0, 3000,
         3000},
        {"ground front near, frontier behind it", Ground(2500), 2600, "E2", false, 0, 2800, 2900},
        {"ground front far: frontier..home + range", Ground(1900), 3000, "E2", false, 0, 3200, 4300},
        {"no player units", Front{}, 3000, "E2", false, 0, 3200, 4300},
        {"only aircraft: ground units go against them", Air(2500), 2600, "E2", false, 0, 2800, 2900},
        {"only ground units: aircraft go against them", Ground(2500), 2600, "F2", false, 0, 2700, 2750},
        {"air front far, ground near: each kind its own anchor", Both(2500, 1000), 2600, "F2", false, 0, 2700,
         4150},
        {"... and the ground unit", Both(2500, 1000), 2600, "E2", false, 0, 2800, 2900},
        {"emergency T6: hit + 100", Front{}, 3000, "T6", true, 3500, 3600, 3600},
        {"emergency F3: hit + 100", Front{}, 3000, "F3", true, 3500, 3600, 3600},
        {"emergency others: hit + minimum range", Ground(2900), 3000, "E2", true, 3500, 3700, 3700},
        {"emergency before the frontier", Front{}, 3000, "E2", true, 2000, 3000, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float low = 1e9f, high = -1e9f;
        // The position is drawn at random, so the lowest and highest of many draws are compared
        // with the limits.
        for (int i = 0; i < 200; ++i) {
            float x = BasicAIWaveCtrl::CalcSpawnX(c.code, c.front, c.flagX, 4000, c.emergency, c.hitX);
            low = std::min(low, x);
            high = std::max(high, x);
        }
        EXPECT_GE(low, c.lo);
        EXPECT_LE(high, c.hi);
        // For the wide spans the draws must also spread out, for example over more than 880 of the
        // 1100 between 3200 and 4300. Without this a fixed position inside the limits would pass.
        if (c.hi - c.lo > 500) {  // a draw across the span
            EXPECT_GT(high - low, (c.hi - c.lo) * 0.8f);
        }
    }
}

TEST_F(WaveCtrl, ThePlayersFrontLeavesOutTowersCarriersAndTheEnemy) {
    Battle(GameMode::Normal);  // the main towers stand at 880 and 2620
    SpawnDeployed<battle_test::TestE1>(1, 1500);
    SpawnDeployed<battle_test::TestF1>(1, 1700);
    SpawnDeployed<battle_test::TestS1>(1, 2500);
    SpawnDeployed<battle_test::TestC4>(1, 2400);
    SpawnDeployed<battle_test::TestE1>(-1, 2000);
    // The carrier at 2500, the tower at 2400 and the enemy soldier at 2000 all lie right of the
    // expected values, so counting one of them by mistake would change a result.
    Front f = BasicAIWaveCtrl::CollectUnitInfo();
    EXPECT_TRUE(f.playerHasGroundUnit);
    EXPECT_TRUE(f.playerHasAirUnit);
    EXPECT_EQ(f.playerRightGroundPosX, 1500);
    EXPECT_EQ(f.playerRightAirPosX, 1700);
    EXPECT_EQ(f.playerRightPosX, 1700);
}

TEST_F(WaveCtrl, StartsWithSixTenthsOfItsEnergyAndFirstRollsWithinAQuarterToAHalfInterval) {
    struct Case {
        GameMode mode;
        float lo, hi;
    };
    // The range is 2.5 to 5 s in Normal and Dare and 0 to 2.5 s in Online.
    for (const Case& c :
         {Case{GameMode::Normal, 2.5f, 5}, Case{GameMode::Online, 0, 2.5f}, Case{GameMode::Dare, 2.5f, 5}}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(static_cast<int>(c.mode));
            TearDown();
            SetUp();
            enemyMade.clear();
            // The seed is set before the battle starts so that the drawn time of the first roll
            // depends on it. Several seeds try different points of the range.
            engine::Random::InitState(seed);
            BasicAIWaveCtrl* ctrl = Battle(c.mode);
            ASSERT_NE(ctrl, nullptr);
            EXPECT_FLOAT_EQ(ctrl->curEnergy, 6);
            EXPECT_EQ(ctrl->curNormalCreateProb, 1);
            // Runs a little over 5.3 s, past the latest possible first roll. The upper limit below
            // allows 0.1 s for the frames between the due time and the unit's appearance.
            Frames(160);
            ASSERT_FALSE(enemyMade.empty());
            // The first roll always sends (chance 1); the unit comes in the frame after it falls due.
            EXPECT_GE(enemyMade[0].time, c.lo);
            EXPECT_LE(enemyMade[0].time, c.hi + 0.1f);
            EXPECT_EQ(enemyMade[0].code, "E1");
            EXPECT_FLOAT_EQ(ctrl->curEnergy, 2);  // paid 4
            EXPECT_FLOAT_EQ(ctrl->curNormalCreateProb, 0.5f);
        }
    }
}

TEST_F(WaveCtrl, AMissRaisesTheChanceAndRollsAgainAfterTheMissGap) {
    BasicAIWaveCtrl* ctrl = Battle(GameMode::Normal);
    ctrl->curNormalCreateProb = 0;  // the first roll (2.5..5 s) misses
    // By about 5.1 s exactly one miss has happened. Even a first roll at 2.5 s comes again no
    // sooner than 5.5 s, so the chance has been raised once, from 0 to 0.2.
    Frames(5 * 30 + 3);
    EXPECT_TRUE(enemyMade.empty());
    EXPECT_FLOAT_EQ(ctrl->curNormalCreateProb, 0.2f);
    ctrl->curNormalCreateProb = 2;  // the next, 3 s after the miss, sends
    // The latest miss, at 5 s, is followed by a roll at 8 s, which these frames just pass. The
    // chance of 2 makes that roll certain.
    Frames(3 * 30 + 3);
    ASSERT_EQ(enemyMade.size(), 1u);
    EXPECT_FLOAT_EQ(ctrl->curNormalCreateProb, 0.5f);
    Frames(9 * 30);  // and the one after waits the whole interval
    EXPECT_EQ(enemyMade.size(), 1u);
}

// A wave pays each unit before it places it: an attempt it cannot pay, an empty candidate list or
// a code without unit data places nothing, pays nothing and waits nothing.
TEST_F(WaveCtrl, AttemptsThatCannotBePlacedAreSkippedWithoutPayingOrWaiting) {
    struct Case {
        const char* name;
        const char* group;
        float energy;
        int units;
        float energyAfter;
        const char* logged;
        LogKind kind;
    };
    // With energy 9 the first two units leave 5 and then 1, and the third attempt cannot pay 4.
    // The other two cases keep their 9, since no unit is placed.
    const Case cases[] = {
        {"three E1 at 4 each with energy 9: two placed", "E1@1", 9, 2, 1, nullptr, LogKind::Info},
        {"empty candidate list", "@1", 9, 0, 9, "the battle's unit list is empty", LogKind::Error},
        {"code without unit data", "Q5@1", 9, 0, 9, "Q5 has no basic attributes", LogKind::Warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        enemyMade.clear();
        BasicAIWaveCtrl* ctrl = Battle(
            GameMode::Normal, ai_test::LevelRow(std::string(R"("lvAdd": 0, "lvAddProb": 1, "interval": 1000,
                "amt": 1, "amtProb": 1, "group": ")") +
                                                c.group + "\""));
        // Without this the controller's own timers could add waves to the one started by hand.
        ctrl->CancelInvoke();
        ctrl->curEnergy = c.energy;
        const float start = engine::Time::time();
        ctrl->StartAddEnemy(3, 0, false, {});
        // The first unit is placed inside the call, and the flag stays set while the wave waits
        // before its next attempt. Attempts that fail do not wait, so a wave without a single unit
        // is already over when the call returns.
        EXPECT_EQ(ctrl->isAddingEnemy, c.units > 0);
        Frames(60);
        EXPECT_FALSE(ctrl->isAddingEnemy);
        ASSERT_EQ(static_cast<int>(enemyMade.size()), c.units);
        if (c.units == 2) {
            // A placed unit is followed by a wait of 0.8 s; the tolerance is about one frame.
            EXPECT_NEAR(enemyMade[1].time - enemyMade[0].time, 0.8f, 0.04f);
        }
        if (c.units > 0) {
            EXPECT_NEAR(enemyMade[0].time, start, 0.04f);
        }
        EXPECT_FLOAT_EQ(ctrl->curEnergy, c.energyAfter);
        if (c.logged) {
            // Three attempts are made, but the message is expected once.
            EXPECT_EQ(Logged(c.kind, c.logged), 1);
        }
    }
}

TEST_F(WaveCtrl, FullEnergyForcesAWaveOnlyWhenNoWaveIsPlacingUnits) {
    BasicAIWaveCtrl* ctrl = Battle(
        GameMode::Normal, ai_test::LevelRow(R"("lvAdd": 0, "lvAddProb": 1, "interval": 1000, "suc": 0.3,
                                                        "amt": 2, "amtProb": 1, "group": "E1@1")",
                                            R"("interval": 1000, "group": "C2", "amt": 0, "amtProb": 1)",
                                            R"("enMax": 10, "enSpd": 2, "emer": "20,30")"));
    ctrl->CancelInvoke();
    ctrl->StartAddEnemy(1, 0, false, {});  // pays 4 of 6; places for 0.8 s
    ASSERT_TRUE(ctrl->isAddingEnemy);
    // Full energy is set by hand while the wave started above is still running, so the force
    // condition holds from the next frame on and just the running wave holds it back.
    ctrl->curEnergy = 10;
    Frames(10);
    EXPECT_EQ(enemyMade.size(), 1u);  // full, but a wave is placing units
    // After 30 frames, 1 s, the first wave's 0.8 s are over and the forced one has begun. Its
    // first unit comes at once and its second 0.8 s later, which is why the count reaches three
    // after another second.
    Frames(20);                       // that wave has ended: the forced wave of two
    ASSERT_GE(enemyMade.size(), 2u);
    // A forced wave resets the chance to the level's "suc" and times the next roll anew, as a
    // normal one does, although the timers were cancelled above.
    EXPECT_FLOAT_EQ(ctrl->curNormalCreateProb, 0.3f);
    EXPECT_TRUE(ctrl->IsInvoking("AddEnemyMain"));
    Frames(30);
    EXPECT_EQ(enemyMade.size(), 3u);
    EXPECT_LE(ctrl->curEnergy, 10);
}

TEST_F(WaveCtrl, EnemyTowerHitsSendAnEmergencyWaveAtTheHitOncePerGap) {
    BasicAIWaveCtrl* ctrl =
        Battle(GameMode::Normal, ai_test::LevelRow(R"("lvAdd": 0, "lvAddProb": 1, "interval": 1000,
                                                        "amt": 1, "amtProb": 1, "group": "E2@1")"));
    ctrl->CancelInvoke();
    ctrl->curEnergy = 5;  // E2 is free; full energy would force waves of its own
    // The attacker may be null here, because an emergency wave needs just the position of the hit.
    BeHitInfo hit(nullptr, "E1");
    hit.hitPos = {3300, 0, 0};
    auto tower = [&](bool ifA) { Messenger<bool, BeHitInfo*>::Broadcast("MainHitedByArmy", ifA, &hit); };

    tower(false);  // within the first gap (20..30 s from the start)
    EXPECT_FALSE(ctrl->isAddingEnemy);
    // Moves the last emergency more than 30 s into the past, so that the gap has run out whatever
    // length was drawn. The calls that follow then test the other conditions.
    ctrl->lastEmergencyTime = -100;
    tower(true);  // the player's tower
    EXPECT_FALSE(ctrl->isAddingEnemy);
    tower(false);
    ASSERT_EQ(enemyMade.size(), 1u);
    EXPECT_FLOAT_EQ(enemyMade[0].x, 3500);  // hit + E2's minimum range
    EXPECT_NEAR(ctrl->lastEmergencyTime, engine::Time::time(), 1e-4);
    // A new gap is drawn with each emergency wave sent, so the wait before the next one differs.
    EXPECT_GE(ctrl->rndEmergencyIntelVal, 20);
    EXPECT_LE(ctrl->rndEmergencyIntelVal, 30);

    // While that wave places units a hit neither starts one nor resets the gap.
    ctrl->lastEmergencyTime = -100;
    // The time must still read -100 afterwards: a hit that starts no wave may not use up the gap,
    // or the hit after the running wave would go unanswered.
    Messenger<bool, BeHitInfo*>::Broadcast("SecHitedByArmy", false, &hit);
    EXPECT_EQ(ctrl->lastEmergencyTime, -100);
    // One second is enough for the wave's 0.8 s to end. The next hit is then answered at once,
    // since the gap was left open.
    Frames(30);
    Messenger<bool, BeHitInfo*>::Broadcast("SecHitedByArmy", false, &hit);
    EXPECT_EQ(enemyMade.size(), 2u);

    // A finished battle hears no hits.
    Frames(30);
    ctrl->lastEmergencyTime = -100;
    teamA->FinishFight(BattleResult::Win, 0);
    tower(false);
    EXPECT_FALSE(ctrl->isAddingEnemy);
    EXPECT_EQ(enemyMade.size(), 2u);
}

TEST_F(WaveCtrl, GameOverStopsEveryTaskAndTimer) {
    BasicAIWaveCtrl* ctrl =
        Battle(GameMode::Normal, ai_test::LevelRow(R"("lvAdd": 0, "lvAddProb": 1, "interval": 1, "suc": 1,
                                                        "amt": 3, "amtProb": 1, "group": "E1@1")",
                                                   R"("interval": 1, "group": "C2", "amt": 1, "amtProb": 1)",
                                                   R"("enMax": 100, "enSpd": 50, "emer": "0,0")"));
    // Starts a wave of several units so that the fight ends while its task is still waiting
    // between two of them. The short intervals and the quick energy gain make sure that something
    // would change later if a timer or the update went on.
    ctrl->StartAddEnemy(3, 0, false, {});
    ASSERT_TRUE(ctrl->isAddingEnemy);
    ASSERT_TRUE(ctrl->IsInvoking("AddEnemyMain"));
    ASSERT_TRUE(ctrl->IsInvoking("AddFort"));
    teamA->FinishFight(BattleResult::Lose, 0);
    EXPECT_FALSE(ctrl->isAddingEnemy);  // the stopped wave task let go of the flag
    EXPECT_FALSE(ctrl->IsInvoking("AddEnemyMain"));
    EXPECT_FALSE(ctrl->IsInvoking("AddFort"));
    EXPECT_FALSE(ctrl->enabled());
    // The counts are taken after the fight has ended and compared 4 s later. At 50 energy a second
    // a running update would be plain to see.
    const auto made = enemyMade.size();
    const float energy = ctrl->curEnergy;
    Frames(120);
    EXPECT_EQ(enemyMade.size(), made);
    EXPECT_EQ(ctrl->curEnergy, energy);
}

// Forts go on free cells right of the enemy's front-most unit; each one moves the next search
// start on by half its cells (6 for C2 and C3, 10 for other codes).
TEST_F(WaveCtrl, FortsTakeFreeCellsBehindTheFront) {
    struct Case {
        const char* code;
        float step;  // half the cells of 40 units
        float cost;
    };
    // C2 and C3 take 6 cells, so the next fort stands 3 × 40 = 120 further on; E1 counts as 10
    // cells, which gives 200.
    for (const Case& c : {Case{"C2", 3 * 40, 5}, Case{"C3", 3 * 40, 5}, Case{"E1", 5 * 40, 4}}) {
        SCOPED_TRACE(c.code);
        TearDown();
        SetUp();
        enemyMade.clear();
        BasicAIWaveCtrl* ctrl =
            Battle(GameMode::Normal, ai_test::LevelRow(R"("lvAdd": 0, "lvAddProb": 1, "interval": 1000,
                                                            "amt": 1, "amtProb": 1, "group": "E1@1")",
                                                       std::string(R"("interval": 8, "group": ")") + c.code +
                                                           R"(", "amt": 2, "amtProb": 1)",
                                                       R"("enMax": 100, "enSpd": 0, "emer": "20,30")"));
        ASSERT_TRUE(ctrl->IsInvoking("AddFort"));
        // With an interval of 8 s the first fort comes at 4 s and the second at 5 s. The wait
        // after the second ends at 6 s, and then AddFort is timed again, as the last check of the
        // loop expects.
        Frames(6 * 30 + 2);  // half the interval, one second after each fort, then the next wave is timed
        ASSERT_EQ(enemyMade.size(), 2u);
        EXPECT_EQ(enemyMade[0].code, c.code);
        EXPECT_GT(enemyMade[0].x, 2620);  // right of the enemy main tower
        EXPECT_FLOAT_EQ(enemyMade[1].x - enemyMade[0].x, c.step);
        EXPECT_NEAR(enemyMade[1].time - enemyMade[0].time, 1, 0.04f);
        // Forts draw on the same energy as waves: 60 - 2 × 5 = 50 for C2 and C3.
        EXPECT_FLOAT_EQ(ctrl->curEnergy, 60 - 2 * c.cost);
        EXPECT_TRUE(ctrl->IsInvoking("AddFort"));
    }
}

// A fort built where the main camera looks fades in; one built out of view just appears.
TEST_F(WaveCtrl, FortsInViewFadeIn) {
    for (bool inView : {true, false}) {
        SCOPED_TRACE(inView ? "in view" : "out of view");
        TearDown();
        SetUp();
        enemyMade.clear();
        // The fort goes up right of the enemy's main tower at 2620, so a camera at 2800 sees it
        // and one at 0 with a width of 1920 does not.
        core_test::MakeMainCamera(*world_, inView ? 2800.0f : 0.0f, 1920);
        BasicAIWaveCtrl* ctrl = Battle(
            GameMode::Normal, ai_test::LevelRow(R"("lvAdd": 0, "lvAddProb": 1, "interval": 1000,
                                                            "amt": 1, "amtProb": 1, "group": "E1@1")",
                                                R"("interval": 8, "group": "C2", "amt": 1, "amtProb": 1)",
                                                R"("enMax": 100, "enSpd": 0, "emer": "20,30")"));
        ASSERT_TRUE(ctrl->IsInvoking("AddFort"));
        std::vector<engine::Ref<SpriteFadeIn>> fades;
        // Steps one frame at a time and stops as soon as the fort, due at 4 s, exists. The fade is
        // gone four frames later, so running the whole 6 s in one go would miss it.
        for (int i = 0; i < 6 * 30 && enemyMade.empty(); ++i) Frames(1);
        ASSERT_EQ(enemyMade.size(), 1u);
        for (SpriteFadeIn* f : world_->FindObjectsOfType<SpriteFadeIn>()) fades.emplace_back(f);
        EXPECT_EQ(fades.size(), inView ? 1u : 0u);
        Frames(4);
        EXPECT_TRUE(world_->FindObjectsOfType<SpriteFadeIn>().empty()) << "it removes itself";
    }
}

TEST_F(WaveCtrl, ALevelWithoutRecordsLogsAndRunsWithWhatThereIs) {
    Repack(ai_test::AITables(ai_test::LevelRow()));
    TakeErrors();
    StartBattle(GameMode::Normal);
    // The level is changed after StartBattle but before the first frame, in which the controller
    // reads its records. It then finds none, logs one error, keeps its energy at 0 and times no
    // wave.
    LocalUserProfile::inst()->LevID = "missing";
    Frames(1);
    auto* ctrl = teamB->gameObject()->GetComponent<BasicAIWaveCtrl>();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(Logged(LogKind::Error, "aiData: level missing lacks records"), 1);
    EXPECT_FALSE(ctrl->IsInvoking("AddEnemyMain"));
    EXPECT_EQ(ctrl->curEnergy, 0);
    Frames(60);
    EXPECT_TRUE(enemyMade.empty());
}

// Tells which codes count when the enemy's front-most unit is sought as the limit for forts. The F
// codes, T6 and J3 do not, so a fort or drop marker is not drawn forward to them. T1 does, so the
// letter alone does not decide.
TEST(WaveCtrlCodes, FortRelativeUnits) {
    for (const char* code : {"F1", "F2", "F3", "T6", "J3"})
        EXPECT_FALSE(BasicAIWaveCtrl::IsFortRelativeUnit(code));
    for (const char* code : {"E1", "T1", "C2", "C0", "S1"})
        EXPECT_TRUE(BasicAIWaveCtrl::IsFortRelativeUnit(code));
}

}  // namespace

namespace {

// The largest float stands for a missing flag. Used as a real position it would put units far
// outside the field, so the home x has to take its place, and the unit then stands within its own
// range of that.
TEST_F(WaveCtrl, WithoutAnEnemyFlagUnitsComeFromTheEnemyHome) {
    BasicAIWaveCtrl* ctrl = Battle(GameMode::Normal);
    ctrl->CancelInvoke();
    BattlefieldFlagMgr::Inst()->enemyFlagPosX = std::numeric_limits<float>::max();
    ctrl->StartAddEnemy(1, 0, false, {});
    // The unit is already there without a frame being run, because the first attempt of a wave
    // happens inside StartAddEnemy.
    ASSERT_EQ(enemyMade.size(), 1u);
    EXPECT_GE(enemyMade[0].x, kTeamBX);
    EXPECT_LE(enemyMade[0].x, kTeamBX + 240);  // E1 reaches 0..240
}

}  // namespace
