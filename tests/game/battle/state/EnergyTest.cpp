/*
 * Checks how battle energy starts, grows, is spent and is announced. Pack writes the tables for a
 * start value and a cap, Energy makes a manager and calls Init, and the frames played after that
 * let it grow. The tests then compare CurrentPower with the broadcast count in powerModified and
 * with the hint calls kept by the recording screen. A test that wants other values calls Pack
 * again before Energy.
 */
#include "engine/time/Time.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "tests/game/battle/state/FieldFixture.h"

namespace {

using field_test::FieldFixture;

// Level 1 caps energy at 10; start 6 and 0.5 a second unless a row says otherwise.
class EnergyTest : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        Pack(6, 10);
    }
    // The base expData and propData are skipped because this method adds its own, and the package
    // would otherwise hold two tables of one name. Exp(0) follows the reload and puts the player
    // on level 1, the only level this expData has.
    void Pack(int initEnergy, int cap) {
        tables_test::Tables tables;
        for (const auto& t : battle_test::kBattleTables)
            if (t.first != "expData" && t.first != "propData") tables.push_back(t);
        tables.push_back(
            {"propData", R"({"PE": {"BuffType": "EnergyRecoverSpdAdd", "BuffVal": 0.5, "Count": 1}})"});
        tables.push_back({"expData", R"({"1": {"exp": 0, "eng": )" + std::to_string(cap) + "}}"});
        tables.push_back({"etcData", R"({"InitEnergy": {"type": "int", "value": )" +
                                         std::to_string(initEnergy) +
                                         R"(}, "EngPerSec": {"type": "float", "value": 0.5}})"});
        Repack(tables);
        UserProfile::inst().Exp(0);
    }
    BattlefieldPowerMgr* Energy() {
        auto* p = world_->CreateObject("power")->AddComponent<BattlefieldPowerMgr>();
        p->Init();
        return p;
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 30 + 0.5)); }
};

TEST_F(EnergyTest, StartsAtTheStartValueCappedAndBroadcastsOnWholeNumbersOnly) {
    BattlefieldPowerMgr* p = Energy();
    EXPECT_EQ(p->CurrentPower(), 6);
    EXPECT_EQ(p->CurrentLevelMaxPower(), 10);
    EXPECT_TRUE(p->IsInited());
    EXPECT_EQ(powerModified, 1) << "Init announces the start";

    Seconds(1.9);  // 6.95: no whole number crossed
    EXPECT_EQ(powerModified, 1);
    Seconds(0.2);  // 7.05
    EXPECT_EQ(powerModified, 2);
    // From 7.05, ten seconds would add 5, but the cap stops the growth at 10; passing 8, 9 and 10
    // takes the count from 2 to 5.
    Seconds(10);  // full
    EXPECT_EQ(p->CurrentPower(), 10);
    EXPECT_EQ(powerModified, 5);
    EXPECT_EQ(screen->calls, std::vector<std::string>{"DisplayStaticMsg EnergyFullHint"});
}

TEST_F(EnergyTest, AnActiveRecoveryPropSpeedsRegeneration) {
    PropRecordMgr::inst().LoadPurchasedProps(R"({"PE": 1})");
    LocalUserProfile::inst()->ConfPropList({"PE"});
    PropRecordMgr::inst().ResetPlayerActivePropsEffect();
    BattlefieldPowerMgr* p = Energy();
    EXPECT_FLOAT_EQ(p->AddSpeed(), 0.75f) << "0.5 a second x (1 + 0.5)";
    // Two seconds at 0.75 add 1.5 to the start of 6; without the prop the result would be 7.
    Seconds(2);
    EXPECT_NEAR(p->CurrentPower(), 7.5f, 0.01f);
}

TEST_F(EnergyTest, StartAboveTheCapStartsAtTheCap) {
    Pack(25, 10);
    EXPECT_EQ(Energy()->CurrentPower(), 10);
}

TEST_F(EnergyTest, SpendingAtFullClearsTheHintAndRefillingShowsItAgain) {
    Pack(10, 10);
    BattlefieldPowerMgr* p = Energy();
    // One frame at the cap lets the full hint appear, so the records cleared below hold only what
    // the spending causes.
    Frames(1);
    powerModified = 0;
    screen->calls.clear();

    p->AddPower(-3);
    EXPECT_EQ(powerModified, 1) << "the change itself";
    Frames(1);
    EXPECT_EQ(powerModified, 2) << "then the next frame's whole-number mark";
    EXPECT_EQ(screen->calls, std::vector<std::string>{"ClearStaticMsg"});

    // Regaining the 3 spent takes 6 s at 0.5 a second; the extra 0.1 s carries it surely to the
    // cap.
    Seconds(6.1);
    EXPECT_EQ(screen->calls.back(), "DisplayStaticMsg EnergyFullHint");
    const int before = powerModified;
    p->AddPower(2);  // a refund at the cap
    Frames(1);
    EXPECT_EQ(powerModified, before);
    EXPECT_EQ(p->CurrentPower(), 10);
}

TEST_F(EnergyTest, ChangesClampAtBothEnds) {
    BattlefieldPowerMgr* p = Energy();
    p->ModifyPower(-50);
    EXPECT_EQ(p->CurrentPower(), 0);
    const int before = powerModified;
    p->ModifyPower(-1);
    EXPECT_EQ(powerModified, before) << "no change, no broadcast";
}

TEST_F(EnergyTest, NoGrowthWhilePausedOrBeforeInit) {
    auto* idle = world_->CreateObject("idle")->AddComponent<BattlefieldPowerMgr>();
    Seconds(2);
    EXPECT_EQ(idle->CurrentPower(), 0);
    engine::World::DestroyImmediate(idle->gameObject());

    BattlefieldPowerMgr* p = Energy();
    engine::Time::timeScale(0.00001f);
    // At this scale 20 s are 0.0002 s of game time, which adds about 0.0001 energy.
    Seconds(20);
    EXPECT_LT(p->CurrentPower(), 6.01f);
    engine::Time::timeScale(1);
}

}  // namespace
