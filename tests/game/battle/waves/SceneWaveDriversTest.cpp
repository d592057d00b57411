/*
 * Tests the drivers that send enemy waves: their timers, the chances that decide a wave's size,
 * and the values each parameter set fills in. A driver is placed either on a plain object, to look
 * at its fields and timers, or on teamB's object after StartBattle, where its waves put real units
 * into created. The chances for sizes 1 to 4 are held in amountProb, and their running sums in
 * amountProbFix. Tests write these, curCreateProb and the two camp counts directly to force an
 * outcome that would otherwise be random.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/TypeRegistry.h"
#include "game/battle/waves/BaseAI.h"
#include "game/battle/waves/EndlessAI.h"
#include "game/battle/waves/RandomWaveAI.h"
#include "tests/game/battle/waves/WavesFixture.h"

namespace {

class SceneWaveDrivers : public waves_test::WavesFixture {
protected:
    // A driver made here belongs to no team. Tests that need its units to appear add the driver to
    // teamB's object instead.
    template <typename C>
    C* Placed() {
        return world_->CreateObject("driver")->AddComponent<C>();
    }
    // How many of `tries` turn-abouts of a force of n units fire.
    int TurnsOf(int n, int tries) {
        // The force stays registered after the call, so a test that tries another size resets the
        // fixture first. Each turn-about reports whether it fired, and adding up the results gives
        // the count.
        EnemyForce(n);
        int fired = 0;
        for (int i = 0; i < tries; ++i) fired += SceneWaveRules::TurnEnemyForce();
        return fired;
    }
};

TEST_F(SceneWaveDrivers, TheEndlessLevelRisesEvery20SecondsUpToTwelve) {
    EndlessAI* ai = Placed<EndlessAI>();
    struct Check {
        float at;
        int level;
    };
    // The level starts at 1, so twelve takes eleven rises, at 11 x 20 = 220 s. The check at 400 s
    // shows that it stays there.
    for (const Check& c : {Check{19.9f, 1}, Check{20.1f, 2}, Check{40.1f, 3}, Check{219.9f, 11},
                           Check{220.1f, 12}, Check{400, 12}}) {
        // Seconds takes a duration, so the time already passed is subtracted. The checks must
        // therefore stay in rising order.
        Seconds(c.at - engine::Time::time());
        EXPECT_EQ(ai->GetLevel(), c.level) << c.at;
    }
    EXPECT_FALSE(ai->IsInvoking("LevelAutoIncrease")) << "no level call after the cap";
    EXPECT_TRUE(ai->IsInvoking("AddEnemyMain"));
    EXPECT_TRUE(created.empty()) << "without an opposing team nothing is placed";
}

TEST_F(SceneWaveDrivers, EndlessWaveSizesDriftAndAnswerTheCamps) {
    EndlessAI* ai = Placed<EndlessAI>();
    struct Drift {
        std::vector<int> from, to;
    };
    // A reset gives size 3 five more and size 4 one more, and takes these six from the smallest
    // sizes first. In the second row size 1 has only 3 to give and size 2 pays the other 3. In the
    // third, size 3 itself pays all six: 5 + 5 - 6 = 4. In the last, size 4 stays at 100 while
    // size 1 still gives up six.
    for (const Drift& d : {Drift{{64, 20, 15, 1}, {58, 20, 20, 2}}, Drift{{3, 20, 15, 1}, {0, 17, 20, 2}},
                           Drift{{0, 0, 5, 1}, {0, 0, 4, 2}}, Drift{{50, 20, 10, 100}, {44, 20, 15, 100}}}) {
        ai->amountProb = d.from;
        ai->ResetData();
        EXPECT_EQ(ai->amountProb, d.to);
        EXPECT_EQ(ai->amountProbFix, SceneWaveRules::RunningSums(d.to));
    }
    // Equal camps: the size-4 chance goes back to 1, size 1 takes the rest.
    ai->amountProb = {58, 20, 20, 2};
    // Called for its effect on amountProb; the size it rolls is not looked at here.
    ai->GetAmount();
    EXPECT_EQ(ai->amountProb, (std::vector<int>{59, 20, 20, 1}));
    // The enemy ahead on camps: the chances stay.
    enemyCamps = 1;
    ai->amountProb = {58, 20, 20, 2};
    ai->GetAmount();
    EXPECT_EQ(ai->amountProb, (std::vector<int>{58, 20, 20, 2}));
    // Ten camps ahead: every wave is of 4, and size 1 goes negative.
    enemyCamps = 0;
    playerCamps = 10;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ai->GetAmount(), 4);
    // Size 1 is what the other sizes leave of 100: with 100 for size 4 and 20 each for sizes 2 and
    // 3, that is -40. The value is the same after fifty calls, so the camps' share is worked out
    // afresh and does not pile up.
    EXPECT_EQ(ai->amountProb[0], -40);
}

TEST_F(SceneWaveDrivers, TheEndlessSpawnerFieldsItsWavesOnTheOpposingSide) {
    Repack(waves_test::WaveTables("{}"));
    TakeErrors();
    StartBattle(GameMode::None);
    Frames(1);
    // Sitting on teamB's object is what gives the driver a side to field its units for.
    EndlessAI* ai = teamB->gameObject()->AddComponent<EndlessAI>();
    ai->realNames = {"J1", "J3"};             // J3 has no template here
    // The four extra gaps leave time for the last wave, whose units come out one by one.
    Seconds(4 * 8 + 4 * EndlessAI::UnitGap);  // four waves
    int enemies = 0;
    for (BaseBody* b : created) enemies += !b->ifA_();
    EXPECT_GE(enemies, 1);
    for (BaseBody* b : created)
        if (!b->ifA_()) {
            EXPECT_EQ(b->UnitCode(), "J1");
        }
    // At most one warning, however often J3 is rolled. None is fine too, since the roll may never
    // pick it.
    EXPECT_LE(Logged(engine::LogKind::Warning, "no unit template for J3"), 1);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(SceneWaveDrivers, TheTurnAboutNeedsMoreThanTenUnits) {
    EXPECT_EQ(TurnsOf(10, 200), 0);
    // Resetting the fixture by hand clears the ten units, so the next force is exactly eleven.
    TearDown();
    SetUp();
    // The results fit a chance of 5 in 100 for each unit: 11 units give 55, or about 550 of 1000
    // tries, and 20 units make it certain. The margin of 60 is nearly four standard deviations.
    EXPECT_NEAR(TurnsOf(11, 1000), 550, 60) << "below 55 of 100";
    TearDown();
    SetUp();
    EXPECT_EQ(TurnsOf(20, 50), 50);
    // Entries whose object carries no battle unit are neither counted nor turned.
    TearDown();
    SetUp();
    EnemyForce(10);
    for (int i = 0; i < 5; ++i) {
        engine::SceneObject* plain = world_->CreateObject("plain");
        registry->AddTransToTeamB2(plain->GetInstanceID(), plain->transform());
    }
    // Fifteen entries are registered but only ten count, which is still not more than ten, so
    // ControlMember below does nothing.
    EXPECT_EQ(SceneWaveRules::EnemyForceCount(), 10);
    EXPECT_FALSE(Placed<BaseAI>()->ControlMember());
}

TEST_F(SceneWaveDrivers, ARobotIsIdleUntilInitAndClampsItsCaptainLevel) {
    RobotAI* idle = Placed<RobotAI>();
    Seconds(30);
    EXPECT_FALSE(idle->IsInvoking());

    struct Case {
        int level, taken;
        // Each entry is where a size's share begins, so {0, 74, 94, 99} means chances of 74, 20, 5
        // and 1 in 100.
        std::vector<int> sums;
        int e1Level;
    };
    // The level taken is held between 1 and 25. The E1 levels fit half of it, rounded down but at
    // least 1: 7 gives 3 and 25 gives 12.
    for (const Case& c : {Case{0, 1, {0, 74, 94, 99}, 1}, Case{2, 2, {0, 74, 94, 99}, 1},
                          Case{7, 7, {0, 51, 82, 94}, 3}, Case{40, 25, {0, 15, 62, 85}, 12}}) {
        RobotAI* robot = Placed<RobotAI>();
        robot->Init(c.level, "E1,3&C2,20&E2,14", "M1,2", "skill");
        EXPECT_EQ(robot->cmdLevel, c.taken) << c.level;
        EXPECT_EQ(robot->amountProbFix, c.sums) << c.level;
        EXPECT_EQ(robot->GetE1Level(), c.e1Level) << c.level;
    }
    RobotAI* robot = Placed<RobotAI>();
    // Entries are parted by & and each holds a name and a level. C2 goes to the bastions and the
    // others to the army, where the level 14 of E2 is cut to 12.
    robot->Init(5, "E1,3&C2,20&E2,14", "", "");
    EXPECT_EQ(robot->armyNames, (std::vector<std::string>{"E1", "E2"}));
    EXPECT_EQ(robot->armyLevels, (std::vector<int>{3, 12})) << "capped at the in-battle maximum";
    EXPECT_EQ(robot->bastionNames, (std::vector<std::string>{"C2"}));
    EXPECT_TRUE(robot->superNames.empty());
    EXPECT_TRUE(robot->IsInvoking("BuildBastion"));
    EXPECT_FALSE(robot->IsInvoking("SparkSuperWeapon")) << "no super weapons";
    EXPECT_EQ(Logged(engine::LogKind::Info, "Robot Init: 5 / E1,3&C2,20&E2,14 /  / "), 1);
}

TEST_F(SceneWaveDrivers, WaveRollsRaiseTheirChanceAfterMissesAndAnnounceBigWaves) {
    StartBattle(GameMode::None);
    Frames(1);
    TestAI* ai = teamB->gameObject()->AddComponent<TestAI>();
    Frames(1);
    EXPECT_EQ(ai->realNames.size(), 2u);
    EXPECT_TRUE(ai->IsInvoking("AddEnemyMain"));
    // Stops the repeating call, so that only the direct calls below roll for a wave.
    ai->CancelInvoke("AddEnemyMain");

    // A chance of 0 must miss and one of 100 must hit, which takes the luck out of both steps. A
    // miss adds 25 and a hit puts the chance back to 50.
    ai->curCreateProb = 0;
    ai->AddEnemyMain();
    EXPECT_EQ(ai->curCreateProb, 25) << "a miss";
    ai->amountProbFix = SceneWaveRules::RunningSums({0, 0, 0, 100});
    ai->curCreateProb = 100;
    ai->AddEnemyMain();
    EXPECT_EQ(ai->curCreateProb, 50);
    EXPECT_EQ(std::count(waves->calls.begin(), waves->calls.end(), "Message ENERMY_REINFORCE_APPROCH"), 1);
    // The units of a wave appear UnitGap apart, so four gaps must pass before all four can be
    // counted.
    Seconds(4 * RandomWaveAI::UnitGap);
    int enemies = 0;
    for (BaseBody* b : created) enemies += !b->ifA_();
    EXPECT_EQ(enemies, 4);

    ai->amountProbFix = SceneWaveRules::RunningSums({100, 0, 0, 0});
    ai->curCreateProb = 100;
    ai->AddEnemyMain();
    EXPECT_EQ(std::count(waves->calls.begin(), waves->calls.end(), "Message ENERMY_REINFORCE_APPROCH"), 1)
        << "a wave of 1 is not announced";
}

TEST_F(SceneWaveDrivers, CampsAheadGiveASecondChanceOfAWaveOfFour) {
    TestAI* ai = Placed<TestAI>();
    // The table itself never yields size 4, so any four counted below comes from the second roll.
    ai->amountProb = {100, 0, 0, 0};
    ai->amountProbFix = SceneWaveRules::RunningSums(ai->amountProb);
    auto fours = [&] {
        int n = 0;
        for (int i = 0; i < 1000; ++i) n += ai->GetAmount() == 4;
        return n;
    };
    EXPECT_EQ(fours(), 0);
    playerCamps = 2;
    // Two camps ahead give 10 in 100, so about 100 of the 1000 rolls.
    EXPECT_NEAR(fours(), 100, 35) << "size-4 chance 0 + 2 x 5";
    enemyCamps = 2;
    EXPECT_EQ(fours(), 0) << "no second chance with the camps even";
}

TEST_F(SceneWaveDrivers, EachParameterSetReplacesTheCreationValues) {
    BaseAI* bare = Placed<BaseAI>();
    bare->Init();
    EXPECT_EQ(bare->superWeaponNameGroups, (std::vector<std::vector<std::string>>{{"M1"}}));
    EXPECT_EQ(bare->bastionNames, (std::vector<std::string>{"C2"}));

    struct Case {
        const char* cls;
        int createInterval, maxEnemy, baseLevel, superLevel;
        std::vector<std::vector<std::string>> groups;
        // Runs parallel to groups, one count for each: AI_6 has 2 for its first group and 1 for
        // its second.
        std::vector<int> counts;
        std::size_t superGroups, forts;
        std::vector<int> fortProb;
    };
    const Case cases[] = {
        {"AI_1", 30, 5, 1, 1, {{"E1", "E2"}}, {2}, 0, 0, {74, 20, 5, 1}},
        {"AI_6", 20, 15, 4, 2, {{"E1", "E2", "E3"}, {"T1", "T3"}}, {2, 1}, 2, 2, {90, 10, 0, 0}},
        {"AI_14",
         23,
         30,
         5,
         6,
         {{"E1", "E2", "E3"}, {"T1", "T3"}, {"F1", "T2"}, {"T6", "F3"}},
         {1, 1, 1, 1},
         3,
         2,
         {45, 38, 17, 10}},
        {"AI_20", 16, 30, 10, 10, {{"F1", "T2"}, {"T6", "F3"}}, {2, 2}, 3, 2, {15, 47, 23, 15}},
        {"BranchAI_1", 18, 30, 0, 0, {{"E1", "E2", "E3", "T1", "T3"}}, {4}, 1, 2, {64, 25, 8, 3}},
        {"BranchAI_4",
         13,
         30,
         0,
         0,
         {{"E1", "E2", "E3"}, {"T1", "T3"}, {"T6", "F3"}},
         {1, 2, 1},
         2,
         2,
         {15, 47, 23, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // Created by class name through the registry. The cast is unchecked, so every name in the
        // table must belong to a class derived from BaseAI; a null result stays null and is caught
        // on the next line.
        auto* ai = static_cast<BaseAI*>(world_->CreateObject(c.cls)->AddComponent(c.cls));
        ASSERT_NE(ai, nullptr);
        ai->Init();
        EXPECT_EQ(ai->createInterval, c.createInterval);
        EXPECT_EQ(ai->MAX_ENERMY_CNT, c.maxEnemy);
        EXPECT_EQ(ai->baseLevel, c.baseLevel);
        EXPECT_EQ(ai->superWeaponLevel, c.superLevel);
        EXPECT_EQ(ai->nameGroups, c.groups);
        EXPECT_EQ(ai->cntInGroup, c.counts);
        EXPECT_EQ(ai->superWeaponNameGroups.size(), c.superGroups);
        EXPECT_EQ(ai->bastionNames.size(), c.forts);
        EXPECT_EQ(ai->bastionAmountProb, c.fortProb);
        // What every set writes, and what none changes.
        EXPECT_EQ(ai->amountAddProb1Camp, 3);
        EXPECT_EQ(ai->levelAdd, (std::vector<std::uint8_t>{0, 1, 2}));
        EXPECT_EQ(ai->curCreateProb, 50);
        EXPECT_EQ(ai->superWeaponInterval, 60);
        EXPECT_EQ(ai->bastionInterval, (std::vector<int>{30, 30}));
    }
    EXPECT_EQ(Logged(engine::LogKind::Info, "0 !!!"), 1) << "BranchAI_1 logs its level";
    // The table covers only a few of the sets, so this makes sure that each of the twenty can at
    // least be found by name.
    for (int i = 1; i <= 20; ++i)
        EXPECT_NE(engine::TypeRegistry::Find("AI_" + std::to_string(i)), nullptr) << i;
}

}  // namespace
