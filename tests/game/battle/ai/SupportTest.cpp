/*
 * Tests how the enemy's wave controller aims, times and pays for its support: the searches for a
 * target, the timed roll that calls in a weapon or an airborne drop, and the shots back at units
 * that hit enemy towers. The searches are static and are called directly, some on hand-made lists.
 * Other tests start a battle through SupportBattle, set chance and energy on the controller, then
 * let frames run or call the roll themselves. Results are read from the warning markers, the
 * energy, the messages gathered in fired and the units in enemyMade. Thirty frames make one
 * second.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/base/Random.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/ai/SupportTarget.h"
#include "game/battle/units/common/BeHitInfo.h"
#include "game/battle/units/super/SuperEvents.h"
#include "game/battle/units/super/TargetEffect.h"
#include "tests/game/battle/ai/AIFixture.h"

namespace support_test {
// What the weapon templates of this program carry: nothing that flies.
class TestStrike : public engine::Behaviour {
    SK_COMPONENT(TestStrike, engine::Behaviour)
};
}  // namespace support_test

// The weapon templates name this type by the string "support_test::TestStrike", so the registered
// name and that string must stay equal. This is also why the class sits in a named namespace and
// not in the anonymous one below.
SK_REGISTER(support_test::TestStrike) {}

namespace {

using ai_test::LevelRow;
using battle_test::TestE1;
using battle_test::TestF1;

// Test access to the protected support roll.
struct Access : BasicAIWaveCtrl {
    using BasicAIWaveCtrl::SparkSuperWeapon;
};

// M1 and M4 (Atk 200 × 2) cost 70 and 80, M2 and M3 (Atk 200) 4; an S1 drop costs 6, F1 4.
tables_test::Tables SupportTables(const std::string& levelRow) {
    auto tables = ai_test::AITables(levelRow);
    // Edits the table text in place, putting rows before the first occurrence of at. That key must
    // exist in the table: find returns npos otherwise, and insert then throws std::out_of_range.
    auto insertBefore = [&](const std::string& table, const std::string& at, const std::string& rows) {
        for (auto& [name, text] : tables)
            if (name == table) text.insert(text.find(at), rows);
    };
    // M1 and M4 have equal attributes and differ in cost alone, so one set of units can be worth
    // attacking for the first and not for the second.
    insertBefore("unitBasicAttr", R"("C4": ")", R"("M1": "0,0,1,200,2,150,6,1,0,0,0,800,0,1,1,0,1",
          "M4": "0,0,1,200,2,150,6,1,0,0,0,800,0,1,1,0,1",
          "M2": "0,0,1,200,1,150,6,1,0,0,0,800,0,1,1,0,1",
          "M3": "0,0,1,200,1,150,6,1,0,0,0,800,0,1,1,0,1",
          )");
    // "train" holds the costs that the tests subtract from the energy, so changing one here
    // changes the expected energies below, such as 60 - 4 = 56 for M3.
    insertBefore("unitInfo", R"("E1": {)", R"("M1": {"uLev": 1, "uCnd": 1, "train": 70, "ord": 4},
          "M4": {"uLev": 1, "uCnd": 1, "train": 80, "ord": 5}, "M2": {"uLev": 1, "uCnd": 1, "train": 4, "ord": 6},
          "M3": {"uLev": 1, "uCnd": 1, "train": 4, "ord": 7}, "S1": {"uLev": 1, "uCnd": 1, "train": 6, "ord": 8},
          "F1": {"uLev": 1, "uCnd": 1, "train": 4, "ord": 9}, )");
    return tables;
}

// No normal waves or forts in the tests' time; energy 100 (60 at the start), not regained.
std::string SupportRow(const std::string& group, const std::string& etc = R"("enMax": 100, "enSpd": 0,
                                                                            "emer": "20,30", "esProb": 1)") {
    // The long intervals of the first two records keep normal waves and forts out of tests that
    // last seconds. The support record gives a roll each 10 s, a strike 3 s after its marker, a
    // starting chance of 0.5, and after a failure 0.25 more chance and a new roll 4 s later. An
    // empty group leaves the level without support candidates.
    return LevelRow(
        R"("lvAdd": 0, "lvAddProb": 1, "interval": 1000, "amt": 1, "amtProb": 1, "group": "E1@1")",
        R"("interval": 1000, "group": "C2", "amt": 0, "amtProb": 1)", etc,
        R"("interval": 10, "delay": 3, "suc": 0.5, "fai": 0.25, "faiNex": 4, "group": ")" + group + "\"");
}

class Support : public ai_test::AIFixture {
protected:
    // Runs again inside tests that loop over cases, on the same fixture object, so the recorded
    // lists have to be emptied here or one case would see the events of the case before it.
    void SetUp() override {
        AIFixture::SetUp();
        fired.clear();
        enemyMade.clear();
        // The marker template carries TargetEffect, the type MarkerXs looks for. M4 gets no
        // template because the tests use it in the target search alone and do not launch it.
        WriteTemplate("Prefab/Effect/SuperWarn", "SuperWarn", "TargetEffect");
        WriteTemplate("Prefab/Units/S1", "S1", "TestS1");
        for (std::string code : {"M1", "M2", "M3"})
            WriteTemplate("Prefab/Super/" + code, code, "support_test::TestStrike");
        Messenger<std::string>::AddListener(SuperEvents::FireSuperWeapon,
                                            Callback<std::string>([this](std::string code) {
                                                // The engine time is stored with the code so that a
                                                // test can check when the weapon was launched and
                                                // not just that it was.
                                                fired.push_back({code, engine::Time::time()});
                                            }));
    }

    // Starts a battle on the given level and returns the enemy's controller. The tables must be
    // repacked before StartBattle so that the battle runs on them. The pointer belongs to this
    // battle, so a test that calls TearDown and SetUp has to fetch a new one.
    BasicAIWaveCtrl* SupportBattle(const std::string& levelRow) {
        Repack(SupportTables(levelRow));
        TakeErrors();
        StartBattle(GameMode::Normal);
        // This frame counts towards the battle's time: after a further Frames(147) the clock
        // stands at 148 frames, about 4.93 s.
        Frames(1);
        // The main towers stand far off, so that only what a test places is weighed or in the way.
        for (bool ifA : {true, false})
            for (BaseBody* u : BattlefieldUnitsMgr::inst()->GetAliveUnits(ifA))
                if (u->UnitCode() == "C0") u->transform()->position({ifA ? -9000.0f : 9000.0f, 0, 0});
        return teamB->gameObject()->GetComponent<BasicAIWaveCtrl>();
    }

    // Reads the markers present at this moment. The order is that of the object search, so tests
    // compare whole lists just where a single marker is expected.
    std::vector<float> MarkerXs() const {
        std::vector<float> xs;
        for (TargetEffect* m : world_->FindObjectsOfType<TargetEffect>())
            xs.push_back(m->transform()->position().x);
        return xs;
    }

    // Four player soldiers 100 apart from x, standing still.
    void Cluster(float x) {
        // The units stand at x, x + 100, x + 200 and x + 300, which puts their mean at x + 150.
        // Cluster(1000) therefore has its mean at 1150, the figure the aim tests start from.
        for (int i = 0; i < 4; ++i) SpawnDeployed<TestE1>(1, x + 100 * i);
    }

    struct Fired {
        std::string code;
        float time;
    };
    std::vector<Fired> fired;
};

// The worked figures: a weapon of Atk 200 × 2 takes a unit whose Hp is below 400 whole (its cost),
// else 400 × cost / Hp × 0.6 of it.
TEST_F(Support, TheWindowSearchWeighsEachClusterByWhatTheWeaponWouldTake) {
    // The battle is needed for its tables, from which the static search takes the weapon's attack
    // and cost. The controller itself is not used.
    SupportBattle(SupportRow("M1@1"));
    struct Unit {
        float x;
        int cost;
        float hp;
    };
    struct Case {
        const char* name;
        const char* weapon;
        std::vector<Unit> units;
        bool found;
        float x;
    };
    // The list is out of order on purpose. M1 takes the units at 1200 and 0 whole (200 and 50),
    // and the one at 500 for 400 × 100 / 800 × 0.6 = 30. The window from 0 holds 50 + 30 = 80, the
    // one from 500 holds 30 + 200 = 230.
    const std::vector<Unit> worked = {{1200, 200, 100}, {0, 50, 300}, {500, 100, 800}};
    // A window must be worth more than 3 × the weapon's cost, so exactly 210 for M1 is refused.
    // Its width is 960 with both ends included. The aim is the plain mean of the units' positions,
    // not weighted by worth: (500 + 1200) / 2 = 850.
    const Case cases[] = {
        {"worked example, cost 70: the window from 500 (230 > 210)", "M1", worked, true, 850},
        {"worked example, cost 80: 230 is not above 240", "M4", worked, false, 0},
        {"two equal clusters: the left-most", "M1", {{3000, 300, 0}, {100, 300, 0}}, true, 100},
        {"worth exactly 3 × cost: not attacked", "M1", {{400, 210, 0}}, false, 0},
        {"worth just above: a window of one", "M1", {{400, 211, 0}}, true, 400},
        {"960 apart share a window", "M1", {{0, 120, 0}, {960, 120, 0}}, true, 480},
        {"961 apart do not", "M1", {{0, 120, 0}, {961, 120, 0}}, false, 0},
        {"no candidates", "M1", {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SupportTargetWrapper> list;
        // The unit pointer is null because the search works from position, cost and Hp alone. An
        // Hp of 0 counts as below the damage, so such a unit is worth its full cost.
        for (const Unit& u : c.units) list.push_back({nullptr, {u.x, 10, 2}, u.cost, u.hp});
        // Starts from non-zero values to show that a failed search still writes the target: the
        // cases without a window expect x to be 0.
        engine::Vector3 target{1, 1, 1};
        EXPECT_EQ(BasicAIWaveCtrl::GetAiSupportTarPos(c.weapon, list, target), c.found);
        EXPECT_FLOAT_EQ(target.x, c.x);
        if (c.found) {
            EXPECT_FLOAT_EQ(target.y, 10);
            EXPECT_FLOAT_EQ(target.z, 2);
        }
    }
}

// E1 walks 90 a second and reaches 240; a cluster at 1000..1300 has its mean at 1150.
TEST_F(Support, TheAimLeadsTheClusterAndStopsShortOfTheEnemysOwnBuildings) {
    struct Case {
        const char* name;
        const char* weapon;
        float buildingX;  // 0: none
        float x;
    };
    // The lead is speed × arrival time: 90 × 5 = 450 for M3 and 90 × 1 = 90 for M1. A fort limits
    // the aim if it stands ahead of the mean and its x less the reach of 240 falls short of the
    // lead point. At 1700 the limit is 1460, below 1600; at 1900 it is 1660, so 1600 stands.
    const Case cases[] = {
        {"M3 arrives in 5 s: 1150 + 450", "M3", 0, 1600},
        {"a fort on the way pulls the aim to its x - 240", "M3", 1700, 1460},
        {"a fort beyond the lead point and the reach", "M3", 1900, 1600},
        {"a fort behind the cluster's mean", "M3", 1100, 1600},
        {"M1 arrives in 1 s", "M1", 0, 1240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp before the body, so each case first ends the battle that is
        // open and then builds a new one. The last case is torn down by gtest itself.
        TearDown();
        SetUp();
        SupportBattle(SupportRow("M3@1"));
        Cluster(1000);
        // Worth 4 each against M3 (16 > 12); M1 (cost 70) needs more of them.
        if (std::string(c.weapon) == "M1")
            for (int i = 0; i < 60; ++i) SpawnDeployed<TestE1>(1, 1150);
        // The sixty extra soldiers for M1 stand exactly on the mean, so they raise the worth to 64
        // × 4 = 256, above 210, without moving the aim.
        if (c.buildingX > 0) SpawnDeployed<battle_test::TestC2>(-1, c.buildingX);
        engine::Vector3 target;
        ASSERT_TRUE(BasicAIWaveCtrl::GetSuperWeaponTarPosInTeamA(c.weapon, target));
        EXPECT_NEAR(target.x, c.x, 0.01f);
    }
}

// M2 sees the four aircraft at 400 and leads them by 120 × 1 s to 520, while M3 aims at the
// soldiers as if the aircraft were not there. Once the player's units ignore attacks, the search
// fails and clears the 1600 left in target by the call before.
TEST_F(Support, OnlyM2IsAimedAtAircraftAndNothingAtUnitsThatCannotBeAttacked) {
    SupportBattle(SupportRow("M3@1"));
    engine::Vector3 target;
    EXPECT_FALSE(BasicAIWaveCtrl::GetSuperWeaponTarPosInTeamA("M2", target)) << "no aircraft";
    for (int i = 0; i < 4; ++i) SpawnDeployed<TestF1>(1, 400);  // F1 flies 120 a second
    Cluster(1000);
    ASSERT_TRUE(BasicAIWaveCtrl::GetSuperWeaponTarPosInTeamA("M2", target));
    EXPECT_FLOAT_EQ(target.x, 520);
    ASSERT_TRUE(BasicAIWaveCtrl::GetSuperWeaponTarPosInTeamA("M3", target));
    EXPECT_FLOAT_EQ(target.x, 1600);
    for (BaseBody* u : BattlefieldUnitsMgr::inst()->GetAliveUnits(true)) u->IgnoreAttack = true;
    EXPECT_FALSE(BasicAIWaveCtrl::GetSuperWeaponTarPosInTeamA("M3", target));
    EXPECT_EQ(target, engine::Vector3::Zero());
}

TEST(SupportArrival, SecondsEachWeaponTakesToArrive) {
    // These times feed the lead of the aim, so changing one moves the expected positions in the
    // aim tests. M6, S1 and the empty code give 0, which means no lead.
    const std::map<std::string, float> delays = {{"M1", 1},    {"M2", 1}, {"M3", 5}, {"M4", 2.4f},
                                                 {"M5", 4.5f}, {"M6", 0}, {"S1", 0}, {"", 0}};
    for (const auto& [code, seconds] : delays)
        EXPECT_FLOAT_EQ(BasicAIWaveCtrl::GetSupportArriveDelay(code), seconds) << code;
}

// This search counts units instead of weighing them, and it settles ties the other way round from
// the weighed search, which keeps the left-most window. It also cuts the list down to the units of
// the chosen window.
TEST(SupportWindowByCount, TheMostUnitsWithinTheWidthLaterWindowsWinningTies) {
    struct Case {
        const char* name;
        std::vector<float> xs;
        int count;
        float x;
        std::vector<float> kept;
    };
    // The width is 100 with both ends included, so 900, 950 and 1000 fit in one window. Two units
    // at the same x both count and both enter the mean: (0 + 100 + 100) / 3.
    const Case cases[] = {
        {"empty", {}, 0, 0, {}},
        {"one", {300}, 1, 300, {300}},
        {"the denser group", {0, 50, 900, 950, 1000}, 3, 950, {900, 950, 1000}},
        {"a tie: the later window", {0, 50, 500, 550}, 2, 525, {500, 550}},
        {"units at the window's ends are in", {0, 100, 100, 900}, 3, 200.0f / 3, {0, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SupportTargetWrapper> list;
        for (float x : c.xs) list.push_back({nullptr, {x, 0, 0}});
        // Starts at -1 so that the empty list proves that a count of 0 is written and not just
        // left alone.
        int count = -1;
        engine::Vector3 target{1, 1, 1};
        SupportUtil::GetAiSupportTarPos(list, 100, count, target);
        EXPECT_EQ(count, c.count);
        EXPECT_FLOAT_EQ(target.x, c.x);
        std::vector<float> kept;
        for (const auto& w : list) kept.push_back(w.position.x);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(Support, ALevelWithoutSupportCandidatesNeverRollsNorRetaliates) {
    BasicAIWaveCtrl* ctrl = SupportBattle(SupportRow(""));
    EXPECT_FALSE(ctrl->IsInvoking("SparkSuperWeapon"));
    Frames(40);
    TestE1* attacker = SpawnDeployed<TestE1>(1, 2000);
    BeHitInfo hit(attacker->gameObject(), "E1");
    Messenger<bool, BeHitInfo*>::Broadcast("MainHitedByArmy", false, &hit);
    EXPECT_TRUE(ctrl->retaliateInfoDic.empty());
    // By now more than 6 s have passed, beyond the 5 s at which a level with candidates makes its
    // first roll.
    Frames(5 * 30);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(MarkerXs().empty());
}

// The first roll comes half an interval in; the marker stands at the aim, the weapon follows `delay`
// later, and the next roll waits a whole interval.
TEST_F(Support, ARollWarnsThenStrikesAfterTheDelayAndPaysTheWeapon) {
    BasicAIWaveCtrl* ctrl = SupportBattle(SupportRow("M3@1"));
    ASSERT_TRUE(ctrl->IsInvoking("SparkSuperWeapon"));
    EXPECT_FLOAT_EQ(ctrl->curSupportCreateProb, 0.5f);
    // A chance of 1 makes the coming roll certain. After the strike it is back at the 0.5 of the
    // level's "suc", so it has to be set again before the second roll.
    ctrl->curSupportCreateProb = 1;
    Cluster(1000);
    // The roll is due at 5 s. With the frame spent in SupportBattle this stops at 148 frames, and
    // the next four pass the 150th.
    Frames(5 * 30 - 3);
    EXPECT_TRUE(MarkerXs().empty());
    Frames(4);
    EXPECT_EQ(MarkerXs(), std::vector<float>{1600});
    EXPECT_EQ(ctrl->supportStrikes, 1);
    // The cost is taken when the marker appears, not when the weapon is launched: 60 - 4 = 56 with
    // fired still empty.
    EXPECT_FLOAT_EQ(ctrl->curEnergy, 56);
    EXPECT_FLOAT_EQ(ctrl->curSupportCreateProb, 0.5f);
    // Stops at 238 frames, about 7.93 s, just before the strike due 3 s after the roll. Four more
    // frames carry the clock past 8 s.
    Frames(3 * 30 - 4);
    EXPECT_TRUE(fired.empty());
    Frames(4);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].code, "M3");
    EXPECT_NEAR(fired[0].time, 8, 0.1f);
    ctrl->curSupportCreateProb = 1;
    Frames(6 * 30);  // 14 s: no roll before 15 s
    EXPECT_FLOAT_EQ(ctrl->curEnergy, 56);
    // The clock goes from about 14 s to 16 s and passes the second roll at 15 s. The cluster is
    // still there because the test weapon does no harm.
    Frames(2 * 30);
    EXPECT_FLOAT_EQ(ctrl->curEnergy, 52);
}

// A failed roll raises the chance by `fai` and comes again after `faiNex`; nothing is paid.
TEST_F(Support, RollsThatCannotStrikeFailAndComeBackSooner) {
    struct Case {
        const char* name;
        float chance;
        float energy;
        bool cluster;
    };
    const Case cases[] = {
        {"energy below the weapon's cost", 1, 3.9f, true},
        {"nothing worth the weapon and no airborne unit", 1, 60, false},
        {"the roll misses", 0, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BasicAIWaveCtrl* ctrl = SupportBattle(SupportRow("M3@1"));
        // Drops the roll timed at the battle's start, so that the direct call below is the one
        // roll made and the retry it schedules is the one timer that can fire.
        ctrl->CancelInvoke();
        if (c.cluster) Cluster(1000);
        // Chance and energy are set just before the call because the roll reads both. The
        // protected method is reached through Access: its using-declaration makes the member
        // pointer accessible while the pointer still belongs to the base class, so it applies to
        // ctrl without a cast.
        ctrl->curSupportCreateProb = c.chance;
        ctrl->curEnergy = c.energy;
        (ctrl->*&Access::SparkSuperWeapon)();
        // The sum is not capped at 1: a chance of 1 becomes 1.25 after a failure.
        EXPECT_FLOAT_EQ(ctrl->curSupportCreateProb, c.chance + 0.25f);
        EXPECT_FLOAT_EQ(ctrl->curEnergy, c.energy);
        EXPECT_TRUE(MarkerXs().empty());
        // The retry is due 4 s after the failure. At 3.9 s the causes of failure are removed, and
        // the marker must still wait for the timer.
        Frames(4 * 30 - 3);
        ctrl->curEnergy = 60;
        ctrl->curSupportCreateProb = 1;
        Cluster(1000);
        EXPECT_TRUE(MarkerXs().empty());
        Frames(4);
        EXPECT_FALSE(MarkerXs().empty()) << "the retry after faiNex";
    }
}

// With S1 among the candidates half the rolls draw it and drop it (paying 6); an M2 roll with no
// player aircraft drops an S1 half the time at the M2 price (4) and otherwise fails.
TEST_F(Support, AnM2RollWithoutAircraftDropsAnAirborneUnitHalfTheTimeAtTheM2Price) {
    BasicAIWaveCtrl* ctrl = SupportBattle(SupportRow("M2@1#S1@1"));
    ctrl->CancelInvoke();
    std::map<float, int> paid;
    const int rolls = 400;
    for (int i = 0; i < rolls; ++i) {
        ctrl->curSupportCreateProb = 1;
        ctrl->curEnergy = 60;
        (ctrl->*&Access::SparkSuperWeapon)();
        // Removes the next roll that this one scheduled. Drops already on their way are not
        // stopped by it, as the count at the end of the test shows.
        ctrl->CancelInvoke();
        ++paid[60 - ctrl->curEnergy];
    }
    // The size has to be checked before the lookups below, since operator[] on a map would add a
    // missing key. The three keys are the prices paid: 6, 4 and 0.
    EXPECT_EQ(paid.size(), 3u);
    // Of 400 rolls about 200 draw S1 and about 200 draw M2, and the latter split into about 100
    // drops at 4 and 100 failures. The margins of 50 and 40 leave room for chance.
    EXPECT_NEAR(paid[6], rolls / 2, rolls / 8);
    EXPECT_NEAR(paid[4], rolls / 4, rolls / 10);
    EXPECT_NEAR(paid[0], rolls / 4, rolls / 10);
    EXPECT_TRUE(fired.empty());
    Frames(3 * 30 + 3);
    int drops = 0;
    for (const auto& m : enemyMade) drops += m.code == "S1";
    EXPECT_EQ(drops, paid[6] + paid[4]);
}

// A drop is announced at the enemy's front-most unit that bounds its forts (aircraft do not), and
// its carrier comes from the enemy's side `delay` later.
TEST_F(Support, ADropIsAnnouncedAtTheEnemysFrontAndComesAfterTheDelay) {
    BasicAIWaveCtrl* ctrl = SupportBattle(SupportRow("S1@1"));
    ctrl->CancelInvoke();
    // The enemy advances towards smaller x, so the aircraft at 1800 is further forward than the
    // soldier at 2200. A marker at 2200 shows that it was passed over.
    SpawnDeployed<battle_test::TestE1>(-1, 2200);
    SpawnDeployed<battle_test::TestF1>(-1, 1800);
    ctrl->curSupportCreateProb = 1;
    (ctrl->*&Access::SparkSuperWeapon)();
    EXPECT_EQ(MarkerXs(), std::vector<float>{2200});
    EXPECT_EQ(ctrl->airborneDrops, 1);
    EXPECT_EQ(ctrl->supportStrikes, 0);
    EXPECT_FLOAT_EQ(ctrl->curEnergy, 54);
    Frames(3 * 30 - 3);
    EXPECT_TRUE(enemyMade.empty());
    Frames(5);
    ASSERT_EQ(enemyMade.size(), 1u);
    EXPECT_EQ(enemyMade[0].code, "S1");
    EXPECT_GT(enemyMade[0].x, 2200);
}

// Each counted hit adds `esProb` (here 1, so the first counted hit shoots) to its attacker's chance.
TEST_F(Support, HitsOnTheEnemysTowersAreFiredBackAtTheirAttackers) {
    struct Case {
        const char* name;
        const char* attackerCode;
        float energy;
        float sinceLastShot;    // seconds since the controller's last shot
        const char* firedCode;  // null: none
        float energyAfter;
    };
    // A shot costs 4 here. With a maximum of 100 the floor is -40, so -36 - 4 is still allowed and
    // -36.5 - 4 is not. After a shot the attacker's chance returns to 0; without one it stays at
    // the 1 it had reached.
    const Case cases[] = {
        {"a soldier: a ground weapon", "E1", 60, 10, "M3", 56},
        {"an aircraft: M2", "F1", 60, 10, "M2", 56},
        {"energy may go down to -0.4 × the maximum", "E1", -36, 10, "M3", -40},
        {"... and no further", "E1", -36.5f, 10, nullptr, -36.5f},
        {"within 2 s of the last shot: paid, nothing fired", "E1", 60, 1.9f, nullptr, 56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BasicAIWaveCtrl* ctrl = SupportBattle(SupportRow("M3@1#M2@1#S1@1"));
        ctrl->CancelInvoke();
        Frames(40);
        // The cast gives both branches a common type, since TestF1* and TestE1* do not convert to
        // each other.
        BaseBody* attacker = c.attackerCode[0] == 'F' ? static_cast<BaseBody*>(SpawnDeployed<TestF1>(1, 2000))
                                                      : SpawnDeployed<TestE1>(1, 2000);
        BeHitInfo hit(attacker->gameObject(), c.attackerCode);
        ctrl->curEnergy = c.energy;
        ctrl->lastRealRetaliateTime = engine::Time::time() - c.sinceLastShot;
        Messenger<bool, BeHitInfo*>::Broadcast("MainHitedByArmy", false, &hit);
        const auto& info = ctrl->retaliateInfoDic.at(attacker->gameObject()->GetInstanceID());
        EXPECT_FLOAT_EQ(ctrl->curEnergy, c.energyAfter);
        EXPECT_FLOAT_EQ(info.sparkSupperWeaponProb, c.firedCode ? 0 : 1);
        EXPECT_EQ(MarkerXs().size(), c.firedCode ? 1u : 0u);
        EXPECT_EQ(ctrl->retaliationShots, c.firedCode ? 1 : 0);
        Frames(3 * 30 + 3);
        ASSERT_EQ(fired.size(), c.firedCode ? 1u : 0u);
        if (c.firedCode) {
            EXPECT_EQ(fired[0].code, c.firedCode);
        }
    }
}

TEST_F(Support, AnAttackerCountsOncePerSecondAndItsRecordEndsWithItOrTheBattle) {
    // An increment of 0.0001 makes a shot, which would reset the chance, very unlikely, so the
    // chance can be read as a count of hits.
    BasicAIWaveCtrl* ctrl = SupportBattle(SupportRow("M3@1", R"("enMax": 100, "enSpd": 0, "emer": "20,30",
                                                                    "esProb": 0.0001)"));
    ctrl->CancelInvoke();
    Frames(40);
    TestE1* attacker = SpawnDeployed<TestE1>(1, 2000);
    TestE1* other = SpawnDeployed<TestE1>(1, 2100);
    BeHitInfo hit(attacker->gameObject(), "E1"), otherHit(other->gameObject(), "E1");
    auto towerHit = [&](BeHitInfo& h) {
        Messenger<bool, BeHitInfo*>::Broadcast("SecHitedByArmy", false, &h);
    };
    auto chance = [&](TestE1* u) {
        return ctrl->retaliateInfoDic.at(u->gameObject()->GetInstanceID()).sparkSupperWeaponProb;
    };

    towerHit(hit);
    Frames(15);
    towerHit(hit);  // half a second later: not counted
    EXPECT_FLOAT_EQ(chance(attacker), 0.0001f);
    // This hit comes 35 frames after the first one but just 20 after the second. That it counts
    // shows that the second is measured from the last counted hit, not from the last hit of either
    // kind.
    Frames(20);
    towerHit(hit);
    EXPECT_FLOAT_EQ(chance(attacker), 0.0002f);
    towerHit(otherHit);
    EXPECT_EQ(ctrl->retaliateInfoDic.size(), 2u);

    Messenger<bool, BeHitInfo*>::Broadcast("MainHitedByArmy", true, &hit);  // the player's tower
    EXPECT_FLOAT_EQ(chance(attacker), 0.0002f);
    BeHitInfo nameless(attacker->gameObject(), "");
    towerHit(nameless);
    EXPECT_EQ(ctrl->retaliateInfoDic.size(), 2u);

    Messenger<BaseBody*>::Broadcast("UnitBeKilled", SpawnDeployed<TestE1>(-1, 2500));  // an enemy unit
    EXPECT_EQ(ctrl->retaliateInfoDic.size(), 2u);
    Messenger<BaseBody*>::Broadcast("UnitBeKilled", attacker);
    EXPECT_EQ(ctrl->retaliateInfoDic.count(attacker->gameObject()->GetInstanceID()), 0u);

    // The hit still refers to the destroyed attacker, and the broadcast after the next frame has
    // to cope with that. Finishing the fight then clears whatever records remain.
    engine::World::Destroy(other->gameObject());
    Frames(1);
    towerHit(otherHit);  // an attacker that has left the field
    teamA->FinishFight(BattleResult::Lose, 0);
    EXPECT_TRUE(ctrl->retaliateInfoDic.empty());
    EXPECT_FALSE(ctrl->IsInvoking("SparkSuperWeapon"));
}

TEST_F(Support, GameOverStopsTheRollAndTheStrikesOnTheirWay) {
    BasicAIWaveCtrl* ctrl = SupportBattle(SupportRow("M3@1"));
    ctrl->curSupportCreateProb = 1;
    Cluster(1000);
    // The roll at 5 s has put up its marker and the strike is due at 8 s. The fight ends in
    // between, and the later frames run to about 9 s, past the due time.
    Frames(5 * 30 + 3);
    ASSERT_EQ(MarkerXs().size(), 1u);
    teamA->FinishFight(BattleResult::Win, 0);
    EXPECT_FALSE(ctrl->IsInvoking("SparkSuperWeapon"));
    Frames(4 * 30);
    EXPECT_TRUE(fired.empty());
}

}  // namespace
