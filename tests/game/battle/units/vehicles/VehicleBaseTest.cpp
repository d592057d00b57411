#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/vehicles/BaseVehicle.h"
#include "game/core/layers/LayerMgr.h"
#include "tests/game/battle/units/vehicles/VehiclesFixture.h"

using namespace battle_test;

namespace {

// A vehicle of code "T1" that only counts what the base asks of its family.
class PlainVehicle : public BaseVehicle {
    // Needs the matching SK_REGISTER further down, outside the unnamed namespace.
    SK_COMPONENT(PlainVehicle, BaseVehicle)
public:
    int builds = 0;
    // The directions passed to ResetDirection, in call order. Empty means the base never asked for
    // a turn.
    std::vector<int> turns;
    void Init(int level, int direction, const std::string& initTag) override {
        InitCommon("T1", level, direction, initTag);
    }
    void BuildBody() override { ++builds; }
    // Keeps direction_ in step as a real family would, but leaves the transform unmirrored.
    void ResetDirection(int dir) override {
        turns.push_back(dir);
        direction_ = dir;
    }
    void StartWalk() override { ifWalking_ = true; }
};

class VehicleBase : public VehiclesFixture {
protected:
    // The position is set before Init, so the vehicle starts its deployment already in place. An
    // empty tag is neither the menu nor a carrier's code.
    PlainVehicle* Make(int dir, const std::string& tag = "", float x = 0) {
        engine::SceneObject* o = world_->CreateObject("vehicle");
        o->transform()->position({x, 0, 0});
        auto* v = o->AddComponent<PlainVehicle>();
        v->Init(1, dir, tag);
        return v;
    }
};

}  // namespace

SK_REGISTER(PlainVehicle) {}

TEST_F(VehicleBase, DeployTimeline) {
    const LayerMgr& layers = LayerMgr::Inst();
    struct Case {
        const char* name;
        int dir;
        const char* tag;
        bool finished;
        // The exact lines expected once the first wait is over; an empty list means that nothing
        // may be heard.
        std::vector<std::string> ui, bars;
    } cases[] = {
        {"player, from the menu", 1, "Menu", false, {"ui T1_Born"}, {"bar T1 2"}},
        {"player, dropped by a carrier", 1, "S2", false, {"ui T1_Born"}, {}},
        {"opposing side", -1, "Menu", false, {}, {"bar T1 2"}},
        {"after the battle's end", 1, "Menu", true, {"ui T1_Born"}, {"bar T1 2"}},  // last: it stays over
    };
    for (const Case& c : cases) {
        if (c.finished) status->FinishBattle(BattleResult::Win);
        // Clears the previous case's lines, including those of its death, before the new vehicle
        // can add its own.
        heard.clear();
        PlainVehicle* v = Make(c.dir, c.tag);
        const bool a = c.dir == 1;
        EXPECT_EQ(v->gameObject()->tag(), "ground") << c.name;
        EXPECT_EQ(v->gameObject()->layer(), a ? layers.Layer_A() : layers.Layer_B()) << c.name;
        EXPECT_EQ(v->ignoreMoveCommand, !a) << c.name;
        EXPECT_TRUE(v->ifWalking_) << c.name;
        EXPECT_EQ(v->builds, 1) << c.name;
        EXPECT_TRUE(v->turns.empty()) << c.name << ": the family's BuildBody faces it";
        EXPECT_TRUE(v->isDeploying_) << c.name;
        EXPECT_FALSE(v->enabled()) << c.name;
        // The waits add up to 0.4, 0.6, 2.4 and 2.7 s. They straddle the end of the first wait at
        // 0.5 s and the end of the deploy time at 0.5 + 2 = 2.5 s.
        Seconds(0.4);
        EXPECT_FALSE(v->enabled()) << c.name;
        EXPECT_TRUE(Heard("ui").empty()) << c.name;
        Seconds(0.2);
        // After the battle's end the vehicle still gets its mask, its registry entry and its
        // lines, but it stays disabled, deploying and force-stopped.
        EXPECT_EQ(v->enabled(), !c.finished) << c.name;
        EXPECT_EQ(v->enermyLayerMask_, a ? layers.LayerMask_B() : layers.LayerMask_A()) << c.name;
        const auto& map = a ? registry->GetTeamATrans2() : registry->GetTeamBTrans2();
        EXPECT_EQ(map.count(v->gameObject()->GetInstanceID()), 1u) << c.name;
        EXPECT_EQ(Heard("ui"), c.ui) << c.name;
        EXPECT_EQ(Heard("bar"), c.bars) << c.name;
        Seconds(1.8);
        EXPECT_TRUE(v->isDeploying_) << c.name << ": the deploy time of 2 s is not over";
        Seconds(0.3);
        EXPECT_EQ(v->isDeploying_, c.finished) << c.name;
        EXPECT_EQ(v->isForceStop, c.finished) << c.name;
        // The frame lets the destruction take effect before the next case makes its vehicle.
        v->SelfDestroy();
        Frames(1);
    }
}

TEST_F(VehicleBase, DiesOnceWithItsBurstAndTakesItsPendingHitsAlong) {
    PlainVehicle* v = Make(1);
    // Past the 0.5 s wait, so the vehicle is in the team registry and its removal can be seen.
    Seconds(0.6);
    TestE1* enemy = SpawnDeployed<TestE1>(-1, 300);
    const float full = enemy->health_;
    v->attackTarget_(enemy->transform());
    // A hit of 10 due in 0.5 s. The shooter dies first, and the wait of 1 s below outlasts the
    // delay, so full health at the end proves that the hit was dropped.
    v->SimulateBulletHit(enemy->transform(), 1, 10, 0.5f);
    const int id = v->gameObject()->GetInstanceID();
    heard.clear();
    v->SelfDestroy();
    v->SelfDestroy();  // a late hit asks again before the object is gone
    // Whole lists are compared, so a second burst, sound or kill notice from the repeated call
    // would fail here.
    EXPECT_EQ(Heard("UnitBeKilled"), std::vector<std::string>{"UnitBeKilled T1"});
    EXPECT_EQ(Heard("burst"), std::vector<std::string>{"burst T"});
    EXPECT_EQ(Heard("at"), std::vector<std::string>{"at T1_Exp"});
    EXPECT_EQ(registry->GetTeamATrans2().count(id), 0u);
    EXPECT_EQ(v->health_, 0);
    // The object still exists at this point, as its destruction waits for a later frame.
    engine::Ref<engine::SceneObject> o(v->gameObject());
    Seconds(1);
    EXPECT_FALSE(o) << "vehicles are destroyed, not pooled";
    EXPECT_EQ(enemy->health_, full);
}

TEST_F(VehicleBase, OnlyTheOpposingSideTurnsToHelp) {
    PlainVehicle* a = Make(1);
    PlainVehicle* b = Make(-1, "", 100);
    a->HelpTeammate();
    b->HelpTeammate();
    EXPECT_TRUE(a->turns.empty());
    // It is turned to -1, the direction it already has.
    EXPECT_EQ(b->turns, std::vector<int>{-1});
    a->attackTarget_(b->transform());
    a->FindTarget();
    EXPECT_EQ(a->attackTarget_(), b->transform()) << "a held target is kept";
}
