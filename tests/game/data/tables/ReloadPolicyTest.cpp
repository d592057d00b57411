/*
 * Shows that one failing manager or table does not hold up the rest of a reload. Two test managers
 * register with the reload list: one throws while loading, the next counts its loads, and the
 * count proves that the list went on. Without any package, Inst() loads a manager with empty
 * tables and logs an error for what is missing.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/tables/SlotMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using engine::LogKind;
using tables_test::TablesTest;

int& Loads() {
    static int loads = 0;
    return loads;
}

class Throwing : public DataMgrSingleton<Throwing> {
protected:
    void LoadConfig() override { throw std::runtime_error("broken on purpose"); }
};
class After : public DataMgrSingleton<After> {
protected:
    void LoadConfig() override { ++Loads(); }
};

class ReloadPolicy : public TablesTest {
protected:
    // Past the game's own managers, so they reload first.
    ConfigReloadList::Entry<Throwing> throwing_{250, "Throwing"};
    // The higher number puts After behind Throwing, so its load can happen only if the exception
    // was caught.
    ConfigReloadList::Entry<After> after_{251, "After"};
};

TEST_F(ReloadPolicy, AFailingManagerOrTableDoesNotStopTheOnesAfterIt) {
    // The counter is static and shared, so it starts from 0 here.
    Loads() = 0;
    Package({{"expData", R"({"1": {"exp": 0}, "2": [1]})"}, {"slotData", R"({"1": {"NormalLevel": 1}})"}});
    EXPECT_EQ(Logged(LogKind::Error, "expData: row 2: the row is not an object"), 1);
    EXPECT_EQ(ExpDataMgr::Inst().MaxLevel(), 1);
    EXPECT_EQ(SlotMgr::Inst().GetTotalArmySlotCnt(), 1);
    EXPECT_EQ(Logged(LogKind::Error, "Throwing reload failed: broken on purpose"), 1);
    EXPECT_EQ(Loads(), 1);
}

TEST_F(ReloadPolicy, BeforeAnyPackageManagersLoadEmptyTablesAndSayWhichIsMissing) {
    EXPECT_EQ(ExpDataMgr::Inst().MaxLevel(), 0);
    EXPECT_EQ(Logged(LogKind::Error, "expData not exit"), 1);
    EXPECT_EQ(Logged(LogKind::Error, "militaryRank not exit"), 1);
    EXPECT_EQ(SlotMgr::Inst().GetTotalArmySlotCnt(), 0);
    EXPECT_EQ(Logged(LogKind::Error, "slotData not exit"), 1);
}

}  // namespace
