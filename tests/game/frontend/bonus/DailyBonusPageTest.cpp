// The daily-bonus page and the main menu's hooks over the bonus record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/events/Messenger.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/BonusRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/script/LuaScriptMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/bonus/ReceiveDailyBonusPage.h"
#include "game/frontend/menu/MainMenuHooks.h"
#include "game/frontend/menu/MainPage.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

constexpr double kMidnight = 1798416000;  // 2026-12-28 00:00 UTC

// Puts the page, the menu hooks and a small gold script over the bonus record, with the clock and
// the gold set to known values. dotEvents counts how often the menu is told to refresh its
// daily-bonus mark.
class DailyBonusPage : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        tables_test::Tables tables = records_test::kTables;
        // A fixed formula makes the amount predictable: seed 2 gives 150 + 2 = 152, and 500 gold
        // becomes 652.
        tables.push_back({"luaScript_main.lua", "function CalcRandomDailyGold(s, l) return 150 + s end"});
        Package(tables);
        // The reload must follow Package, since the script is part of the package.
        LuaScriptMgr::ManualReload();
        ReceiveDailyBonusPage::InstallMenuHooks();
        Messenger<>::AddListener(MenuEvents::UpdateDailyBonusVisible,
                                 Messenger<>::Handler([this] { ++dotEvents; }));
        page = world_->CreateObject(ReceiveDailyBonusPage::Name)->AddComponent<ReceiveDailyBonusPage>();
        // The server time is in milliseconds and stands one minute past midnight. A record stamped
        // kMidnight + 1 therefore falls on the same day, while time 0 lies far back.
        TimeManager::inst()->ResetServerTime(kMidnight * 1000 + 60000);
        UserProfile::inst().Gold(500);
    }
    void Open() { page->Show(ReceiveDailyBonusPage::Name, 0, nullptr); }
    ReceiveDailyBonusPage* page = nullptr;
    int dotEvents = 0;
};

TEST_F(DailyBonusPage, ReceiveCollectsWhatIsDueAndClosesEitherWay) {
    struct Row {
        const char* name;
        std::string record;
        bool due;
        std::string amount;
        int gold;  // after the tap
        std::vector<std::string> sent;
    };
    const Row rows[] = {
        {"due", R"({"DailyBonus": {"time": 0, "seed": 2}})", true, "X 152", 652, {"ReceiveDailyBonus"}},
        {"collected today",
         R"({"DailyBonus": {"time": )" + std::to_string(kMidnight + 1) + "}}",
         false,
         "X 0",
         500,
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sent.clear();
        dotEvents = 0;
        // The first row's tap changes the gold, so each row starts again from 500.
        UserProfile::inst().Gold(500);
        BonusRecordMgr::Inst().LoadDailyRecordData(r.record);
        // Works out the bonus from the record just loaded, so it has to come after the load and
        // before the page opens.
        MainMenuHooks::Get().generateDailyBonus();
        EXPECT_EQ(MainMenuHooks::Get().HasDailyBonus(), r.due);
        Open();
        EXPECT_EQ(page->Title(), LanguageManager::Text("LoginRevards"));
        EXPECT_EQ(page->Msg(), LanguageManager::Text("KeepLogin"));
        EXPECT_EQ(page->Amount(), r.amount);
        // Drops errors logged while loading and opening, so the count after the tap belongs to the
        // tap alone.
        TakeErrors();
        page->OnTapReceive();
        EXPECT_EQ(UserProfile::inst().Gold(), r.gold);
        EXPECT_EQ(Methods(), r.sent);
        // A tap with nothing due logs one error and sends no request, yet the page closes and the
        // menu is told once, as after a real collection.
        EXPECT_EQ(TakeErrors().size(), r.due ? 0u : 1u);
        EXPECT_EQ(dotEvents, 1);
        EXPECT_FALSE(page->shown);
        EXPECT_FALSE(MainMenuHooks::Get().HasDailyBonus());
        // Opened again: nothing left to collect.
        Open();
        // Both rows end here: after collecting, the reopened page has no amount left to offer.
        EXPECT_EQ(page->Amount(), "X 0");
        page->ClickClose();
        EXPECT_FALSE(page->shown);
    }
}

}  // namespace
