#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/time/Time.h"
#include "game/battle/ai/BasicAIWaveCtrl.h"
#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/events/Messenger.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/settings/GameConfigManager.h"
#include "tests/game/battle/support/LinearTargetSearch.h"
#include "tests/game/battle/support/ShippedPackageFixture.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

// Level 1 of the sample package in the shipped scene "1", with the shipped soldiers and towers.
class ShippedBattle : public battle_test::ShippedPackageFixture {
protected:
    void SetUp() override {
        SetUpShipped(3);
        Messenger<BaseBody*>::AddListener(
            "MSG_CreateUnit", Callback<BaseBody*>([this](BaseBody* b) {
                if (!b->ifA_()) made.push_back({b->UnitCode(), b->transform()->position().x});
            }));
    }

    // The figures below were taken with the scene's camera fixed 1280 units wide at x 960; what is
    // on screen steers turrets and volleys, so the battle camera's controller (which frames the
    // player's end) is left out and that view is kept.
    static void KeepTheFiguresView() {
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        if (auto* controller =
                dynamic_cast<engine::Behaviour*>(cam->gameObject()->GetComponent("TouchScript")))
            controller->enabled(false);
        cam->orthographicSize(360);
        cam->transform()->root()->position({960, 240, -10});
    }

    // A whole seeded battle, both sides fed soldiers each frame up to a cap (the enemy's own waves on
    // top), to its end; calls `afterFrame` after each frame. Returns the frames it took.
    int RunFedBattle(const std::function<void()>& afterFrame) {
        LocalUserProfile::inst()->ChooseGame(GameMode::Normal, "1");
        {
            engine::World::CreationScope scope;
            EXPECT_TRUE(engine::Resources::LoadSceneFile("1"));
        }
        KeepTheFiguresView();
        Frames(1);
        const char* const codes[] = {"E1", "E2", "E3", "J1", "J2"};
        TeamA& a = *TeamA::Inst();
        TeamB& b = *TeamB::Inst();
        int turnA = 0, turnB = 2, frames = 0;
        const auto feed = [&](BaseTeam& team, bool ifA, int cap, int& turn) {
            if (BattlefieldUnitsMgr::inst()->GetAliveUnitCount(ifA) >= cap) return;
            const std::string code = codes[turn++ % std::size(codes)];
            team.AddMember(code, nullptr, "Menu", 1, team.GetDefaultInitPosition(code), {});
        };
        for (; frames < 200 * 30 && !a.isGameOver; ++frames) {
            feed(a, true, 40, turnA);
            feed(b, false, 30, turnB);
            Frames(1);
            afterFrame();
        }
        return frames;
    }

    struct Made {
        std::string code;
        float x;
    };
    std::vector<Made> made;
};

TEST_F(ShippedBattle, TheEnemySendsItsSoldiersFromBehindItsFrontier) {
    LocalUserProfile::inst()->ChooseGame(GameMode::Normal, "1");
    {
        engine::World::CreationScope scope;
        ASSERT_TRUE(engine::Resources::LoadSceneFile("1"));
    }
    Frames(1);
    auto* ctrl = TeamB::Inst()->gameObject()->GetComponent<BasicAIWaveCtrl>();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->GetType().name, std::string("NormalLevelAICtrl"));
    const float frontier = BattlefieldFlagMgr::Inst()->GetFlagPosX(false);

    // They walk at the player: the leftmost any of them came, watched frame by frame, since the
    // player's tower shoots down the first ones that arrive.
    float leftMost = 1e9f;
    for (int i = 0; i < 60 * 30; ++i) {
        Frames(1);
        for (BaseBody* b : BattlefieldUnitsMgr::inst()->GetAliveUnits(false))
            if (b->UnitCode()[0] == 'E') leftMost = std::min(leftMost, b->transform()->position().x);
    }
    std::set<std::string> codes;
    int soldiers = 0;
    for (const auto& m : made) {
        if (m.code[0] != 'E') continue;
        ++soldiers;
        codes.insert(m.code);
        EXPECT_GE(m.x, frontier) << m.code;
    }
    EXPECT_GE(soldiers, 4);  // a wave every 7.8 s at 60 % after the first
    for (const auto& code : codes) EXPECT_TRUE(code == "E1" || code == "E2") << code;
    EXPECT_LT(leftMost, frontier);
    EXPECT_NE(BattlefieldUnitsMgr::inst()->FindMainTower(-1), nullptr);
    for (const auto& e : TakeErrors()) ADD_FAILURE() << e;
}

