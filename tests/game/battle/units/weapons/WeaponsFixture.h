#pragma once
#include <string>

#include "engine/resources/Resources.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "tests/game/battle/support/BattleFixture.h"

namespace battle_test {

// The battle fixture reading the shipped content, so the tests run the game's own templates.
class WeaponsFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        BulletManager::InstallGunFire();
        engine::Resources::SetContentDir(std::string(SK_SOURCE_DIR) + "/content");
        TakeErrors();  // the tables the battle package leaves out
    }
};

}  // namespace battle_test
