/*
 * Fires weapons by name through the maker's static entry point and looks up its shared instance.
 * Unknown names must still be announced yet build nothing, and an instance destroyed by the test
 * must be replaced by a fresh one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/units/super/BasicSuperWeapon.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "tests/game/battle/units/super/SuperFixture.h"

using namespace battle_test;

namespace {

using Makers = SuperFixture;

TEST_F(Makers, EveryNameIsAnnouncedAndOnlyExactCodesFire) {
    for (const char* name : {"M7", "m1", "", "M"}) {
        SCOPED_TRACE(name);
        // Emptied for each name, so the comparison below demands exactly one announcement per
        // call.
        fired.clear();
        SuperWeaponMaker::MakeSuperWeaponByName(name, 1, 1, {500, 0, 0});
        EXPECT_EQ(fired, std::vector<std::string>{name});
        EXPECT_TRUE(world_->FindObjectsOfType<BasicSuperWeapon>(true).empty());
    }
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(Makers, TheMakerIsFoundOrMadeAndForgetsItsTemplatesWithItself) {
    SuperWeaponMaker* placed = world_->CreateObject("placed")->AddComponent<SuperWeaponMaker>();
    EXPECT_EQ(SuperWeaponMaker::instance(), placed);
    SuperWeaponMaker::MakeSuperWeaponByName("M3", 1, 1, {500, 0, 0});
    EXPECT_NE(placed->M3_ref, nullptr);
    engine::World::Destroy(placed->gameObject());
    // Lets the destruction take effect before the instance is asked for again.
    Frames(1);
    SuperWeaponMaker* made = SuperWeaponMaker::instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "SuperWeaponMaker");
    EXPECT_EQ(made->M3_ref, nullptr);
}

}  // namespace