// The player wins after about two minutes.
TEST_F(ShippedBattle, ASeededBattleEndsTheSameWay) {
    const int frames = RunFedBattle([] {});
    // Figures of a run of the tree before the units' search index, taken again after the sample
    // data's level-1 balance changed: a change that keeps the rules of the search keeps them
    // (only a change of the shipped level-1 data may take them again).
    const FightStatusDataMgr& status = *FightStatusDataMgr::inst();
    EXPECT_TRUE(status.IsFinished());
    EXPECT_EQ(status.BattleResult(), BattleResult::Win);
    EXPECT_EQ(frames, 3831);
    EXPECT_FLOAT_EQ(FightTimeMgr::Inst()->TotalFightTime(), 128);
    EXPECT_EQ(status.uKills, 195);
    EXPECT_EQ(status.uLost, 132);
}

// Between the frames of such a battle every unit's search answers as the walk over every unit.
// (The searches' line casts bring the physics world up to date between frames, so this battle goes
// another way than the one above.)
TEST_F(ShippedBattle, SearchesAnswerAsTheWalkOverEveryUnitThroughABattle) {
    int searches = 0, found = 0, mismatches = 0;
    RunFedBattle([&] {
        for (const engine::Ref<BaseBody>& ref : BattlefieldUnitsMgr::inst()->AllUnits()) {
            BaseBody* u = ref.get();
            if (!u || !u->gameObject()->activeInHierarchy()) continue;
            const float searched = u->lastVarifyTargetTime;
            engine::Transform* t = u->SearchTarget();
            mismatches += t != battle_test::LinearSearchTarget(*u) ? 1 : 0;
            found += t ? 1 : 0;
            ++searches;
            u->lastVarifyTargetTime = searched;
        }
    });
    EXPECT_EQ(mismatches, 0) << "of " << searches;
    EXPECT_GT(found, 10000);
}

// Both sides fed soldiers up to a cap under a fixed seed, so walking, standing to fire, dying and
// new units go on all through the battle; its end is a fingerprint of every unit's physics and
// targeting. The expected figures are what this test printed on the tree before bodies could
// sleep and before the library's step timer was replaced (the same in repeated, shuffled runs),
// taken again after the sample data's level-1 balance changed: only such a data change may move
// them.
TEST_F(ShippedBattle, ACrowdedSeededBattleEndsAsBefore) {
    engine::Random::InitState(7);
    LocalUserProfile::inst()->ChooseGame(GameMode::Normal, "1");
    {
        engine::World::CreationScope scope;
        ASSERT_TRUE(engine::Resources::LoadSceneFile("1"));
    }
    KeepTheFiguresView();
    Frames(1);
    const char* const kinds[] = {"E1", "E2", "E3", "J1", "J2"};
    int turns[2] = {0, 2};
    auto feed = [&](BaseTeam& team, bool ifA) {
        if (BattlefieldUnitsMgr::inst()->GetAliveUnitCount(ifA) >= 60) return;
        const std::string code = kinds[turns[ifA]++ % std::size(kinds)];
        team.AddMember(code, nullptr, "Menu", 1, team.GetDefaultInitPosition(code), {});
    };
    int frames = 0;
    for (; frames < 200 * 30 && !TeamA::Inst()->isGameOver; ++frames) {
        feed(*TeamA::Inst(), true);
        feed(*TeamB::Inst(), false);
        Frames(1);
    }
    FightStatusDataMgr& status = *FightStatusDataMgr::inst();
    ASSERT_TRUE(status.IsFinished());
    std::printf("result %d, frames %d, time %.9g, kills %d, lost %d\n",
                static_cast<int>(status.BattleResult()), frames, FightTimeMgr::Inst()->TotalFightTime(),
                status.uKills, status.uLost);
    EXPECT_EQ(status.BattleResult(), BattleResult::Win);  // the player takes the enemy's main tower
    EXPECT_EQ(frames, 3605);
    EXPECT_FLOAT_EQ(FightTimeMgr::Inst()->TotalFightTime(), 120.5f);
    EXPECT_EQ(status.uKills, 346);
    EXPECT_EQ(status.uLost, 205);
    for (const auto& e : TakeErrors()) ADD_FAILURE() << e;
}

}  // namespace
