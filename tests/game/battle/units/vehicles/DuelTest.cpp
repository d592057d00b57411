#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/soldiers/J1.h"
#include "game/battle/units/vehicles/Tanks.h"
#include "tests/game/battle/units/vehicles/VehiclesFixture.h"

using namespace battle_test;

namespace {

class Duel : public VehiclesFixture {
protected:
    void SetUp() override {
        VehiclesFixture::SetUp();
        std::ifstream in(std::string(SK_SOURCE_DIR) + "/content/datapack/tables/unitBasicAttr.json");
        std::stringstream rows;
        rows << in.rdbuf();
        Package({{"unitBasicAttr", rows.str()}});  // the shipped balance
        UnitBasicAttrMgr::ManualReload();
        TakeErrors();
    }
};

}  // namespace

// A T1 meets three riflemen on open ground. The tank outranges them and fires first, but the three
// together bring it down long before it could kill one of them.
TEST_F(Duel, T1AgainstThreeJ1) {
    BaseT1* tank = BaseBodyMaker::inst().CreateUnit("T1", "", 1, 1, {0, 0, 0})->GetComponent<BaseT1>();
    std::vector<engine::Ref<J1>> riflemen;
    for (float x : {700.0f, 760.0f, 820.0f})
        riflemen.emplace_back(
            BaseBodyMaker::inst().CreateUnit("J1", "", 1, -1, {x, 0, 0})->GetComponent<J1>());
    engine::Ref<BaseT1> alive(tank);
    const float tankHp = tank->initHealth_;
    const float j1Hp = riflemen[0]->initHealth_;
    // What the attributes allow: every rifle hit takes Atk × AtkSc2 (armour) once per attack
    // interval; every shell burst takes Atk × AtkSc1 (soldier).
    const J1& r = *riflemen[0];
    const float rifleHit = r.attack_ * r.AtkSc2, shellHit = tank->attack_ * tank->AtkSc1;
    const int hitsToKill = static_cast<int>(std::ceil(tankHp / rifleHit));
    const double frame = 1.0 / 30.0;
    // Three rifles at their fastest, against one rifle alone whose every shot waits a frame more.
    const double fastest = (std::ceil(hitsToKill / 3.0) - 1) * r.attackInterval_;
    const double slowest = (hitsToKill - 1) * (r.attackInterval_ + frame) + 0.2;
    // Riflemen cannot fall in that time: a burst every interval would need this many.
    ASSERT_GT(std::ceil(j1Hp / shellHit) * tank->attackInterval_, slowest);

    double firstHit = -1, death = -1;
    for (int i = 0; i < 30 * 60 && death < 0; ++i) {
        world_->Frame(frame);
        if (!alive) {
            death = engine::Time::time();
        } else if (firstHit < 0 && tank->health_ < tankHp) {
            firstHit = engine::Time::time();
        }
    }
    ASSERT_GE(death, 0) << "the tank fell";
    ASSERT_GE(firstHit, 0);
    EXPECT_GE(death - firstHit, fastest - frame);
    EXPECT_LE(death - firstHit, slowest);
    float shellDamage = 0;
    for (const auto& j : riflemen) {
        ASSERT_TRUE(j) << "every rifleman lives";
        EXPECT_GT(j->health_, 0);
        shellDamage += j1Hp - j->health_;
    }
    EXPECT_GT(shellDamage, 0) << "the tank, with the longer range, hit first";
    EXPECT_NEAR(std::fmod(shellDamage, shellHit), 0, 1e-2) << "whole bursts only";
    EXPECT_EQ(status->uLost, 1);
    EXPECT_EQ(status->uKills, 0);
}
