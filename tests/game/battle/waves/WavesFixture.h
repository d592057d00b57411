#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/waves/SceneWaveRules.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

namespace waves_test {

#define SK_WAVES_TEST_UNIT(Class, CodeText)                    \
    class Class : public battle_test::TestUnit {               \
        SK_COMPONENT(Class, battle_test::TestUnit)             \
    public:                                                    \
        std::string Code() const override { return CodeText; } \
    };
SK_WAVES_TEST_UNIT(TestJ1, "J1")
SK_WAVES_TEST_UNIT(TestJ2, "J2")
SK_WAVES_TEST_UNIT(TestE2, "E2")
#undef SK_WAVES_TEST_UNIT

// The battle fixture's tables with unit rows for J1 and J2, level "L" and the zombie waves.
inline tables_test::Tables WaveTables(const std::string& waves) {
    auto tables = battle_test::kBattleTables;
    tables[0].second.insert(tables[0].second.rfind('}') - 1,
                            R"(, "J1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
                                 "J2": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5")");
    tables.push_back({"levelCfgData", R"({"L": {"sc": "1", "mtLev": 0, "ftLv": 1}})"});
    tables.push_back({"zombieWaveData", waves});
    return tables;
}

// The recording screen with the wave banners and the message list, each with the game time it came.
class WavesScreen : public field_test::RecordingScreen {
public:
    void UpdateWaveTitle(int wave) override { Record("UpdateWaveTitle " + std::to_string(wave)); }
    void ShowWaveInfo(int wave, float delay) override {
        Record("ShowWaveInfo " + std::to_string(wave) + " " + Num(delay));
    }
    void ShowWaveCompeleteInfo(int wave, float delay) override {
        Record("ShowWaveCompeleteInfo " + std::to_string(wave) + " " + Num(delay));
    }
    void Message(const std::string& message, engine::Color) override { Record("Message " + message); }

    struct Timed {
        std::string call;
        float time;
    };
    std::vector<Timed> timed;

private:
    void Record(std::string call) {
        timed.push_back({call, engine::Time::time()});
        calls.push_back(std::move(call));
    }
};

// The teams' battle with J1, J2 and E2 templates of test units, the wave screen installed and the
// camps held by each side as the test says.
class WavesFixture : public teams_test::TeamsFixture {
protected:
    void SetUp() override {
        TeamsFixture::SetUp();
        for (std::string code : {"J1", "J2", "E2"})
            WriteTemplate("Prefab/Units/" + code, code, "Test" + code);
        waves = std::make_shared<WavesScreen>();
        BattleScreen::Install(waves);
        screen = waves;
        SceneWaveRules::baseCampCnt.Install([this](int dir) { return dir == 1 ? playerCamps : enemyCamps; });
    }

    // The enemy's alive units other than its main tower.
    std::vector<BaseBody*> Enemies() {
        std::vector<BaseBody*> out;
        for (BaseBody* b : registry->GetAliveUnits(false))
            if (!b->IsBuilding) out.push_back(b);
        return out;
    }
    void KillEnemies() {
        for (BaseBody* b : Enemies()) b->SelfDestroy();
    }
    // n enemy units listed in the enemy's node map, as deployed units are.
    std::vector<BaseBody*> EnemyForce(int n) {
        std::vector<BaseBody*> out;
        for (int i = 0; i < n; ++i) {
            BaseBody* u = Spawn<battle_test::TestE1>(-1, 2000.0f + 10.0f * i);
            registry->AddTransToTeamB(u->gameObject()->GetInstanceID(), u->transform());
            out.push_back(u);
        }
        return out;
    }
    // The first time (game seconds) a call starting with `prefix` came; -1 when none did.
    float TimeOf(const std::string& prefix) const {
        for (const auto& t : waves->timed)
            if (t.call.rfind(prefix, 0) == 0) return t.time;
        return -1;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 30 + 0.5f)); }

    std::shared_ptr<WavesScreen> waves;
    int playerCamps = 0, enemyCamps = 0;
};

}  // namespace waves_test
