/*
 * Exercises the list of units on the field and the transform maps kept beside it. Spawning a unit
 * enters it in the list, and the queries then filter that list by life, activity, side and
 * distance, keeping the order of entry. The tests spoil units in different ways without removing
 * them, to show which query skips which state. The maps are filled and emptied separately, and
 * some removals send a message that a listener counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "tests/game/battle/support/BattleFixture.h"

using namespace battle_test;

namespace {

class Registry : public BattleFixture {
protected:
    // Keeps the order of the query, so comparing names also checks the order in which units are
    // returned.
    std::vector<std::string> Names(const std::vector<BaseBody*>& units) const {
        std::vector<std::string> out;
        for (BaseBody* b : units) out.push_back(b->gameObject()->name());
        return out;
    }
    template <typename T>
    T* Named(const std::string& name, int dir, float x) {
        T* u = Spawn<T>(dir, x);
        u->gameObject()->name(name);
        return u;
    }
};

TEST_F(Registry, SecondAddLogsAndKeepsOneEntry) {
    TestE1* u = Spawn<TestE1>(1, 0);
    // Clears what spawning may have logged, so only the repeated add is compared.
    TakeErrors();
    registry->AddBaseBody(u);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"单位已经存在"});
    EXPECT_EQ(registry->AllUnits().size(), 1u);
    registry->RemoveBaseBody(u);
    registry->RemoveBaseBody(u);  // gone already: nothing
    EXPECT_TRUE(registry->AllUnits().empty());
}

TEST_F(Registry, QueriesSkipTheDeadTheInactiveAndTheDestroyed) {
    Named<TestE1>("a1", 1, -100);
    Named<TestT1>("a2", 1, 50);
    TestE1* dead = Named<TestE1>("a3", 1, 60);
    TestE1* hidden = Named<TestE1>("a4", 1, 70);
    Named<TestE1>("b1", -1, 100);
    Named<TestE1>("b2", -1, 40);
    TestE1* gone = Named<TestE1>("b3", -1, 10);
    TestC0* tower = Named<TestC0>("bT", -1, 900);
    // Health is written directly, which skips the handling of a hit: the unit is dead but stays in
    // the list, and each query has to filter it out itself.
    dead->health_ = 0;  // still listed
    hidden->gameObject()->SetActive(false);
    engine::World::Destroy(gone->gameObject());

    EXPECT_EQ(Names(registry->GetAliveUnits()), (std::vector<std::string>{"a1", "a2", "b1", "b2", "bT"}));
    EXPECT_EQ(Names(registry->GetAliveUnits(true)), (std::vector<std::string>{"a1", "a2"}));
    // Counting is looser than listing. Side A counts a1, a2 and the inactive a4 but not the dead
    // a3; side B counts b1, b2 and the tower but not the destroyed b3.
    EXPECT_EQ(registry->GetAliveUnitCount(true), 3);  // the inactive one counts
    EXPECT_EQ(registry->GetAliveUnitCount(false), 3);

    // Team 1 asks for one side and -1 for the other; 0 and, as the 7 shows, other numbers ask for
    // both. With 99.9 around 0 the unit at -100 just misses.
    struct Case {
        float x, range;
        int team;
        std::vector<std::string> names;
    } cases[] = {
        {50, 50, 0, {"a2", "b1", "b2"}},  // both ends included
        {50, 50, 1, {"a2"}},
        {50, 50, -1, {"b1", "b2"}},
        {50, 10, 7, {"a2", "b2"}},
        {0, 99.9f, 1, {"a2"}},
        {1000, 50, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(registry->GetUnitsNearPos({c.x, 0, 0}, c.range, c.team)), c.names)
            << c.x << " " << c.range;
    // A range of 0 still finds a unit standing exactly on the spot.
    EXPECT_EQ(Names(registry->GetTeamABodysAtPosWithRange({-100, 0, 0}, 0)), std::vector<std::string>{"a1"});

    EXPECT_EQ(registry->FindMainTower(-1), tower);
    EXPECT_EQ(registry->FindMainTower(1), nullptr);
    // The front is the largest x for side A and the smallest for side B: a2 at 50 beats a1 at
    // -100, and b2 at 40 beats b1 at 100. The dead, inactive and destroyed units further forward
    // do not count.
    EXPECT_EQ(registry->GetBattlefrontUnit(true)->gameObject()->name(), "a2");
    EXPECT_EQ(registry->GetBattlefrontUnit(false)->gameObject()->name(), "b2");
}

TEST_F(Registry, BattlefrontTiesKeepTheFirstFound) {
    Named<TestE1>("first", 1, 50);
    Named<TestE1>("second", 1, 50);
    // Both stand at 50, so only a strictly better x may replace the unit already found.
    EXPECT_EQ(registry->GetBattlefrontUnit(true)->gameObject()->name(), "first");
    EXPECT_EQ(registry->GetBattlefrontUnit(false), nullptr);
}

TEST_F(Registry, MapsAndTheirRemovals) {
    int refreshed = 0;
    // Counts the announcements, which the checks below use to tell apart removals that send one
    // from those that do not.
    Messenger<>::AddListener("MSG_PrefreshPopu", Callback<>([&] { ++refreshed; }));
    TestE1* u = Spawn<TestE1>(1, 0);
    TestE1* e = Spawn<TestE1>(-1, 0);
    u->AddToMiniMapTrans();
    e->AddToMiniMapTrans();
    const int uid = u->gameObject()->GetInstanceID(), eid = e->gameObject()->GetInstanceID();
    EXPECT_EQ(registry->GetTeamATrans().count(uid), 1u);
    EXPECT_EQ(registry->GetTeamBTrans().count(eid), 1u);
    registry->RemoveTrans1(true, 12345);  // not in the map: still announced
    EXPECT_EQ(refreshed, 1);
    registry->RemoveTrans1(true, uid);
    // Removing from side B's map sends nothing, so the count stays at 2.
    registry->RemoveTrans1(false, eid);
    EXPECT_EQ(refreshed, 2);
    EXPECT_TRUE(registry->GetTeamATrans().empty());
    EXPECT_TRUE(registry->GetTeamBTrans().empty());
    registry->AddTransToTeamA2(1, u->transform());
    registry->RemoveTrans2(true, 1, false);
    EXPECT_EQ(refreshed, 3);
    registry->AddTransToBasecamp(2, u->transform());
    // Init empties the basecamp map but leaves the unit list alone; only Clear below empties the
    // list.
    registry->Init();
    EXPECT_TRUE(registry->GetBasecampTrans().empty());
    EXPECT_EQ(registry->AllUnits().size(), 2u);
    registry->Clear();
    EXPECT_TRUE(registry->AllUnits().empty());
}

TEST_F(Registry, StopWorkingStopsAndDisablesEveryUnit) {
    TestE1* a = Spawn<TestE1>(1, 0);
    TestE1* b = Spawn<TestE1>(-1, 0);
    // Enabled first, so that the disabling checked below is a real change.
    a->enabled(true);
    b->enabled(true);
    registry->AllUnitsStopWorking();
    for (BaseBody* u : {static_cast<BaseBody*>(a), static_cast<BaseBody*>(b)}) {
        EXPECT_TRUE(u->isForceStop);
        EXPECT_FALSE(u->enabled());
    }
    BattlefieldUnitsMgr::LetUnitStopWorking(nullptr);  // nothing
}

}  // namespace
