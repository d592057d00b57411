/*
 * Checks how a camp is claimed, builds its tower, loses it and becomes free again, and how a level
 * row turns into forts and secondary towers. The fixture swaps in small unit, level and AI tables
 * and logs the units announced through MSG_CreateUnit, so a test reads from `made` what was built
 * and in which order. PlaceCamp makes a camp and runs the frame that sets it up; the tests then
 * call its trigger handlers by hand with a unit's collider. Results are read from the camp, the
 * grid marks, the sounds heard and the centre messages CampScreen keeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/scene/TypeRegistry.h"
#include "game/battle/field/camps/Basecamp.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "game/battle/units/anim/SpriteFade.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/towers/C1.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/ai/AIDataMgr.h"
#include "game/data/tables/levels/LevelCfgDataMgr.h"
#include "game/data/tables/units/UnitLevelDataMgr.h"
#include "tests/game/battle/units/towers/TowersFixture.h"

using namespace battle_test;

namespace {

// A unit whose code is "J4", the one ground unit that never claims a camp.
class TestJ4 : public TestUnit {
    SK_COMPONENT(TestJ4, TestUnit)
public:
    // SetUp adds a unit table row under this same code, so the two have to change together.
    std::string Code() const override { return "J4"; }
};

// Records the two centre messages of the camps.
class CampScreen : public ScreenDouble {
public:
    // Kept in call order; tests clear it just before the step they check, so that earlier claims
    // do not count.
    std::vector<std::string> messages;
    void CaptureC1Msg() override { messages.push_back("TowerOccupied"); }
    void C1DestroyMsg() override { messages.push_back("TowerDestroyed"); }
};

// Level rows: L3 with the player's fort, two enemy forts and a secondary tower each side; L0 with
// nothing. AI rows: A5 at level 5. Five unit levels.
const tables_test::Tables kCampTables = {
    {"levelCfgData", R"({"L3": {"sc": "3", "mtLev": 3, "ftLv": 4, "ft": "1200:1#2800:-1", "pb": "C2:600",
                                "eb": "C3:3000#C2:3200"},
                         "L0": {"sc": "1", "mtLev": 1, "ftLv": 2}})"},
    {"aiData",
     R"({"A5": {"normal": {"lv": 5, "lvAdd": "0", "lvAddProb": "1", "interval": "8", "suc": "1", "fai": "0",
                                     "faiNex": 1, "amt": "1", "amtProb": "1", "group": "E1@1"},
                          "support": {"interval": 40, "delay": 3, "suc": "0", "fai": "0", "faiNex": 1, "group": ""},
                          "fort": {"interval": 60, "group": "C2", "amt": "0", "amtProb": "1"},
                          "prop": 0, "enMax": 10, "enSpd": "0.35", "emer": "30,60", "esProb": "0"}})"},
    {"unitUpgradeData", R"({"C2": {"cost": "0,1,2,3,4", "unlock": "1,1,1,1,1"}})"},
};

// The base fixture's world stays in use, but its package is replaced by one holding its unit rows
// plus J4 and the three tables above.
class Camps : public TowersFixture {
protected:
    void SetUp() override {
        TowersFixture::SetUp();
        // The J4 row goes in front of the "E1" key and ends in a comma, which keeps the JSON
        // valid. The base rows must contain "E1": otherwise find returns npos and insert throws.
        std::string rows = kUnitRows;
        rows.insert(rows.find("\"E1\""), R"("J4": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5", )");
        Package({{"unitBasicAttr", rows}, kCampTables[0], kCampTables[1], kCampTables[2]});
        // The reloads follow Package so that the managers take their rows from the new tables and
        // not from those the base fixture set up.
        UnitBasicAttrMgr::ManualReload();
        LevelCfgDataMgr::ManualReload();
        AIDataMgr::ManualReload();
        UnitLevelDataMgr::ManualReload();
        // The fixture keeps its own pointer to the installed screen, so tests can read the
        // messages after the camps have sent them.
        screen = std::make_shared<CampScreen>();
        BattleScreen::Install(screen);
        grid = world_->CreateObject("Grid")->AddComponent<BuildingGridMgr>();
        grid->maxX = 4000;
        // Records a unit's values as they stand when the message is sent; a later move or change
        // of level does not show in `made`.
        Messenger<BaseBody*>::AddListener(
            "MSG_CreateUnit", Callback<BaseBody*>([this](BaseBody* b) {
                made.push_back(Made{b->UnitCode(), b->level_, b->direction_, b->transform()->position().x});
            }));
        // Drops what was logged during set-up, so that the tests that expect no errors see just
        // their own.
        TakeErrors();
    }

    struct Made {
        std::string code;
        int level, dir;
        float x;
        // Compares all four members, x exactly, so expected positions must be values a float holds
        // without rounding, as the whole numbers here are.
        friend bool operator==(const Made&, const Made&) = default;
    };
    // Lets a failed comparison print a readable line such as "C4 lv2 dir1 x1200" instead of raw
    // bytes.
    friend std::ostream& operator<<(std::ostream& os, const Made& m) {
        return os << m.code << " lv" << m.level << " dir" << m.dir << " x" << m.x;
    }

    // A camp as the battle scenes place it: a trigger area, a grid footprint and a pedestal.
    Basecamp* PlaceCamp(float x, int dir = 0, int level = 3, bool withPedestal = true) {
        engine::SceneObject* o = world_->CreateObject("Camp");
        o->transform()->position({x, 0, 0});
        auto* area = o->AddComponent<engine::BoxCollider2D>();
        area->size({240, 320});
        area->isTrigger(true);
        o->AddComponent<BuildingOutline>()->needCeilNum = 4;
        if (withPedestal) {
            // The pedestal hangs 160 below the camp. Set-up lifts the camp to y 160, which brings
            // the pedestal to y 0, on the ground.
            engine::SceneObject* p = world_->CreateObject("Pedestal");
            p->transform()->SetParent(o->transform(), false);
            p->transform()->localPosition({0, -160, 0});
        }
        auto* camp = o->AddComponent<Basecamp>();
        // Side and level have to be in place before the frame below, because set-up reads them to
        // decide whether to raise a tower and at which level. With the default side 0 the camp
        // starts without one.
        camp->_direction = dir;
        camp->level = level;
        Frames(1);  // its first frame sets it up
        return camp;
    }
    template <typename T>
    T* Walker(int dir, float x) {
        T* u = SpawnDeployed<T>(dir, x);
        // Marks the unit as ready at once; a camp ignores a unit whose IsInited is still false.
        u->IsInited = true;
        return u;
    }
    // The trigger handlers take a collider, not a unit, so tests pass a unit through this.
    static engine::Collider2D* ColliderOf(BaseBody* u) {
        return u->gameObject()->GetComponent<engine::Collider2D>();
    }
    // Null when the camp holds no tower, so callers can use it to ask whether there is one.
    static C1* TowerOf(Basecamp* camp) {
        return camp->bindC1 ? camp->bindC1->gameObject()->GetComponent<C1>() : nullptr;
    }
    // One hit of a million damage, dealt as by an E1, is enough to bring the tower down. The camp
    // reacts within this call, so tests check it straight afterwards without running a frame.
    void Destroy(C1* tower) {
        engine::SceneObject* attacker = world_->CreateObject("attacker");
        BeHitInfo info(attacker, "E1");
        tower->BeHit(1e6f, &info);
    }

    std::shared_ptr<CampScreen> screen;
    BuildingGridMgr* grid = nullptr;
    std::vector<Made> made;
};

// Runs a fresh builder for each case and compares the creation log in order: the player's forts,
// the enemy's forts, then the secondary towers. The player's level 2, the robot's 3 and the row's
// fort level 4 differ, so a tower that takes its level from the wrong place is caught.
TEST_F(Camps, TheBuilderPlacesFortsThenSecondaryTowersWithTheirLevels) {
    UserProfile::inst().Exp(150);
    // The expected level 2 of the player's C4 below rests on this amount of experience.
    ASSERT_EQ(UserProfile::inst().Level(), 2);
    // Only the online cases may show this level: there the enemy's C4 comes out at 3, while in the
    // other modes it has the row's 4.
    RobotDetailInfo robot;
    robot.level = 3;
    LocalUserProfile::inst()->SetRobotDetailInfo(robot);
    // Follows row L3: "pb" gives the fort at 600, "eb" those at 3000 and 3200, and "ft" the towers
    // at 1200 and 2800, which come out as C4 at the player's level 2 and the row's 4.
    const std::vector<Made> rowL3 = {
        {"C2", 4, 1, 600}, {"C3", 4, -1, 3000}, {"C2", 4, -1, 3200}, {"C4", 2, 1, 1200}, {"C4", 4, -1, 2800}};
    struct Case {
        const char* name;
        GameMode mode;
        const char* levID;
        const char* robotLevID;
        std::vector<Made> expected;  // the forts' level -1: any of the online spread
    } cases[] = {
        {"normal: forts at the row's level, the player's tower at the player's", GameMode::Normal, "L3", "",
         rowL3},
        {"dare: the same rule", GameMode::Dare, "L3", "", rowL3},
        {"online: the random level's layout, the robot's tower at the robot's level",
         GameMode::Online,
         "A5",
         "L3",
         {{"C2", -1, 1, 600},
          {"C3", -1, -1, 3000},
          {"C2", -1, -1, 3200},
          {"C4", 2, 1, 1200},
          {"C4", 3, -1, 2800}}},
        {"online without an AI record: level 1 forts",
         GameMode::Online,
         "nope",
         "L3",
         {{"C2", 1, 1, 600},
          {"C3", 1, -1, 3000},
          {"C2", 1, -1, 3200},
          {"C4", 2, 1, 1200},
          {"C4", 3, -1, 2800}}},
        {"a row without buildings", GameMode::Normal, "L0", "", {}},
        {"no row", GameMode::Normal, "missing", "", {}},
        {"online whose layout has no row", GameMode::Online, "A5", "missing", {}},
    };
    // Builders and buildings of earlier cases stay in the world, so a builder that worked again on
    // a later frame would spoil the next case's list as well as its own.
    for (const Case& c : cases) {
        LocalUserProfile& profile = *LocalUserProfile::inst();
        profile.GameMode = c.mode;
        profile.LevID = c.levID;
        profile.RobotRandomLevID = c.robotLevID;
        made.clear();
        world_->CreateObject("builder")->AddComponent<BasecampBuilder>();
        Frames(1);
        Frames(1);  // once only
        ASSERT_EQ(made.size(), c.expected.size()) << c.name;
        // Zero means no fort has been seen in this case yet. The draw is random, so the first fort
        // fixes the level and the rest must match it: if the first came out at 4, a later 5 fails.
        int fortLevel = 0;
        for (size_t i = 0; i < made.size(); ++i) {
            Made want = c.expected[i];
            if (want.level == -1) {
                EXPECT_TRUE(made[i].level >= 4 && made[i].level <= 5)
                    << c.name << ": AI level 5 - 1 .. 5 + 1 kept to the 5 unit levels, got " << made[i].level;
                if (fortLevel == 0) fortLevel = made[i].level;
                EXPECT_EQ(made[i].level, fortLevel) << c.name << ": one draw for all forts";
                // With the random level checked, it is copied into the expectation so that the
                // comparison below still covers code, side and position.
                want.level = made[i].level;
            }
            EXPECT_EQ(made[i], want) << c.name << " #" << i;
        }
    }
    // Covers the cases with no level row or no AI record too: they build less or fall back to
    // level 1 without logging an error.
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// The level is the AI level plus the draw, kept between 1 and the highest unit level: 1 - 1 = 0
// becomes 1, 5 + 1 = 6 becomes 5, and 9 + 0 becomes 5.
TEST_F(Camps, OnlineFortLevelsStayWithinTheUnitLevels) {
    // The upper bound in the figures below comes from the five entries of the C2 row in the unit
    // level table.
    ASSERT_EQ(UnitLevelDataMgr::Inst().MaxLevel(), 5);
    const int cases[][3] = {{1, -1, 1}, {1, 0, 1}, {1, 1, 2},  {3, -1, 2},
                            {4, 1, 5},  {5, 1, 5}, {5, -1, 4}, {9, 0, 5}};
    for (const auto& [ai, r, level] : cases)
        EXPECT_EQ(BasecampBuilder::OnlineFortLevel(ai, r), level) << ai << " " << r;
}

// The row asks for a C2 and a C1, yet both come out as C4; side and position are still taken from
// the row.
TEST_F(Camps, SecondaryTowersAreAlwaysC4) {
    LocalUserProfile::inst()->GameMode = GameMode::Normal;
    LevelCfgData row;
    row.fortInfo = {{"C2", 1500, -1}, {"C1", 500, 1}};
    auto* builder = world_->CreateObject("builder")->AddComponent<BasecampBuilder>();
    // Called directly, with no frame run, so the log holds nothing from the builder's own start.
    // The 3 becomes the enemy tower's level.
    builder->CreateSecTower(&row, 3);
    // A null row builds nothing, which is why the count below stays at two.
    builder->CreateSecTower(nullptr, 3);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], (Made{"C4", 3, -1, 1500}));
    // Only the code is compared here, because the player's tower takes its level from the profile
    // and not from the argument.
    EXPECT_EQ(made[1].code, "C4");
}

// Three camps show the three set-ups: neutral, held with a pedestal, and held without one.
TEST_F(Camps, SetUpLiftsTheCampAndRaisesTheTowerOfAHeldCamp) {
    Basecamp* neutral = PlaceCamp(1000);
    EXPECT_FLOAT_EQ(neutral->transform()->position().y, 160) << "terrain top 0 + 160";
    EXPECT_EQ(neutral->gameObject()->layer(), LayerMgr::Inst().Layer_Camp());
    EXPECT_TRUE(registry->GetBasecampTrans().count(neutral->gameObject()->GetInstanceID()));
    EXPECT_FALSE(neutral->bindC1);
    EXPECT_TRUE(neutral->pedestal);
    EXPECT_FLOAT_EQ(neutral->bindC1Pos.x, 1000);
    EXPECT_EQ(grid->Mark(grid->GetCeilIdx(1000)), 0) << "a neutral camp still holds its cells";
    EXPECT_TRUE(neutral->IfOurCamp(0));

    Basecamp* held = PlaceCamp(1500, -1, 4);
    C1* tower = TowerOf(held);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->direction_, -1);
    EXPECT_EQ(tower->level_, 4);
    EXPECT_EQ(tower->transform()->parent(), held->pedestal.get());
    EXPECT_EQ(tower->transform()->localPosition(), Basecamp::c1Offset);
    // The camp at 160, the pedestal 160 below it and an offset of 80 add up to 80.
    EXPECT_FLOAT_EQ(tower->transform()->position().y, 80) << "on the pedestal, which stands on the ground";
    EXPECT_EQ(grid->Mark(grid->GetCeilIdx(1500)), -1);
    EXPECT_TRUE(held->IfOurCamp(-1));
    EXPECT_FALSE(held->IfOurCamp(1));
    // Checked before the player's camp below is placed, so that just the enemy's tower bears on
    // it.
    EXPECT_EQ(Heard("ui Capture"), std::vector<std::string>{}) << "only the player's side is told";

    Basecamp* bare = PlaceCamp(-1000, 1, 2, false);
    ASSERT_NE(TowerOf(bare), nullptr);
    EXPECT_FLOAT_EQ(TowerOf(bare)->transform()->position().x, -1000) << "where the factory put it";
    EXPECT_EQ(TowerOf(bare)->transform()->parent(), nullptr);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// Entering and leaving are tried separately, since either one alone must be enough to claim. The
// side of the camp and its tower come from the unit's direction.
TEST_F(Camps, GroundUnitsClaimAReadyNeutralCampEnteringOrLeaving) {
    struct Case {
        const char* name;
        int unitDir;
        int kind;  // 0 soldier, 1 aircraft, 2 J4
        bool inited, leaving;
        int expected;
    } cases[] = {
        {"a player soldier entering", 1, 0, true, false, 1},
        {"a player soldier leaving", 1, 0, true, true, 1},
        {"an enemy soldier entering", -1, 0, true, false, -1},
        {"an enemy soldier leaving", -1, 0, true, true, -1},
        {"a unit still setting up", 1, 0, false, false, 0},
        {"an aircraft", 1, 1, true, false, 0},
        {"an enemy aircraft leaving", -1, 1, true, true, 0},
        {"a J4", 1, 2, true, false, 0},
        {"an enemy J4 leaving", -1, 2, true, true, 0},
    };
    // Each case gets a neutral camp of its own, from x 600 to 2200, because a claimed camp would
    // turn the next unit away.
    float x = 400;
    for (const Case& c : cases) {
        Basecamp* camp = PlaceCamp(x += 200);
        BaseBody* u = c.kind == 0   ? static_cast<BaseBody*>(Walker<TestE1>(c.unitDir, x))
                      : c.kind == 1 ? static_cast<BaseBody*>(Walker<TestF1>(c.unitDir, x))
                                    : static_cast<BaseBody*>(Walker<TestJ4>(c.unitDir, x));
        // Overrides the value Walker sets, for the one case of a unit that is not ready yet.
        u->IsInited = c.inited;
        if (c.leaving)
            camp->OnTriggerExit2D(ColliderOf(u));
        else
            camp->OnTriggerEnter2D(ColliderOf(u));
        EXPECT_EQ(camp->_direction, c.expected) << c.name;
        EXPECT_EQ(static_cast<bool>(camp->bindC1), c.expected != 0) << c.name;
        if (C1* t = TowerOf(camp)) {
            EXPECT_EQ(t->direction_, c.expected) << c.name;
        }
    }
    // A held camp keeps its tower and side whoever passes.
    Basecamp* held = PlaceCamp(3600, 1);
    // Kept to compare identity: a tower rebuilt for the same side would pass the check of the
    // direction alone.
    engine::Transform* tower = held->bindC1.get();
    held->OnTriggerEnter2D(ColliderOf(Walker<TestE1>(-1, 3600)));
    EXPECT_EQ(held->_direction, 1);
    EXPECT_EQ(held->bindC1.get(), tower);
    // A null collider has to be ignored; the call is checked simply by returning.
    held->OnTriggerEnter2D(nullptr);
}

// JustBegun is used by the last case alone, since the loop does not undo it and later cases would
// count as the first second too.
TEST_F(Camps, OnlyThePlayersCaptureIsHeardAndNotInTheFirstSecond) {
    struct Case {
        const char* name;
        bool justBegun;
        int dir;
        bool heard;
    } cases[] = {{"player, under way", false, 1, true},
                 {"enemy, under way", false, -1, false},
                 {"player, first second", true, 1, false}};
    float x = 600;
    for (const Case& c : cases) {
        if (c.justBegun) JustBegun();
        Basecamp* camp = PlaceCamp(x += 400);
        // Cleared after the camp is placed, so that only the claim itself is listened to.
        heard.clear();
        screen->messages.clear();
        camp->OnTriggerEnter2D(ColliderOf(Walker<TestE1>(c.dir, x)));
        // The claim succeeds in the first second as well; what is held back is the sound and the
        // message.
        ASSERT_EQ(camp->_direction, c.dir) << c.name;
        EXPECT_EQ(Heard("ui Capture_Tower").size(), c.heard ? 1u : 0u) << c.name;
        EXPECT_EQ(screen->messages,
                  c.heard ? std::vector<std::string>{"TowerOccupied"} : std::vector<std::string>{})
            << c.name;
    }
}

// Follows one camp through a claim, the loss of its tower, the wait and a claim by the other side.
// During the wait the camp is neutral but takes no claims, which isReadyForBuild tells apart.
TEST_F(Camps, ALostTowerLeavesTheCampNeutralUntilTheWaitIsOver) {
    Basecamp* camp = PlaceCamp(1000);
    camp->OnTriggerEnter2D(ColliderOf(Walker<TestE1>(1, 1000)));
    ASSERT_EQ(camp->_direction, 1);
    screen->messages.clear();

    Destroy(TowerOf(camp));
    EXPECT_EQ(screen->messages, std::vector<std::string>{"TowerDestroyed"});
    EXPECT_EQ(camp->_direction, 0);
    EXPECT_FALSE(camp->bindC1);
    EXPECT_FALSE(camp->isReadyForBuild);
    EXPECT_EQ(grid->Mark(grid->GetCeilIdx(1000)), 0);
    TestE1* enemy = Walker<TestE1>(-1, 1000);
    camp->OnTriggerEnter2D(ColliderOf(enemy));
    EXPECT_EQ(camp->_direction, 0) << "not ready during the wait";

    // The wait is the countdown (0 s) and one frame; the player's soldier still standing there
    // leaves the neutral camp neutral.
    Seconds(0.1);
    EXPECT_TRUE(camp->isReadyForBuild);
    EXPECT_EQ(camp->_direction, 0);
    EXPECT_FALSE(camp->bindC1);

    // The enemy came in during the wait, when it could not claim. Leaving gives it a second
    // chance; if only entering counted, it would walk away from a free camp.
    camp->OnTriggerExit2D(ColliderOf(enemy));
    ASSERT_EQ(camp->_direction, -1) << "claimed again, by the other side";
    screen->messages.clear();
    Destroy(TowerOf(camp));
    EXPECT_EQ(camp->_direction, 0);
    EXPECT_EQ(screen->messages, std::vector<std::string>{}) << "the enemy's loss is not announced";
}

// A second C1 is refused silently, leaving the tower in place, while any code but C1 would be an
// error; C2 stands for those here.
TEST_F(Camps, OnlyTheCampTowerIsBuiltAndOnlyOnce) {
    Basecamp* camp = PlaceCamp(1000, 1);
    engine::Transform* tower = camp->bindC1.get();
    made.clear();
    camp->BuildBody("C1", 2);
    EXPECT_EQ(camp->bindC1.get(), tower);
    EXPECT_TRUE(made.empty());

    Basecamp* empty = PlaceCamp(2000);
    // Empties the log so that the single error expected below can come only from the C2 request.
    TakeErrors();
    empty->BuildBody("C2", 2);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"错误!"});
    EXPECT_TRUE(made.empty());
    EXPECT_FALSE(empty->bindC1);
}

// The limit works out at 1110, so the camp at 1100 counts as seen and the one at 1200 does not.
TEST_F(Camps, TowersBuiltInViewFadeIn) {
    // Without a main camera the view is 1920 wide around x 0: visible up to 960 + 150.
    Basecamp* seen = PlaceCamp(1100, 1);
    Basecamp* unseen = PlaceCamp(1200, 1);
    EXPECT_NE(seen->bindC1->gameObject()->GetComponent<SpriteFadeIn>(), nullptr);
    EXPECT_EQ(unseen->bindC1->gameObject()->GetComponent<SpriteFadeIn>(), nullptr);
}

// An enemy on the spot does not count, and a player's unit 160 away is too far. The one at 850 is
// exactly 150 away, so the limit itself is included. No frame runs after a unit is placed, so none
// walks off its distance.
TEST_F(Camps, PlayerUnitsNearACampAreThoseWithin150) {
    Basecamp* camp = PlaceCamp(1000);
    EXPECT_FALSE(camp->IsAnyTeamANearHere());
    Walker<TestE1>(-1, 1000);
    Walker<TestE1>(1, 1160);
    EXPECT_FALSE(camp->IsAnyTeamANearHere());
    Walker<TestE1>(1, 850);
    EXPECT_TRUE(camp->IsAnyTeamANearHere());
}

}  // namespace

// Pairs with SK_COMPONENT inside TestJ4; it stands outside the unnamed namespace.
SK_REGISTER(TestJ4) {}
