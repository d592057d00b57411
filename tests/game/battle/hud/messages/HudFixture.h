#pragma once
#include <cmath>
#include <string>

#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/time/Time.h"
#include "tests/game/battle/support/BattleFixture.h"

namespace hud_test {

// A battle World whose screen parts come from the shipped templates; frames of 1/30 s of real
// time, game time paused on request.
class HudFixture : public battle_test::BattleFixture {
protected:
    void TearDown() override {
        engine::Time::timeScale(1);
        BattleFixture::TearDown();
    }
    engine::SceneObject* Shipped(const std::string& path) {
        engine::Resources::SetContentDir(std::string(SK_SOURCE_DIR) + "/content");
        auto t = engine::Resources::Load<engine::Template>(path);
        return t ? engine::Instantiate(*t) : nullptr;
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 30))); }
    static void Pause() { engine::Time::timeScale(0.00001f); }
};

}  // namespace hud_test
