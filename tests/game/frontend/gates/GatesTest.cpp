/*
 * Checks at which player level the game modes and the alias change open, with the default
 * thresholds and with thresholds from a table. Each case packs its tables, brings the profile to a
 * level through its experience, and reads the gates as one string of digits, so a mismatch shows
 * which gate is off. The tables must be in place before the level is set, because the experience
 * needed is looked up in them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/records/UserProfile.h"
#include "game/data/tables/EtcDataMgr.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/frontend/gates/GameFuncMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

const char* kExp = R"({"1": {"exp": 0}, "2": {"exp": 10}, "3": {"exp": 20}, "4": {"exp": 30},
                       "5": {"exp": 40}, "6": {"exp": 50}})";

class Gates : public tables_test::TablesTest {
protected:
    // Gives the least experience of the level, e.g. 30 for level 4 in kExp, so a gate is tested
    // exactly at its threshold.
    void AtLevel(int level) { UserProfile::inst().Exp(ExpDataMgr::Inst().GetMinExp(level)); }
    // zombie appear/unlock, dare appear/unlock, online appear/unlock, alias change
    static std::string Open() {
        std::string s;
        for (bool gate : {GameFuncMgr::IsZombieModeAppear(), GameFuncMgr::IsZombieModeUnlock(),
                          GameFuncMgr::IsDareModeAppear(), GameFuncMgr::IsDareModeUnlock(),
                          GameFuncMgr::IsOnlineModeAppear(), GameFuncMgr::IsOnlineModeUnlock(),
                          GameFuncMgr::IsChangeNameOpened()})
            s += gate ? '1' : '0';
        return s;
    }
};

TEST_F(Gates, EachGateOpensAtItsThreshold) {
    struct Case {
        const char* what;
        const char* etc;
        int level;
        const char* open;
    };
    // By default online unlocks at 2, zombie at 3, dare appears at 4 and unlocks at 5. Appearing
    // and unlocking are separate: in the last case the zombie mode is unlocked yet hidden.
    const std::vector<Case> cases = {
        {"defaults, level 1", "{}", 1, "1000101"},
        {"defaults, level 2", "{}", 2, "1000111"},
        {"defaults, level 3", "{}", 3, "1100111"},
        {"defaults, level 4: the dare mode shows but is closed", "{}", 4, "1110111"},
        {"defaults, level 5: the dare mode opens", "{}", 5, "1111111"},
        {"thresholds of 0 and below open for everyone",
         R"({"DareDisplay": {"type": "int", "value": 0}, "DareUnlock": {"type": "int", "value": -3},
             "ChangeNameLimit": {"type": "int", "value": 0}})",
         1, "1011101"},
        {"a raised threshold closes the gate again", R"({"ZombieDisplay": {"type": "int", "value": 6},
             "ChangeNameLimit": {"type": "int", "value": 6}})",
         5, "0111110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Package({{"expData", kExp}, {"etcData", c.etc}});
        // The cases share one test, so the values of the case before must be replaced.
        EtcDataMgr::ManualReload();
        AtLevel(c.level);
        ASSERT_EQ(UserProfile::inst().Level(), c.level);
        EXPECT_EQ(Open(), c.open);
    }
}

TEST_F(Gates, TheAliasLimitIsTheTablesValue) {
    Package({{"expData", kExp}, {"etcData", R"({"ChangeNameLimit": {"type": "int", "value": 4}})"}});
    AtLevel(3);
    // The threshold itself counts as open: 3 is below 4 and closed, 4 is open.
    EXPECT_EQ(GameFuncMgr::ChangeNameLimit(), 4);
    EXPECT_FALSE(GameFuncMgr::IsChangeNameOpened());
    AtLevel(4);
    EXPECT_TRUE(GameFuncMgr::IsChangeNameOpened());
}

}  // namespace
